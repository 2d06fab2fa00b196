// The window of the register of filing files, on both engines: the rows of
// this product, the corrections a user may make, and the save that writes
// only what the user changed, so that two workstations correcting different
// rows both keep their work.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "mainwindow/registroform.h"
#include "mainwindow/righeregistro.h"
#include "tests/mainwindow/ambiente.h"
#include "tests/support/db/helperprocess.h"

using namespace qrvtest;

namespace {

class RegistroForm : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(CreaTabellaDaIdRes(496, QString(), QString(), false, false));
        tabella = GetNomeTabellaRes(496);
        // Two files of this product (one with its code in small letters, as
        // an older program wrote it) and one of another product.
        riga("QRV", 1, "0101_0001_QRV.tel", "CONTROLLATO", "", "");
        riga("qrv", 2, "0201_0002_QRV.tel", "DA CONTROLLARE", "", "");
        riga("ALT", 1, "ALTRO.tel", "CONTROLLATO", "03/03/2025", "PROT-ALTRO");
    }

    void riga(const char* key1, int key2, const char* nome, const char* stato, const char* invio, const char* protocollo)
    {
        ASSERT_TRUE(InsertValoreCampo(tabella,
                                      {"key1", "key2", "nomefile", "intermed", "dtcreazion", "stcontroll", "dtinvio",
                                       "protocollo"},
                                      {key1, key2, nome, "RSSMRA80A01H501U", "02/01/2025", stato, invio, protocollo}));
    }

    QString valore(const QString& nome, const QString& colonna)
    {
        return scalarOf("select " + colonna + " from " + tabella + " where nomefile = \"" + nome + "\"").toString();
    }

    QString tabella;
    const QString uno = QStringLiteral("0101_0001_QRV.tel");
    const QString due = QStringLiteral("0201_0002_QRV.tel");
};

// The rows of this product only, in their order; without the sending suite
// the tick column, the selection group and the suite button are not there.
TEST_P(RegistroForm, ShowsTheRowsOfThisProductWithTheirStates)
{
    TRegTelForm f(false);
    f.LoadRegistroTelematico();
    ASSERT_EQ(f.TreeListReg->topLevelItemCount(), 2);
    const auto righe = f.Righe();
    EXPECT_EQ(righe[0].NomeFile, uno);
    EXPECT_EQ(righe[0].StatoControllo, "CONTROLLATO");
    EXPECT_EQ(righe[0].Intermediario, "RSSMRA80A01H501U");
    EXPECT_EQ(righe[0].DataCreazione, "02/01/2025");
    EXPECT_EQ(righe[1].NomeFile, due);
    EXPECT_EQ(righe[1].Key1, "qrv");
    EXPECT_EQ(f.Nodo("ALTRO.tel"), nullptr);
    EXPECT_EQ(f.StatusText->text(), "Totale: 2");
    EXPECT_TRUE(f.TreeListReg->isColumnHidden(crSelezione));
    EXPECT_TRUE(f.TreeListReg->isColumnHidden(crKey1));
    EXPECT_TRUE(f.TreeListReg->isColumnHidden(crKey2));
    EXPECT_TRUE(f.GruppoSelezione->isHidden());
    EXPECT_TRUE(f.ButtonTelvantoSuite->isHidden());
    // The outcome stands before the protocol on screen.
    EXPECT_LT(f.TreeListReg->header()->visualIndex(crEsito), f.TreeListReg->header()->visualIndex(crProtocollo));

    // With the suite: the button waits for a tick, and follows the ticks.
    TRegTelForm s(true);
    s.LoadRegistroTelematico();
    EXPECT_FALSE(s.TreeListReg->isColumnHidden(crSelezione));
    EXPECT_FALSE(s.ButtonTelvantoSuite->isEnabled());
    s.TreeListReg->topLevelItem(1)->setCheckState(crSelezione, Qt::Checked);
    EXPECT_TRUE(s.ButtonTelvantoSuite->isEnabled());
    s.SelDeselTutti(false);
    EXPECT_FALSE(s.ButtonTelvantoSuite->isEnabled());
    s.SelDeselTutti(true);
    EXPECT_TRUE(s.ButtonTelvantoSuite->isEnabled());
    // No way to reach the suite here: said plainly, nothing changes.
    dialoghi().expect("Servizio non disponibile");
    s.EsportaVersoSuite();
    EXPECT_EQ(dialoghi().pendingExpectations(), 0);
    EXPECT_EQ(valore(uno, "stcontroll"), "CONTROLLATO");
}

// The save writes the columns the user changed and nothing else: a row that
// another workstation corrected meanwhile keeps its correction, the other
// product's row is untouched, and an unchanged list writes nothing at all.
TEST_P(RegistroForm, SaveWritesOnlyWhatTheUserChanged)
{
    TRegTelForm f(false);
    f.LoadRegistroTelematico();
    // Another workstation gives the second file its protocol, and the first
    // one its sending date.
    ASSERT_TRUE(EseguiSQL("update " + tabella + " set protocollo = \"25010112345678\" where key2 = 2"));
    ASSERT_TRUE(EseguiSQL("update " + tabella + " set dtinvio = \"05/01/2025\" where key2 = 1 and key1 = \"QRV\""));

    f.Nodo(uno)->setText(crEsito, "FILE ACCOLTO");
    f.Nodo(uno)->setText(crDataRicevuta, "07/01/2025");
    dialoghi().expect("Operazione completata");
    f.Salva();
    EXPECT_EQ(dialoghi().pendingExpectations(), 0);
    EXPECT_EQ(valore(uno, "stato"), "FILE ACCOLTO");
    EXPECT_EQ(valore(uno, "dtricevuta"), "07/01/2025");
    EXPECT_EQ(valore(uno, "dtinvio"), "05/01/2025");
    EXPECT_EQ(valore(due, "protocollo"), "25010112345678");
    EXPECT_EQ(valore("ALTRO.tel", "protocollo"), "PROT-ALTRO");

    // An emptied date is a file not sent again (null), as the queries read it.
    f.LoadRegistroTelematico();
    f.Nodo(uno)->setText(crDataInvio, "");
    dialoghi().expect("Operazione completata");
    f.Salva();
    EXPECT_EQ(scalarOf("select count(*) from " + tabella + " where dtinvio is null and key2 = 1 and key1 = \"QRV\"").toInt(), 1);

    // Nothing changed: nothing written, so a later correction elsewhere stays.
    ASSERT_TRUE(EseguiSQL("update " + tabella + " set stcontroll = \"PRESENZA ERRORI\" where key2 = 2"));
    dialoghi().expect("Operazione completata");
    f.Salva();
    EXPECT_EQ(valore(due, "stcontroll"), "PRESENZA ERRORI");
}

