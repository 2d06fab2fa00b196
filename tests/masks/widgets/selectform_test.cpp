// The selection grid over a dataset: the columns it shows, the ticks given
// and made, the search that clears them, and the table handed back.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include "database/dataapi.h"
#include "database/dataset.h"
#include "masks/widgets/selectform.h"
#include "tests/masks/engine/ambiente.h"

using namespace qrvtest;

namespace {

class SelectForm : public MaskTest {
protected:
    void SetUp() override
    {
        MaskTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(EseguiSQL(QStringLiteral("create table elenco_sel (codice_fiscale varchar(16), cognome varchar(40))")));
        const char* righe[][2] = {{"RSSMRA80A01H501U", "Rossi"}, {"BNCLGU75B02F205X", "Bianchi"},
                                  {"RSSGNN60C03L219Y", "Rossetti"}, {"VRDLCU90D04A944Z", "Verdi"}};
        for (const auto& r : righe)
            inserisci(QStringLiteral("elenco_sel"), {QStringLiteral("codice_fiscale"), QStringLiteral("cognome")},
                      {QString::fromLatin1(r[0]), QString::fromLatin1(r[1])});
    }
};

// The window's script, run once it is loaded.
void suSelezione(const std::function<void(TSelectForm&)>& script)
{
    suModale<TSelectForm>(script);
}

} // namespace

TEST_P(SelectForm, PicksRowsAndHandsBackEveryRowWithItsTick)
{
    TUniQuery* q = EseguiQuery(QStringLiteral("select codice_fiscale, cognome from elenco_sel order by cognome"));
    ASSERT_NE(q, nullptr);
    QString stato;
    suSelezione([&](TSelectForm& f) {
        EXPECT_EQ(f.windowTitle(), "Redditi SC 2025");  // an empty caption: the program's title
        EXPECT_EQ(f.TableView->horizontalHeaderItem(1)->text(), "codice fiscale");
        EXPECT_EQ(f.TableView->horizontalHeaderItem(2)->text(), "Cognome");
        // Positioned on the key's row (letter case ignored); Bianchi is preselected.
        EXPECT_EQ(f.TableView->item(f.TableView->currentRow(), 2)->text(), "Rossi");
        EXPECT_EQ(f.TableView->item(0, 0)->checkState(), Qt::Checked);
        // A search ticks nothing: the ticks made so far are cleared.
        f.EditColonna->setCurrentText("Cognome");
        f.EditTesto->setText("ross");
        EXPECT_EQ(f.TableView->rowCount(), 2);
        EXPECT_EQ(f.TableView->item(0, 0)->checkState(), Qt::Unchecked);
        f.TableView->item(1, 0)->setCheckState(Qt::Checked);  // Rossi
        stato = f.Pannelli[0]->text() + "|" + f.Pannelli[1]->text() + "|" + f.Pannelli[2]->text();
        f.ButtonConferma->click();
    });
    qrv::TVirtualTable* t = ViewSelectForm(QString(), "Dichiaranti", QString(), QString(), q,
                                           {QString(), "Cognome"}, false, {true, false, false, false, true, true},
                                           "COGNOME", "rossi");
    ChiudiQuery(q);
    EXPECT_EQ(stato, "Totale: 2|Selezionati: 1|Non selezionati: 1");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->RecordCount(), 4);  // every row comes back, the ones filtered out too
    QStringList spuntati;
    for (t->First(); !t->Eof(); t->Next())
        if (t->FieldByName("camposelezione")->Value().toBool())
            spuntati << t->FieldByName("cognome")->AsString();
    EXPECT_EQ(spuntati, QStringList({"Rossi"}));
    TDataSet* d = t;
    ChiudiTabella(d);
}

TEST_P(SelectForm, CancelHandsBackNothing)
{
    TUniQuery* q = EseguiQuery(QStringLiteral("select * from elenco_sel"));
    ASSERT_NE(q, nullptr);
    suSelezione([](TSelectForm& f) {
        EXPECT_FALSE(f.GroupBoxHeader->isVisible());  // no header texts: no header panel
        f.ButtonAnnulla->click();
    });
    EXPECT_EQ(ViewSelectForm("Scelta", QString(), QString(), QString(), q, {}, false, {}, QString(), QString()), nullptr);
    ChiudiQuery(q);
}

QRV_DB_SUITE(SelectForm);
