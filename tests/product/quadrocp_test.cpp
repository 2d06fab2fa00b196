// Section CP through its open form: RF's income carried in, the substitute
// tax and the adjusted agreed income computed and saved where RF reads them.
#include <gtest/gtest.h>

#include "database/resinfo.h"
#include "framework/importo.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "product/calcoli/calcolorf.h"
#include "product/sections/quadri.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

class QuadroCPForm : public ProdottoTest {
protected:
    QList<int> tabelle() const override { return {3, 0, 500}; }
    std::vector<Aperta> aperte;
};
QRV_DB_SUITE(QuadroCPForm);

TImporto ValoreCP(int IdMask) { return TImporto::Da(GetIdMaskAsString(IdMask, false)); }

} // namespace

TEST_P(QuadroCPForm, CarriesInRFIncomeAndSavesTheAgreedIncome)
{
    anagrafica(QStringLiteral("1"));
    inserisci(GetNomeTabellaRes(6), {"key1", "rf057003"}, {Contribuente, 5000});
    // Another taxpayer's income is not read.
    inserisci(GetNomeTabellaRes(6), {"key1", "rf057003"}, {QStringLiteral("09876543210"), 90000});
    struct Letto {
        int idMask;
        TImporto valore;
    };
    std::vector<Letto> letti;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        digita(f, 103, QStringLiteral("12345"));
        digita(f, 104, QStringLiteral("10000"));
        digita(f, 106, QStringLiteral("15"));
        digita(f, 132, QStringLiteral("200"));
        for (int id : {105, 107, 129, 131, 133, 134})
            letti.push_back({id, ValoreCP(id)});
        f.PremiComando(cmSalva);
    });
    ApriQuadroCP();
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(aperte[0].idRes, 27);
    EXPECT_EQ(aperte[0].versione, "25.3.20");
    // By hand: 12,345 - 10,000 = 2,345 taxed at 15 %: 351.75, 352. The agreed
    // income less it, 10,000, stays above RF's 5,000 + 200 and the minimum.
    const Letto attesi[] = {{105, TImporto(2345)}, {107, TImporto(352)}, {129, TImporto(10000)},
                            {131, TImporto(5000)}, {133, TImporto(10000)}, {134, TImporto(0)}};
    ASSERT_EQ(letti.size(), std::size(attesi));
    for (size_t i = 0; i < letti.size(); ++i)
        EXPECT_EQ(letti[i].valore, attesi[i].valore) << attesi[i].idMask;

    // What RF reads of CP.
    qrv::calcoli::TContestoRF ctx;
    ctx.CodFiscEsteso = Contribuente;
    const qrv::calcoli::TDatiCP cp = qrv::calcoli::LeggiDatiCP(ctx);
    EXPECT_TRUE(cp.Letto);
    EXPECT_EQ(cp.Cp001001, TImporto(12345));
    EXPECT_EQ(cp.Cp007001, TImporto(10000));
    EXPECT_EQ(cp.Cp007005, TImporto(10000));
}
