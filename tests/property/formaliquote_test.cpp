// The IMU rates form on both engines: a new municipality gets its ten rates
// once, codes padded as the table keeps them, a rate deleted with its
// deductions, a document's state stored in the service's reading, and a
// change made by hand kept through an update from the service.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

#include <QDir>

#include "database/dataapi.h"
#include "database/systables_trace.h"
#include "database/systables_impostazioni.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/widgets/dbgridform.h"
#include "platform/dialogs.h"
#include "property/aliquoteimu/aggiornamento.h"
#include "property/aliquoteimu/estrattoimu.h"
#include "property/aliquoteimu/formaliquote.h"
#include "property/immobili/immobili.h"
#include "tests/property/aggiornamentoimu.h"

using namespace qrvtest;

namespace {

class FormAliquote : public AliquoteImuTest {
protected:
    qrv::DialogService& dialogs() { return qrv::DialogService::instance(); }
    // The form on its first load, with the municipality selected.
    std::unique_ptr<TAliquoteImuForm> apri(const QString& comune = QString())
    {
        auto f = std::make_unique<TAliquoteImuForm>();
        f->LoadInfo(comune);
        if (!comune.isEmpty())
            f->FocusPanelComune();
        return f;
    }
    // Selects the node whose column holds the text and runs its focus routine.
    static bool seleziona(QTreeWidget* lista, int colonna, const QString& testo)
    {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(colonna) == testo) {
                lista->setCurrentItem(lista->topLevelItem(i));
                return true;
            }
        return false;
    }
    static QStringList colonna(QTreeWidget* lista, int c)
    {
        QStringList v;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            v << lista->topLevelItem(i)->text(c);
        return v;
    }
    void caricaDalServizio()
    {
        servizioRisponde(EstrattoProva({ComuneDiProva("A001")}));
        dialogs().expect(QStringLiteral("Aggiornamento tabella aliquote IMU completato"));
        ASSERT_TRUE(AggiornaAliquoteImu({QStringLiteral("A001")}));
        svuotaDocumenti();
    }
};

