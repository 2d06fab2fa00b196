// Section RU's breakdown list of "Altri" (line RU512) through the open form
// on both engines: the list typed in its window from the field's button, its
// exact total in the field, in the line's total after the computation and in
// the saved row; a line deleted updates all of them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "framework/importo.h"
#include "framework/messages.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "masks/engine/maskobj.h"
#include "platform/dialogs.h"
#include "property/f24/distinte.h"
#include "property/f24/distinteform.h"
#include "product/sections/quadri.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"
#include "tests/property/distinteprova.h"
#include "tests/support/tastiera.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

constexpr int kAltriRU = 245;
constexpr int kTotaleRU512 = 246;
constexpr int kIdDistintaRU = 320;
const QString kRigoAltriRU = QStringLiteral("RU512Altri");

TImporto importoAltriRU(const char* t) { return TImporto::Da(QString::fromLatin1(t)); }





// What the form shows of the list and its field at one moment.
struct TStatoDistintaRU {
    int righe = -1;
    TImporto totale, campo, totaleRigo;
    int immagine = -1;
};
TStatoDistintaRU statoDistintaRU()
{
    return {GetCountDistinte(kRigoAltriRU, kIdDistintaRU), GetTotaleDistinte(kRigoAltriRU, kIdDistintaRU),
            Campo(kAltriRU), Campo(kTotaleRU512), immagineBottoneDistinta(kAltriRU)};
}

class QuadroRUDistinta : public ProdottoTest {
protected:
    std::vector<Aperta> aperte;
    TImporto salvato(const char* colonna)
    {
        return TImporto::Da(valore(QStringLiteral("select %1 from %2 where key1 = \"%3\" and key2 = 1")
                                       .arg(QLatin1String(colonna), GetNomeTabellaRes(89), Contribuente))
                                .toString());
    }
};
QRV_DB_SUITE(QuadroRUDistinta);

} // namespace

// Three lines typed (100.10 + 200.20 + 300.35 = 600.65): the field holds
// their exact total, so leaving it finds no difference, and the button the
// full list's image; saved, line RU512's total adds element 2's listed credit
// of 1,000 in whole euros. The second line deleted leaves 400.45.
TEST_P(QuadroRUDistinta, ListTypedReachesTheFieldTheLineTotalAndTheRow)
{
    anagrafica(QStringLiteral("35"));
    inserisci(GetNomeTabellaRes(89), {"key1", "key2", "ru001001", "ru002001"}, {Contribuente, 2, "A4", 1000});
    inserisci(GetNomeTabellaRes(89), {"key1", "key2", "ru001001"}, {Contribuente, 1, "02"});
    ASSERT_TRUE(RicalcolaSezione(QuadroRU));

    auto& d = qrv::DialogService::instance();
    QString id42;
    TStatoDistintaRU iniziale, digitata, salvata, ridotta, risalvata;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        id42 = GetIdMaskAsString(kIdDistintaRU, false);
        iniziale = statoDistintaRU();
        suDistinta([](TDistinteForm& w) {
            const char* importi[] = {"100,10", "200,20", "300,35"};
            for (int r = 0; r < 3; ++r) {
                w.BottoneNuova->click();
                digitaCella(w, r, TDistinteForm::ColumnDescrizione, QStringLiteral("Credito %1").arg(r + 1));
                digitaCella(w, r, TDistinteForm::ColumnImporto, QString::fromLatin1(importi[r]));
            }
            w.BottoneSalvaEdEsci->click();
        });
        premiBottoneDistinta(f, kAltriRU);
        digitata = statoDistintaRU();
        ASSERT_TRUE(f.SpostaFocusCampo(f.GetMaskObj(107, false)));
        f.PremiComando(cmSalva);
        salvata = statoDistintaRU();

        suDistinta([&d](TDistinteForm& w) {
            ASSERT_EQ(w.TreeListDistinte->topLevelItemCount(), 3);
            d.expectButton(QStringLiteral("Elimina elemento: Credito 2"), mrYes);
            w.TreeListDistinte->setCurrentItem(w.TreeListDistinte->topLevelItem(1));
            w.BottoneElimina->click();
            w.reject();
        });
        premiBottoneDistinta(f, kAltriRU);
        ridotta = statoDistintaRU();
        ASSERT_TRUE(f.SpostaFocusCampo(f.GetMaskObj(107, false)));
        f.PremiComando(cmSalva);
        risalvata = statoDistintaRU();
    });
    ApriQuadroRU();
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(d.pendingExpectations(), 0);

    EXPECT_EQ(id42.size(), 17) << id42.toStdString();
    EXPECT_EQ(iniziale.righe, 0);
    EXPECT_EQ(iniziale.immagine, 86);
    EXPECT_EQ(digitata.righe, 3);
    EXPECT_EQ(digitata.totale, importoAltriRU("600.65"));
    EXPECT_EQ(digitata.campo, importoAltriRU("600.65"));
    EXPECT_EQ(digitata.immagine, 88);
    // Line RU512's total is in whole euros: 600.65 + 1,000 rounds up.
    EXPECT_EQ(salvata.totaleRigo, importoAltriRU("1601"));
    EXPECT_EQ(ridotta.righe, 2);
    EXPECT_EQ(ridotta.totale, importoAltriRU("400.45"));
    EXPECT_EQ(ridotta.campo, importoAltriRU("400.45"));
    EXPECT_EQ(ridotta.immagine, 88);
    EXPECT_EQ(risalvata.totaleRigo, importoAltriRU("1400"));
    // The saved row: the list's total, the line's total and the id that ties
    // the row to its list.
    EXPECT_EQ(salvato("ru_m245"), importoAltriRU("400.45"));
    EXPECT_EQ(salvato("ru512001"), importoAltriRU("1400"));
    EXPECT_EQ(valore(QStringLiteral("select ru_m320 from %1 where key1 = \"%2\" and key2 = 1")
                         .arg(GetNomeTabellaRes(89), Contribuente))
                  .toString(),
              id42);
}