// A row removed by another workstation is named and the others are saved;
// an empty list has nothing to save or export.
TEST_P(RegistroForm, RemovedRowIsNamedAndTheOthersAreSaved)
{
    TRegTelForm f(false);
    f.LoadRegistroTelematico();
    ASSERT_TRUE(EseguiSQL("delete from " + tabella + " where key2 = 1 and key1 = \"QRV\""));
    f.Nodo(uno)->setText(crStatoControllo, "PRESENZA ERRORI");
    f.Nodo(due)->setText(crStatoControllo, "CONTROLLATO");
    dialoghi().expect("Record non trovato:");
    dialoghi().expect("Operazione completata");
    f.Salva();
    EXPECT_EQ(dialoghi().pendingExpectations(), 0);
    EXPECT_EQ(valore(due, "stcontroll"), "CONTROLLATO");

    ASSERT_TRUE(EseguiSQL("delete from " + tabella));
    f.LoadRegistroTelematico();
    dialoghi().expect("Nessun dato da salvare");
    f.Salva();
    dialoghi().expect("Nessun dato da esportare");
    f.EsportaLista();
    EXPECT_EQ(dialoghi().pendingExpectations(), 0);
}

// The editors: the control state and the outcome from their lists, dates not
// before 01/01/2025 kept as dd/mm/yyyy; an empty text clears the date, and a
// text that is no date is refused as an early one is.
TEST_P(RegistroForm, EditorsRefuseDatesBeforeTheYear)
{
    EXPECT_EQ(StatiControlloRegistro(false), (QStringList{"CONTROLLATO", "PRESENZA ERRORI", "DA CONTROLLARE"}));
    EXPECT_TRUE(StatiControlloRegistro(true).contains("ESPORTATO IN TELVANTO SUITE"));
    EXPECT_EQ(EsitiRegistro(), (QStringList{"FILE ACCOLTO", "FILE RESPINTO"}));

    TRegTelForm f(false);
    f.LoadRegistroTelematico();
    const struct {
        const char* testo;
        bool accettata;
        const char* scritta;
    } casi[] = {{"31/12/2024", false, ""}, {"01/01/2025", true, "01/01/2025"}, {"", true, ""},
                {"non so", false, ""},     {"1/2/2024", false, ""},          {"5/6/2025", true, "05/06/2025"},
                {"31/02/2025", false, ""}};
    auto* delegato = f.TreeListReg->itemDelegate();
    for (int colonna : {int(crDataInvio), int(crDataRicevuta)})
        for (const auto& c : casi) {
            SCOPED_TRACE(std::string(c.testo) + " " + std::to_string(colonna));
            EXPECT_EQ(DataRegistroAccettabile(c.testo), c.accettata);
            const QModelIndex indice = f.TreeListReg->model()->index(0, colonna);
            f.TreeListReg->model()->setData(indice, "15/03/2025");
            QLineEdit editor;
            editor.setText(c.testo);
            if (!c.accettata)
                dialoghi().expect("Data non accettata");
            delegato->setModelData(&editor, f.TreeListReg->model(), indice);
            EXPECT_EQ(indice.data().toString(), c.accettata ? QString(c.scritta) : QString("15/03/2025"));
        }
    EXPECT_EQ(dialoghi().pendingExpectations(), 0);
}

// Two workstations on the same register: each corrects another row, both
// save, and both corrections are there.
TEST_P(RegistroForm, TwoWorkstationsCorrectingDifferentRowsLoseNothing)
{
    HelperProcess altro(QStringLiteral("DISABLED_FinestraHelper.Run"), database(), GetParam(),
                        QStringLiteral("edit_register"), {"QRV_HELPER_KEY2=2", "QRV_HELPER_VALUE=25020299999999"},
                        HelperProcess::Ending::SayExit);
    ASSERT_TRUE(altro.waitFor(QStringLiteral("LOADED"))) << altro.output().toStdString();
    TRegTelForm f(false);
    f.LoadRegistroTelematico();
    f.Nodo(uno)->setText(crProtocollo, "25010111111111");
    f.Nodo(uno)->setText(crEsito, "FILE ACCOLTO");
    dialoghi().expect("Operazione completata");
    f.Salva();
    altro.send(QStringLiteral("save"));
    ASSERT_TRUE(altro.waitFor(QStringLiteral("SAVED"))) << altro.output().toStdString();
    EXPECT_EQ(valore(uno, "protocollo"), "25010111111111");
    EXPECT_EQ(valore(uno, "stato"), "FILE ACCOLTO");
    EXPECT_EQ(valore(due, "protocollo"), "25020299999999");
}

QRV_DB_SUITE(RegistroForm);

} // namespace
