// Section RL through its open form: its totals, and the trust credits it
// holds reaching the tax computation's carry-in once it is saved.
#include <gtest/gtest.h>

#include "database/resinfo.h"
#include "database/statosq.h"
#include "framework/importo.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "product/sections/quadri.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

class QuadroRLForm : public ProdottoTest {
protected:
    QList<int> tabelle() const override { return {3, 0, 500}; }
    std::vector<Aperta> aperte;
};
QRV_DB_SUITE(QuadroRLForm);

TImporto ValoreRL(int IdMask) { return TImporto::Da(GetIdMaskAsString(IdMask, false)); }

} // namespace

TEST_P(QuadroRLForm, TrustCreditsTypedInRLReachRN)
{
    anagrafica(QStringLiteral("1"));
    // RN computed on RF's income and saved once, so that a save of RL marks it.
    inserisci(GetNomeTabellaRes(6), {"key1", "rf004001", "rf062001"}, {Contribuente, 50000, 50000});
    scriptSezioni(aperte, [](TMaskForm& f) { f.PremiComando(cmSalva); });
    ApriQuadroRN();
    ASSERT_EQ(ReadRelazioniQuadri(Contribuente).mid(4, 1), "V");
    TImporto netto;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        digita(f, 30000, QStringLiteral("700"));  // RL4 column 3
        digita(f, 30001, QStringLiteral("300"));  // RL4 column 9
        digita(f, 125, QStringLiteral("1000"));   // RL9: income and expenses
        digita(f, 126, QStringLiteral("400"));
        digita(f, 104, QStringLiteral("50"));
        netto = ValoreRL(137);
        f.PremiComando(cmSalva);
    });
    ApriQuadroRL();
    ASSERT_EQ(aperte.size(), 2u);
    EXPECT_EQ(aperte[1].idRes, 66);
    EXPECT_EQ(aperte[1].versione, "16.3.14");
    EXPECT_EQ(netto, TImporto(600));
    // The save marks the tax computation for review.
    EXPECT_EQ(ReadRelazioniQuadri(Contribuente).mid(4, 1), "R");

    TImporto fondi, estere;
    scriptSezioni(aperte, [&](TMaskForm&) {
        fondi = ValoreRL(2000);
        estere = ValoreRL(2001);
    });
    ApriQuadroRN();
    ASSERT_EQ(aperte.size(), 3u);
    EXPECT_EQ(fondi, TImporto(700));
    EXPECT_EQ(estere, TImporto(300));
}
