// A change of a municipality's rates in the rates form reaches the IMU saved
// on the taxpayers' land and building rows: the form marks the taxpayers who
// hold a property there subject to IMU, and the next opening of a property
// screen from the tree recomputes both tables before the screen shows.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/systables_trace.h"
#include "database/tabellegenerali.h"
#include "database/tablecreate.h"
#include "framework/globals.h"
#include "framework/importo.h"
#include "masks/engine/maskform.h"
#include "product/shell/apriquadro.h"
#include "product/shell/servizi.h"
#include "property/aliquoteimu/formaliquote.h"
#include "property/immobili/fabbricati.h"
#include "property/immobili/immobili.h"
#include "property/immobili/terreni.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"
#include "tests/product/immobiliprova.h"

using namespace qrvtest;
using namespace qrv::immobili;
using qrv::calcoli::TImporto;

namespace {

class RicalcoloAliquote : public ProvaImmobili {
protected:
    void SetUp() override
    {
        ProvaImmobili::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Rome and Milan, both with their ordinary rate at 0.76 %.
        const QString aliquote = GetNomeTabellaRes(111, 0, QStringLiteral("ICI-2025.INF"));
        const QStringList colonne{"key1", "key2", "tiporec", "comune", "a_codaliq", "a_subaliq", "a_aliquota", "a_descraliq"};
        for (const char* comune : {"H501", "F205"}) {
            inserisci(aliquote, {"key1", "key2", "tiporec", "comune"}, {comune, 1, "C", comune});
            inserisci(aliquote, colonne, {comune, 2, "A", comune, 1, "", "0,76", "Aliquota ordinaria"});
        }
        // The screens check the municipality against the general table.
        ASSERT_TRUE(CreaTabella(TabellaComuni, CampiTabellaGenerale(TabellaComuni)));
        inserisci(TabellaComuni, {"key1", "cap", "comune", "prov"}, {"H501", "00100", "ROMA", "RM"});
        ServiziProdotto().ApriFabbricati = ApriFabbricati;
        ServiziProdotto().RicalcoloFabbricati = RicalcoloFabbricati;
        ServiziProdotto().ApriTerreni = ApriTerreni;
    }
};
QRV_DB_SUITE(RicalcoloAliquote);

} // namespace

// Rome raises its ordinary rate from 0.76 % to 1.06 % in the rates form.
// The building (A10, cadastral income 600: 600 x 1.05 x 80 = 50400) pays
// 383.04 before and 534.24 after; the plot (dominical income 100: 100 x 1.25
// x 135 = 16875) 128.25 before and 178.875 after. Both rows carry the new
// figures as soon as the buildings screen opens again.
TEST_P(RicalcoloAliquote, ARatesChangeInTheFormReachesBothScreensAtTheNextOpening)
{
    scriptSezioni(aperte, [&](TMaskForm& f) {
        if (f.CurrIdRes == 51)
            riga(f, {{cfComune, "H501"}, {cfCategoria, "A10"}, {cfRendita, "600"}, {cfUtilizzo, "9"},
                     {cfGiorni, "365"}, {cfPercIrpef, "100"}, {cfCodAliquota, "1"}});
        else
            riga(f, {{105, "H501"}, {117, "100"}, {119, "1"}, {120, "50"}, {122, "365"}, {123, "100"}, {142, "0"},
                     {138, "100"}, {146, "1"}});
        f.Esci(0);
    });
    ApriQuadroPrg(316);
    ApriQuadroPrg(315);
    ASSERT_EQ(colonna(51, "impcomune"), QStringList{"383.04"});
    ASSERT_EQ(colonna(50, "imucomune"), QStringList{"128.25"});
    EXPECT_FALSE(EsisteTraceLog(MarcaRicalcoloImu(Contribuente)));

    // Other taxpayers: one of Rome under a second return's key, one of Milan,
    // and one of Rome whose plot is not subject to IMU.
    const QString fabbricati = GetNomeTabellaRes(51), terreni = GetNomeTabellaRes(50);
    inserisci(fabbricati, {"key1", "key2", "idfabbrica", "codicecomu", "soggici"},
              {"09876543210_2", 1, "FB1111111", "H501", "X"});
    inserisci(fabbricati, {"key1", "key2", "idfabbrica", "codicecomu", "soggici"},
              {"11111111111", 1, "FB2222222", "F205", "X"});
    inserisci(terreni, {"key1", "key2", "idterreno", "codicecomu", "soggici"},
              {"22222222222", 1, "TE3333333", "H501", ""});

    TAliquoteImuForm form;
    form.LoadInfo(QStringLiteral("H501"));
    form.FocusPanelComune();
    QTreeWidget* lista = form.TreeListAliquote;
    ASSERT_EQ(lista->topLevelItemCount(), 1);
    lista->setCurrentItem(lista->topLevelItem(0));
    form.FocusPanelAliquota();
    ASSERT_EQ(form.EditAliquota->text(), QStringLiteral("0,76"));
    form.EditAliquota->setText(QStringLiteral("1,06"));
    ASSERT_TRUE(form.SalvaAliquota());

    EXPECT_TRUE(EsisteTraceLog(MarcaRicalcoloImu(Contribuente)));
    EXPECT_TRUE(EsisteTraceLog(MarcaRicalcoloImu(QStringLiteral("09876543210"))));
    EXPECT_FALSE(EsisteTraceLog(MarcaRicalcoloImu(QStringLiteral("11111111111"))));
    EXPECT_FALSE(EsisteTraceLog(MarcaRicalcoloImu(QStringLiteral("22222222222"))));
    // Saved rows keep their figures until the taxpayer's screens open.
    EXPECT_EQ(colonna(51, "impcomune"), QStringList{"383.04"});

    // The screen shows rows already recomputed, the mark already gone.
    QStringList vistoAllApertura;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        vistoAllApertura << colonna(51, "impcomune") << colonna(50, "imucomune")
                         << (EsisteTraceLog(MarcaRicalcoloImu(Contribuente)) ? "marca" : "");
        f.Esci(0);
    });
    ApriQuadroPrg(316);
    ASSERT_EQ(aperte.size(), 3u);  // the recalculations open no window
    EXPECT_EQ(aperte[2].idRes, 51);
    EXPECT_EQ(vistoAllApertura, (QStringList{"534.24", "178.875", ""}));
    EXPECT_EQ(colonna(51, "aliquota"), QStringList{"1.06"});
    EXPECT_EQ(colonna(51, "baseimu"), QStringList{"50400"});
    EXPECT_EQ(colonna(50, "baseimu"), QStringList{"16875"});
    EXPECT_FALSE(EsisteTraceLog(MarcaRicalcoloImu(Contribuente)));
    // Another taxpayer's mark waits for his own screens.
    EXPECT_TRUE(EsisteTraceLog(MarcaRicalcoloImu(QStringLiteral("09876543210"))));

    // Down to 0.86 %: the land screen's opening recomputes both tables too
    // (50400 x 0.86 % = 433.44, 16875 x 0.86 % = 145.125).
    form.LoadInfo(QStringLiteral("H501"));
    form.FocusPanelComune();
    lista->setCurrentItem(lista->topLevelItem(0));
    form.FocusPanelAliquota();
    form.EditAliquota->setText(QStringLiteral("0,86"));
    ASSERT_TRUE(form.SalvaAliquota());
    vistoAllApertura.clear();
    ApriQuadroPrg(315);
    ASSERT_EQ(aperte.size(), 4u);
    EXPECT_EQ(aperte[3].idRes, 50);
    EXPECT_EQ(vistoAllApertura, (QStringList{"433.44", "145.125", ""}));
}