TEST_P(FormAliquote, SavingANewMunicipalitySeedsTheTenRatesOnce)
{
    auto f = apri();
    EXPECT_EQ(f->TreeListComuni->topLevelItemCount(), 0);
    f->MostraPagina(TAliquoteImuForm::pgComune);
    dialogs().expect(QStringLiteral("Codice non inserito"));
    EXPECT_FALSE(f->SalvaComune());
    f->EditCodice->setText(QStringLiteral("B002"));
    f->EditComune->setText(QStringLiteral("BORGIA"));
    f->EditProvincia->setText(QStringLiteral("CZ"));
    f->ComboTipoComune->setCurrentIndex(1);
    f->EditMinimo->setText(QStringLiteral("12,50"));
    f->CheckBloccato->setChecked(true);
    ASSERT_TRUE(f->SalvaComune());
    EXPECT_EQ(righe("B002", "C"), 1);
    EXPECT_EQ(righe("B002", "A"), 10);
    EXPECT_EQ(valore("B002", "C", "c_tipo"), QStringLiteral("T"));
    EXPECT_EQ(valore("B002", "C", "c_minimo"), QStringLiteral("12,5"));
    EXPECT_EQ(valore("B002", "C", "c_bloccato"), QStringLiteral("X"));
    EXPECT_EQ(valore("B002", "A", "a_descraliq", "a_codaliq = 7"),
              QStringLiteral("Immobili strumentali all'esercizio dell'attività agricola"));
    EXPECT_EQ(colonna(f->TreeListComuni, 4), QStringList{QStringLiteral("Si")});
    EXPECT_EQ(f->TreeListAliquote->topLevelItemCount(), 10);
    // listed by code as a number: 10 comes last, not after 1
    EXPECT_EQ(colonna(f->TreeListAliquote, 0),
              QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    // saved again: the municipality row is edited, no rate is added
    f->FocusPanelComune();
    f->EditMinimo->setText(QStringLiteral("20"));
    ASSERT_TRUE(f->SalvaComune());
    EXPECT_EQ(righe("B002", "C"), 1);
    EXPECT_EQ(righe("B002", "A"), 10);
    EXPECT_EQ(valore("B002", "C", "c_minimo"), QStringLiteral("20"));
}

// Sub-codes and deduction codes are kept three characters long; deleting a
// rate deletes the deductions that point to it and no other.
TEST_P(FormAliquote, CodesArePaddedAndARateGoesWithItsDeductions)
{
    caricaDalServizio();
    auto f = apri(QStringLiteral("A001"));
    f->MostraPagina(TAliquoteImuForm::pgAliquota);
    f->ClearPanel();
    f->EditCodAliq->setText(QStringLiteral("3"));
    f->EditSubAliq->setText(QStringLiteral("1"));
    f->EditAliquota->setText(QStringLiteral("0,76"));
    ASSERT_TRUE(f->SalvaAliquota());
    EXPECT_EQ(valore("A001", "A", "a_subaliq", "a_codaliq = 3"), QStringLiteral("001"));
    EXPECT_EQ(valore("A001", "A", "a_aliquota", "a_codaliq = 3"), QStringLiteral("0,76"));
    EXPECT_TRUE(colonna(f->TreeListAliquote, 1).contains(QStringLiteral("001")));
    // a rate without sub-code keeps it empty
    f->ClearPanel();
    f->EditCodAliq->setText(QStringLiteral("4"));
    ASSERT_TRUE(f->SalvaAliquota());
    EXPECT_EQ(valore("A001", "A", "coalesce(a_subaliq, \"\")", "a_codaliq = 4"), QString());
    // a deduction on rate 1 beside the one the service gave on rate 2
    f->MostraPagina(TAliquoteImuForm::pgDetrazione);
    f->ClearPanel();
    f->EditCodDetraz->setText(QStringLiteral("7"));
    f->EditDetrCodAliq->setText(QStringLiteral("1"));
    f->EditDetrazione->setText(QStringLiteral("50"));
    ASSERT_TRUE(f->SalvaDetrazione());
    EXPECT_EQ(valore("A001", "D", "d_coddetraz", "d_codaliq = \"1\""), QStringLiteral("007"));
    EXPECT_EQ(righe("A001", "D"), 2);

    f->LoadInfo(QStringLiteral("A001"));
    f->FocusPanelComune();
    ASSERT_TRUE(seleziona(f->TreeListAliquote, 0, QStringLiteral("2")));
    f->FocusPanelAliquota();
    EXPECT_EQ(colonna(f->TreeListDetrazioni, 0), QStringList{QStringLiteral("001")});
    dialogs().expectButton(QStringLiteral("Procedere con l'operazione?"), mrNo);
    EXPECT_FALSE(f->EliminaAliquota());
    EXPECT_EQ(righe("A001", "A"), 5);
    dialogs().expectButton(QStringLiteral("Procedere con l'operazione?"), mrYes);
    ASSERT_TRUE(f->EliminaAliquota());
    EXPECT_EQ(valore("A001", "A", "count(*)", "a_codaliq = 2"), QStringLiteral("0"));
    EXPECT_EQ(righe("A001", "A"), 4);
    EXPECT_EQ(righe("A001", "D"), 1);
    EXPECT_EQ(valore("A001", "D", "d_coddetraz"), QStringLiteral("007"));
}

// A document's state is stored as the rates service codes it, so that the
// update compares a document saved by hand with the service's own.
TEST_P(FormAliquote, DocumentsKeepTheServicesStateCodes)
{
    caricaDalServizio();
    auto f = apri(QStringLiteral("A001"));
    ASSERT_EQ(f->TreeListDocumenti->topLevelItemCount(), 1);
    ASSERT_TRUE(seleziona(f->TreeListDocumenti, 1, QStringLiteral("12")));
    f->FocusPanelDocumento();
    EXPECT_EQ(f->ComboStato->currentText(), QStringLiteral("Esaminata"));
    EXPECT_EQ(f->ComboTipoDoc->currentText(), QStringLiteral("Delibera"));
    f->EditNumero->setText(QStringLiteral("13"));
    f->ComboStato->setCurrentIndex(f->ComboStato->findText(QStringLiteral("Non valida")));
    f->EditDataPub->setText(QStringLiteral("03022025"));
    ASSERT_TRUE(f->SalvaDocumento());
    // a changed number is a new document beside the old one
    EXPECT_EQ(righe("A001", "P"), 2);
    EXPECT_EQ(valore("A001", "P", "p_stato", "p_ndocum = \"13\""), QStringLiteral("2"));
    EXPECT_EQ(valore("A001", "P", "p_datapub", "p_ndocum = \"13\""), QStringLiteral("03/02/2025"));
    f->ClearPanel();
    f->ComboTipoDoc->setCurrentIndex(0);
    f->ComboStato->setCurrentIndex(0);
    f->EditNumero->setText(QStringLiteral("14"));
    f->EditDataPub->setText(QStringLiteral("31/02/2025"));
    dialogs().expect(QStringLiteral("Data pubblicazione non valida"));
    EXPECT_FALSE(f->SalvaDocumento());
    EXPECT_EQ(righe("A001", "P"), 2);
    // the searches that do not apply say so
    f->MostraPagina(TAliquoteImuForm::pgDetrazione);
    dialogs().expect(QStringLiteral("Operazione non applicabile sulla tabella dei terreni"));
    f->TrovaImmobili(false);
    f->MostraPagina(TAliquoteImuForm::pgDocumento);
    dialogs().expect(QStringLiteral("Operazione non applicabile sulla tabella immobili"));
    f->TrovaImmobili(true);
}

// What the form changes of a municipality marks its IMU taxpayers for the
// recomputation of their screens, in the transaction that changes it: a
// document, which no figure reads, marks nobody; a rate deleted and the
// municipality deleted do, and a deletion refused marks nobody.
TEST_P(FormAliquote, ChangesThatReachTheImuMarkTheMunicipalitysTaxpayers)
{
    caricaDalServizio();
    exec("insert into " + kFabbricati + " (key1, key2, codicecomu, soggici) values (\"RSSMRA80A01H501U\", 1, "
         "\"A001\", \"X\")");
    const QString marca = MarcaRicalcoloImu(QStringLiteral("RSSMRA80A01H501U"));
    auto f = apri(QStringLiteral("A001"));
    ASSERT_TRUE(seleziona(f->TreeListDocumenti, 1, QStringLiteral("12")));
    f->FocusPanelDocumento();
    f->EditNumero->setText(QStringLiteral("13"));
    ASSERT_TRUE(f->SalvaDocumento());
    EXPECT_FALSE(EsisteTraceLog(marca));

    // The service's deduction, its sub-code left without a value, is deleted.
    ASSERT_TRUE(seleziona(f->TreeListAliquote, 0, QStringLiteral("2")));
    f->FocusPanelAliquota();
    ASSERT_TRUE(seleziona(f->TreeListDetrazioni, 0, QStringLiteral("001")));
    f->FocusPanelDetrazione();
    dialogs().expectButton(QStringLiteral("Procedere con l'operazione?"), mrYes);
    ASSERT_TRUE(f->EliminaDetrazione());
    EXPECT_EQ(righe("A001", "D"), 0);
    EXPECT_TRUE(EsisteTraceLog(marca));
    ASSERT_TRUE(CancellaTraceLog(marca));

    ASSERT_TRUE(seleziona(f->TreeListAliquote, 0, QStringLiteral("2")));
    f->FocusPanelAliquota();
    dialogs().expectButton(QStringLiteral("Procedere con l'operazione?"), mrNo);
    EXPECT_FALSE(f->EliminaAliquota());
    EXPECT_FALSE(EsisteTraceLog(marca));
    dialogs().expectButton(QStringLiteral("Procedere con l'operazione?"), mrYes);
    ASSERT_TRUE(f->EliminaAliquota());
    EXPECT_EQ(righe("A001", "A"), 2);
    EXPECT_EQ(righe("A001", "D"), 0);
    EXPECT_TRUE(EsisteTraceLog(marca));

    ASSERT_TRUE(CancellaTraceLog(marca));
    f->LoadInfo(QStringLiteral("A001"));
    ASSERT_TRUE(seleziona(f->TreeListComuni, 0, QStringLiteral("A001")));
    dialogs().expectButton(QStringLiteral("Procedere con l'operazione?"), mrYes);
    ASSERT_TRUE(f->EliminaComune());
    EXPECT_EQ(righe("A001", "A"), 0);
    EXPECT_TRUE(EsisteTraceLog(marca));
}

// A rate changed by hand is stored and listed; with the municipality locked
// against the service, an update leaves it as the office set it.
TEST_P(FormAliquote, AManualChangeIsKeptAndShown)
{
    caricaDalServizio();
    auto f = apri(QStringLiteral("A001"));
    ASSERT_TRUE(seleziona(f->TreeListAliquote, 0, QStringLiteral("1")));
    f->FocusPanelAliquota();
    EXPECT_EQ(f->EditAliquota->text(), QStringLiteral("1,06"));
    f->EditAliquota->setText(QStringLiteral("1,2"));
    ASSERT_TRUE(f->SalvaAliquota());
    EXPECT_EQ(valore("A001", "A", "a_aliquota", "a_codaliq = 1"), QStringLiteral("1,2"));
    EXPECT_EQ(righe("A001", "A"), 3);
    ASSERT_TRUE(seleziona(f->TreeListAliquote, 0, QStringLiteral("1")));
    EXPECT_EQ(f->TreeListAliquote->currentItem()->text(2), QStringLiteral("1,2"));

    f->MostraPagina(TAliquoteImuForm::pgComune);
    f->FocusPanelComune();
    f->CheckBloccato->setChecked(true);
    ASSERT_TRUE(f->SalvaComune());
    dialogs().expect(QStringLiteral("Non sono state trovate variazioni"));
    f->AggiornaSelezionato();
    EXPECT_EQ(richieste.last(), QStringLiteral("A001"));
    EXPECT_EQ(valore("A001", "A", "a_aliquota", "a_codaliq = 1"), QStringLiteral("1,2"));
    ASSERT_TRUE(seleziona(f->TreeListAliquote, 0, QStringLiteral("1")));
    EXPECT_EQ(f->TreeListAliquote->currentItem()->text(2), QStringLiteral("1,2"));
}

// The Ministry's page of the selected municipality, on the site the
// installation names; the reports' folder.
TEST_P(FormAliquote, MinistrysPageAndReportsFolder)
{
    caricaDalServizio();
    auto f = apri(QStringLiteral("A001"));
    aperti.clear();
    f->SitoWebMef();
    TUniTable* t = ApriTabella(QStringLiteral("tbl_impostazioni_2025"), QString(), true, false, true, false);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(ScriviImpostazione(t, aiGlobale, ImpSitoWebMef, QStringLiteral("https://mef.prova/")));
    ChiudiTabella(t);
    f->SitoWebMef();
    f->ApriCartella();
    const QString pagina = QStringLiteral("/finanze2/dipartimentopolitichefiscali/fiscalitalocale/IUC_newDF/sceltaanno.htm?cc=A001");
    EXPECT_EQ(aperti, (QStringList{QStringLiteral("https://www1.finanze.gov.it") + pagina, QStringLiteral("https://mef.prova") + pagina,
                                   QDir(PrgConf.Dirs.DocumentiImmobili).absolutePath()}));
}

TEST_P(FormAliquote, TheCodeIsChosenNotTypedAndAMissingTableIsSaid)
{
    auto f = apri();
    const auto premi = [&](QLineEdit* e, Qt::Key k, const QString& t) {
        QKeyEvent ev(QEvent::KeyPress, k, Qt::NoModifier, t);
        QApplication::sendEvent(e, &ev);
    };
    premi(f->EditCodice, Qt::Key_A, QStringLiteral("A"));
    premi(f->EditCodice, Qt::Key_1, QStringLiteral("1"));
    EXPECT_EQ(f->EditCodice->text(), QString());
    // the lookup fills code, name and province from the municipality list
    QTimer::singleShot(0, [] {
        if (auto* g = qobject_cast<TDBGridForm*>(QApplication::activeModalWidget())) {
            g->LocateValue(QStringLiteral("key1"), QStringLiteral("B002"));
            g->accept();
        }
    });
    f->SelezioneComune();
    EXPECT_EQ(f->EditCodice->text(), QStringLiteral("B002"));
    EXPECT_EQ(f->EditComune->text(), QStringLiteral("BORGIA"));
    EXPECT_EQ(f->EditProvincia->text(), QStringLiteral("CZ"));
    premi(f->EditMinimo, Qt::Key_A, QStringLiteral("a"));
    premi(f->EditMinimo, Qt::Key_1, QStringLiteral("1"));
    premi(f->EditMinimo, Qt::Key_Comma, QStringLiteral(","));
    EXPECT_EQ(f->EditMinimo->text(), QStringLiteral("1,"));
    EXPECT_EQ(NormalizzaNumero(QStringLiteral(" 1.234,5 euro")), QStringLiteral("1234,5"));
    EXPECT_EQ(NormalizzaNumero(QStringLiteral("abc")), QStringLiteral("0"));
    f.reset();
    ASSERT_TRUE(EliminaTabella(NomeTabellaAliquoteImu));
    dialogs().expect(QStringLiteral("Tabella non trovata: ici_2025_aliquote_imu"));
    OpenAliquoteImuForm(QString());
}

// "Terreni" and "Fabbricati" list the shipped tables' elements of the
// selected municipality, and of the selected rate, under the municipality's
// name and province.
TEST_P(FormAliquote, TheSearchInThePropertiesListsTheElementsOfTheMunicipalityAndRate)
{
    caricaDalServizio();
    exec("insert into " + kTerreni + " (key1, key2, codicecomu, a_codaliq, a_subaliq, comuneloc_) values "
         "(\"RSSMRA80A01H501U\", 3, \"A001\", \"1\", \"\", \"ABANO TERME\"), "
         "(\"01234567890\", 1, \"A001\", \"9\", \"\", \"ABANO TERME\")");
    exec("insert into " + kFabbricati + " (key1, key2, codicecomu, codaliq, subaliq, indirizzo) values "
         "(\"01234567890\", 2, \"A001\", \"5\", \"001\", \"VIA ROMA 1\")");
    auto f = apri(QStringLiteral("A001"));
    struct Caso {
        TAliquoteImuForm::TPagina Pagina;
        const char* Aliquota;  // the rate selected on the rates page
        bool Fabbricati;
        QStringList Elementi;  // key1/key2 of the rows listed
        const char* SottoIntestazione;
    };
    const Caso casi[] = {
        {TAliquoteImuForm::pgComune, nullptr, false, {"01234567890/1", "RSSMRA80A01H501U/3"}, ""},
        {TAliquoteImuForm::pgComune, nullptr, true, {"01234567890/2"}, ""},
        {TAliquoteImuForm::pgAliquota, "1", false, {"RSSMRA80A01H501U/3"}, "Codice aliquota: 1 - Sub codice aliquota: "},
        {TAliquoteImuForm::pgAliquota, "5", true, {"01234567890/2"}, "Codice aliquota: 5 - Sub codice aliquota: 001"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.Aliquota ? c.Aliquota : "comune") + (c.Fabbricati ? " fabbricati" : " terreni"));
        f->MostraPagina(c.Pagina);
        if (c.Aliquota) {
            ASSERT_TRUE(seleziona(f->TreeListAliquote, 0, QLatin1String(c.Aliquota)));
        } else {
            ASSERT_TRUE(seleziona(f->TreeListComuni, 0, QStringLiteral("A001")));
        }
        // What the window showed, read while it is open; a window that did
        // not open leaves the timer nothing to read.
        auto visto = std::make_shared<std::pair<QStringList, QStringList>>();
        QTimer::singleShot(0, [visto] {
            auto* g = qobject_cast<TDBGridForm*>(QApplication::activeModalWidget());
            if (!g)
                return;
            visto->first << g->LabelHeader->text() << g->LabelSubHeader->text();
            TDataSet* d = g->DataSet();
            for (d->First(); !d->Eof(); d->Next())
                visto->second << d->FieldByName(QStringLiteral("key1"))->AsString() + QLatin1Char('/')
                                     + d->FieldByName(QStringLiteral("key2"))->AsString();
            g->reject();
        });
        f->TrovaImmobili(c.Fabbricati);
        for (const qrv::DialogRequest& d : dialogs().unexpected())
            ADD_FAILURE() << (d.text + QLatin1Char(' ') + d.detail.join(QLatin1Char('|'))).toStdString();
        dialogs().reset();
        visto->second.sort();
        EXPECT_EQ(visto->first, (QStringList{QStringLiteral("Comune: A001 - ABANO TERME - PD"), QLatin1String(c.SottoIntestazione)}));
        EXPECT_EQ(visto->second, c.Elementi);
    }
}

QRV_DB_SUITE(FormAliquote);

} // namespace
