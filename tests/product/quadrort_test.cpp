// Section RT through its open form: the module computed as it is typed, a
// save refused while the excess passes the tax, and the excess saved, which
// the tax computation's carry-in does not take for an income.
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "framework/importo.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "masks/engine/maskform.h"
#include "product/calcoli/calcolorn.h"
#include "product/sections/quadri.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

class QuadroRTForm : public ProdottoTest {
protected:
    QList<int> tabelle() const override { return {3, 0, 500, 495}; }
};
QRV_DB_SUITE(QuadroRTForm);

} // namespace

TEST_P(QuadroRTForm, ExcessAboveTheTaxIsRefusedAndRNTakesRJsIncomeNotTheExcess)
{
    std::vector<Aperta> aperte;
    QString imposta, dovuta, dopoRifiuto;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        // Gain 10,000 taxed at 26 %: 2,600; an excess of 3,000 passes it.
        digita(f, 121, QStringLiteral("10000"));
        digita(f, 135, QStringLiteral("3000"));
        digita(f, 124, QStringLiteral("0"));
        imposta = GetIdMaskAsString(134);
        dialoghi().expect(QStringLiteral("RT28 maggiore dell'importo consentito : vedere istruzioni"));
        f.PremiComando(cmSalva);
        dopoRifiuto = valore(QStringLiteral("select count(*) from %1").arg(GetNomeTabellaRes(67))).toString();
        digita(f, 135, QStringLiteral("500"));
        digita(f, 124, QStringLiteral("0"));
        dovuta = GetIdMaskAsString(136);
        f.PremiComando(cmSalva);
    });
    EXPECT_TRUE(ApriQuadroRT());
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(aperte[0].versione, "7.9.4");
    EXPECT_EQ(TImporto::Da(imposta), TImporto(2600));
    EXPECT_EQ(dopoRifiuto, "0");
    EXPECT_EQ(TImporto::Da(dovuta), TImporto(2100));
    EXPECT_EQ(dialoghi().shown().front().icon, qrv::DialogIcon::Error);
    EXPECT_EQ(dialoghi().pendingExpectations(), 0);

    using namespace qrv::calcoli;
    TContestoRN ctx;
    ctx.CodFiscEsteso = Contribuente;
    TCampiTabella rn(5);
    TRipresaRN r;
    // RT15's excess of substitute tax is no income of RN's; RJ15's income
    // of the tonnage tax is.
    ASSERT_TRUE(RipresaQuadroRN(rn, ctx, r));
    EXPECT_TRUE(r.rt015001.Zero());
    inserisci(GetNomeTabellaRes(70), {"key1", "key2", "rj015001"}, {Contribuente, 1, 800.0});
    ASSERT_TRUE(RipresaQuadroRN(rn, ctx, r));
    EXPECT_EQ(r.rt015001, TImporto(800));
}
