// The advances' summary on both engines: one row per return by name, each
// instalment of the advance-payment screen exact under its caption, a
// return without advances shown with empty amounts, the export offered;
// both the ribbon's buttons show it.
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/resinfo.h"
#include "framework/importo.h"
#include "product/shell/menu.h"
#include "product/shell/riepilogoacconti.h"
#include "product/shell/servizi.h"
#include "tests/product/ambiente.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

// Only the listed tables are made; 3 holds the returns and 16 their advances, the two this test
// fills.
class RiepilogoAcconti : public ProdottoTest {
protected:
    QList<int> tabelle() const override { return {3, 0, 500, 495, 16}; }
    bool creaTutteLeSezioni() const override { return false; }
};
QRV_DB_SUITE(RiepilogoAcconti);

} // namespace

TEST_P(RiepilogoAcconti, OneRowPerReturnWithItsInstalments)
{
    const QString fd = GetNomeTabellaRes(3), acconti = GetNomeTabellaRes(16);
    // The return already there is Contribuente's. Stored first but named GAMMA, it must come out
    // last, which shows that the rows are sorted by name.
    aggiorna(fd, {"denominazi"}, {QStringLiteral("GAMMA SPA")});
    inserisci(fd, {"key1", "denominazi"}, {QStringLiteral("11111111111"), QStringLiteral("ALFA SRL")});
    inserisci(fd, {"key1", "denominazi"}, {QStringLiteral("22222222222"), QStringLiteral("BETA SNC")});
    // After the key, the ten instalments stand in the order of the captions expected below, first
    // and second of each pair.
    const QStringList colonne{"key1",     "rata1irpeg", "rata2irpeg", "rm51acc",  "rm52acc", "rq641acc",
                              "rm642acc", "rq481acc",   "rm482acc",   "addires1", "addires2"};
    // Each amount differs from the others, so two swapped columns would show. BETA SNC gets no row
    // here at all.
    inserisci(acconti, colonne,
              {QStringLiteral("11111111111"), 1234.56, 7890.12, 0.01, 10, 20.5, 30, 40, 50, 60.99, 70});
    // Stored zeros, unlike BETA's missing row, must read as 0 and not as empty.
    inserisci(acconti, colonne, {Contribuente, 4000, 6000, 0, 0, 0, 0, 0, 0, 350.4, 525.6});

    QStringList righe;
    int griglie = 0;
    ServiziProdotto().VisualizzaRiepilogoAcconti = VisualizzaRiepilogoAcconti;
    ServiziProdotto().ViewDBGridForm = [&](qrv::TDataSet* d, const QString& titolo, const QStringList& captions,
                                           const QList<int>&, bool excel) {
        ++griglie;
        EXPECT_EQ(titolo, "Riepilogo acconti");
        EXPECT_EQ(captions, QStringList({"Denominazione", "Ires 1°", "Ires 2°", "RM5 1°", "RM5 2°", "RQ62 1°", "RQ62 2°",
                                         "RQ48 1°", "RQ48 2°", "Add.IRES 1°", "Add.IRES 2°"}));
        EXPECT_EQ(d->FieldCount(), captions.size());
        EXPECT_TRUE(excel);
        // The rows are gathered at the first opening only; otherwise righe would hold six lines
        // after both commands.
        if (griglie > 1)
            return;
        for (d->First(); !d->Eof(); d->Next()) {
            QStringList r{d->Field(0)->AsString().trimmed()};
            // Null is tested before the conversion to an amount, so a missing advance gives "-"
            // and a stored zero gives "0".
            for (int i = 1; i < d->FieldCount(); ++i)
                r << (d->Field(i)->Value().isNull() ? QStringLiteral("-") : TImporto::DaValore(d->Field(i)->Value()).Testo());
            righe << r.join(QLatin1Char(' '));
        }
    };
    // Both buttons of the ribbon's summaries.
    EseguiComandoMenuPrg(714);
    EseguiComandoMenuPrg(709);
    // The checks inside the callback run only if a grid is opened, so this count catches a button
    // that opens none.
    EXPECT_EQ(griglie, 2);
    EXPECT_EQ(righe, QStringList({"ALFA SRL 1234.56 7890.12 0.01 10 20.5 30 40 50 60.99 70",
                                  "BETA SNC - - - - - - - - - -",
                                  "GAMMA SPA 4000 6000 0 0 0 0 0 0 350.4 525.6"}));
}
