// The settings dialog: a change of each scope saved by "Salva ed esci" is
// what the next start reads; closing in any other way changes neither the
// store nor the record; the command value opens its page; the backup on
// demand and the restore; the disclaimer and the notes windows.
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "database/backup.h"
#include "database/dataapi.h"
#include "database/locks.h"
#include "database/systables.h"
#include "database/systables_impostazioni.h"
#include "framework/dbparams.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "framework/settings.h"
#include "mainwindow/configform.h"
#include "mainwindow/finestraprincipale.h"
#include "mainwindow/responsabilitaform.h"
#include "mainwindow/strumenti.h"
#include "mainwindow/suggform.h"
#include "platform/dialogs.h"
#include "tests/support/db/testdb.h"
#include "tests/support/tastiera.h"

namespace {

using namespace qrvtest;
using qrv::DialogService;

// Tests queue the dialogs they expect, with the answer to give, on this one shared instance before
// the call that opens them. The queue outlives a test, so TearDown checks that nothing is left in
// it.
DialogService& dialoghi() { return DialogService::instance(); }

// Every stored row of the settings table, in one text.
QString righeTabella()
{
    QStringList out;
    // The fixed sort order lets two snapshots be compared as plain text: without it the same rows
    // could come back in another order and look like a change.
    TUniQuery* q = EseguiQuery(QStringLiteral("select key1, applicazione, utente, identificativo, valore "
                                              "from tbl_impostazioni_2025 order by key1, utente, identificativo"));
    // A failed query gives a text of its own, because an empty string already means a table
    // without rows.
    if (!q)
        return QStringLiteral("<query failed>");
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList campi;
        for (const char* c : {"key1", "applicazione", "utente", "identificativo", "valore"})
            campi << q->FieldByName(QString::fromLatin1(c))->AsString();
        out << campi.join('|');
    }
    ChiudiQuery(q);
    return out.join('\n');
}

// The record's settings as stored, and the two options of the run.
QString statoRecord()
{
    QStringList out;
    // One line for each setting, scope/name=value, so a failed comparison shows which setting
    // moved and in which scope.
    for (const TRigaImpostazione& r : RigheImpostazioni())
        out << NomeAmbitoImpostazione(r.Ambito) + '/' + r.Identificativo + '=' + r.Valore;
    // The two options of the run are added by hand because they are not stored. The two folders
    // are here because the dialog edits them too, and they live in PrgConf.Dirs, outside
    // PrgConf.Impostazioni.
    out << QString::number(PrgConf.Impostazioni.VisualizzaFlagDisabilitaControlli)
        << QString::number(PrgConf.Impostazioni.DisabilitaControlloLimiti) << PrgConf.Dirs.Telematici
        << PrgConf.Dirs.Documenti;
    return out.join('\n');
}

// Runs Azione on the modal window that a call opens, then lets the call end.
template <typename F>
void suFinestraModale(F Azione)
{
    // A zero timer fires only when an event loop runs, here the one inside the modal call, so this
    // must be called before the command that opens the window. Azione has to close the window, or
    // that call does not return. It is copied into the timer, but what it captures by reference
    // must still exist when the timer fires.
    QTimer::singleShot(0, [Azione] {
        QWidget* w = QApplication::activeModalWidget();
        // ASSERT_NE returns from this lambda only: the failure is recorded and the test itself
        // goes on after the modal call.
        ASSERT_NE(w, nullptr);
        Azione(w);
    });
}

// Gives each test a database of the engine under test, a temporary folder tree and a loaded
// settings record. The program keeps its state in globals (PrgConf, StatoImpostazioni, the service
// tables), so SetUp fills them and TearDown empties them again; otherwise one test's settings
// would be seen by the next.
class Impostazioni : public ::testing::TestWithParam<qrv::DbEngine> {
protected:
    void SetUp() override
    {
        QRV_REQUIRE_ENGINE(GetParam());
        db_ = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(db_->ok()) << db_->why().toStdString();
        // The program's own database calls go through this global connection, so it is set before
        // the locks and the settings table, which need it.
        SetUniDB(db_->db());
        AzzeraPrgConf();
        auto& c = PrgConf;
        c.AppInfo.Sigla = QStringLiteral("QRV");
        c.AppInfo.Titolo = QStringLiteral("Società di Capitali - 2025");
        c.AppInfo.UserName = QStringLiteral("mario");
        c.AppInfo.NomeComputer = QStringLiteral("pc1");
        const QString base = cartella_.path() + QLatin1Char('/');
        c.Dirs.App = base + QStringLiteral("App/");
        c.Dirs.Temp = base + QStringLiteral("Temp/");
        c.Dirs.Telematici = base + QStringLiteral("Telematici/");
        c.Dirs.Documenti = base + QStringLiteral("Documenti/");
        // Configs/ is not among the folders created below, and no notes file is written here: the
        // notes test relies on finding none at its first opening.
        c.Suggerimenti.FileName = base + QStringLiteral("Configs/Sugg-2025.txt");
        for (const QString& d : {c.Dirs.App, c.Dirs.Temp, c.Dirs.Telematici, c.Dirs.Documenti})
            QDir().mkpath(d);
        ASSERT_TRUE(InitLocks(db_->name()));
        StatoImpostazioni().Azzera();
        // The order matters: the table must exist before it is read, and the record must be loaded
        // before it is saved. The save leaves the loaded values as stored rows, so the table and
        // the record agree when the test begins.
        ASSERT_TRUE(CreaTabellaImpostazioni());
        ASSERT_TRUE(CaricaImpostazioni());
        ASSERT_TRUE(SalvaImpostazioni());
        InstallaServiziMainWindow();
    }
    void TearDown() override
    {
        // Checked before anything is taken down. A queued dialog still pending means the code took
        // a path that did not show it, which the test's other checks might miss.
        EXPECT_EQ(dialoghi().pendingExpectations(), 0) << "an expected dialog was not shown";
        ServiziStrumenti() = TServiziStrumenti{};
        ServiziMainWindow() = TServiziMainWindow{};
        qrv::services() = qrv::Services();
        StatoImpostazioni().Azzera();
        // TearDown runs even when SetUp stopped early, so db_ may be null or not usable; the locks
        // are released only where SetUp could have taken them. They were opened on this database's
        // name, hence before db_ goes.
        if (db_ && db_->ok())
            DoneLocks();
        db_.reset();
        AzzeraPrgConf();
    }
    // The next start: the record back to nothing, then read from the store.
    void prossimoAvvio()
    {
        // Only the settings part of the record is cleared; PrgConf.Dirs keeps its values. A test
        // about folders has to put the old folder back itself before calling this, or it could not
        // tell a stored value from one still in memory.
        PrgConf.Impostazioni = TPrgConfImpostazioni{};
        StatoImpostazioni().Azzera();
        ASSERT_TRUE(CaricaImpostazioni());
    }
    // A dialog shown and loaded, as the command opens it.
    std::unique_ptr<TConfigForm> apri(int Comando = 0)
    {
        // FComando selects the first page, so it is set before show(). Using show() and not exec()
        // returns at once, which lets the test drive the controls directly.
        auto f = std::make_unique<TConfigForm>();
        f->FComando = Comando;
        f->show();
        return f;
    }

    std::unique_ptr<TestDatabase> db_;
    // Holds the folders that SetUp writes in the record and is deleted with its contents when the
    // fixture is destroyed.
    QTemporaryDir cartella_;
};
QRV_DB_SUITE(Impostazioni);

TEST_P(Impostazioni, SaveAndExitStoresASettingOfEachScopeThatTheNextStartReads)
{
    auto f = apri();
    EXPECT_TRUE(f->CheckControlloTelematico->isChecked());  // the default, as stored
    f->CheckControlloTelematico->setChecked(false);          // globale
    f->SpinGiorniBackup->setValue(30);
    // The boxes count from 0 and the record's slots from 1: box [1] is read back below as
    // PathBackupSupp[2]. The blanks around the path check the trimming, in the box as well as in
    // the store.
    f->EditPathBackupSupp[1]->setText("  /srv/copie  ");
    f->CheckGiorniBackupSupp[1]->setChecked(true);
    f->SpinGiorniBackupSupp[1]->setValue(9);
    // Stored the other way round: choosing only the default database must give
    // BackupDiTuttiIDatabase false.
    f->RadioSoloPredefinito->setChecked(true);
    f->CheckBoldInput->setChecked(true);                     // utente
    f->MemoTestoEMail->setPlainText("Cordiali saluti");
    f->RadioF24Data->setChecked(true);                       // applicazione
    // Kept as day/month/year text: QDate(2026, 3, 31) is read back as "31/03/2026". The radio
    // button above is stored as ConsideraGiorni false.
    f->EditF24Data->setDate(QDate(2026, 3, 31));
    f->CheckF24AbilitaLog->setChecked(true);
    f->CheckChiediConfermaExit->setChecked(true);            // applicazione_utente
    f->CheckDisabilitaControlloLimiti->setChecked(true);     // this run only
    f->ButtonSalvaEdEsci->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->EditPathBackupSupp[1]->text(), "/srv/copie");
    // The save does put this option in the running record. After the restart below it is off
    // again, since no row carries it.
    EXPECT_TRUE(PrgConf.Impostazioni.DisabilitaControlloLimiti);

    prossimoAvvio();
    const auto& imp = PrgConf.Impostazioni;
    EXPECT_FALSE(imp.Globale.ControlloTelematico);
    EXPECT_EQ(imp.Globale.GiorniBackup, 30);
    EXPECT_EQ(imp.Globale.PathBackupSupp[2], "/srv/copie");
    EXPECT_TRUE(imp.Globale.AbilitaGiorniBackupSupp[2]);
    EXPECT_EQ(imp.Globale.GiorniBackupSupp[2], 9);
    EXPECT_FALSE(imp.Globale.BackupDiTuttiIDatabase);
    EXPECT_TRUE(imp.Utente.BoldInput);
    EXPECT_EQ(imp.Utente.TestoEMail, "Cordiali saluti");
    EXPECT_FALSE(imp.Applicazione.F24.ConsideraGiorni);
    EXPECT_EQ(imp.Applicazione.F24.DataDaConsiderare, "31/03/2026");
    EXPECT_TRUE(imp.Applicazione.F24.AbilitaLog);
    EXPECT_TRUE(imp.ApplicazioneUtente.ChiediConfermaExitMaskForm);
    // The options of the run are never stored.
    EXPECT_FALSE(imp.DisabilitaControlloLimiti);
    // Each under its own scope's row.
    EXPECT_EQ(scalarOf("select valore from tbl_impostazioni_2025 where key1 = \"utente\" and utente = \"mario\" "
                       "and identificativo = \"BoldInput\"").toString(), "True");
    // This scope's row is found by user and application together, while the user's row above is
    // looked up without the application. A checked box is stored as the text "True".
    EXPECT_EQ(scalarOf("select valore from tbl_impostazioni_2025 where key1 = \"applicazione_utente\" and utente = \"mario\" "
                       "and applicazione = \"QRV\" and identificativo = \"ChiediConfermaExitMaskForm\"").toString(), "True");
}

TEST_P(Impostazioni, ClosingWithoutSavingChangesNeitherTheStoreNorTheRecord)
{
    // Both snapshots are taken before any dialog opens, and both rounds compare with them, so a
    // change leaked by the first round would still show in the second.
    const QString tabella = righeTabella();
    const QString record = statoRecord();
    // Round 0 leaves through reject(), round 1 through close(), as the title bar's button does.
    // They enter the dialog by different calls, so each one is tried.
    for (int modo = 0; modo < 2; ++modo) {
        SCOPED_TRACE(modo == 0 ? "reject" : "window button");
        auto f = apri();
        f->CheckControlloTelematico->setChecked(false);
        f->CheckVisualizzaFlag->setChecked(true);
        f->EditPathBackupSupp[0]->setText("/srv/altro");
        f->RadioSoloPredefinito->setChecked(true);
        f->CheckPrintScreen->setChecked(false);
        f->RadioF24Data->setChecked(true);  // the days/date choice too
        f->CheckF24DisabilitaINPS->setChecked(true);
        f->CheckChiediConfermaExit->setChecked(true);
        // The folder is edited as plain text, without the chooser; statoRecord() includes
        // Dirs.Documenti, so an early write to it would be noticed.
        f->EditPathDocumenti->setText(cartella_.path() + "/Altrove/");
        if (modo == 0)
            f->reject();
        else
            f->close();
        EXPECT_NE(f->result(), QDialog::Accepted);
        EXPECT_EQ(statoRecord(), record);
        EXPECT_EQ(righeTabella(), tabella);
    }
    // Reading the store again shows that the next start also gets the old values, not only the
    // running record.
    prossimoAvvio();
    EXPECT_EQ(statoRecord(), record);
}

TEST_P(Impostazioni, FoldersAndConnectionParametersTakeEffectOnlyWhenConfirmed)
{
    const QString prima = PrgConf.Dirs.Telematici;
    const QString altra = cartella_.path() + "/Invii/";
    ASSERT_TRUE(QDir().mkpath(altra));
    // Queues the folder chooser's answer: OK with this folder as its value. It must run before
    // ModificaPercorso(), which opens the chooser.
    auto scegli = [](const QString& cartella) {
        qrv::DialogAnswer a = DialogService::okAnswer();
        a.value = cartella;
        dialoghi().expect("Selezione directory", a);
    };
    {
        auto f = apri();
        scegli(prima);  // the folder already set: nothing changes
        f->ModificaPercorso(f->EditPathTelematici);
        EXPECT_EQ(f->EditPathTelematici->text(), prima);
        scegli(altra);
        f->ModificaPercorso(f->EditPathTelematici);
        EXPECT_EQ(f->EditPathTelematici->text(), altra);
        EXPECT_EQ(PrgConf.Dirs.Telematici, prima);  // not before the save
        f->ButtonSalvaEdEsci->click();
        EXPECT_EQ(PrgConf.Dirs.Telematici, altra);
    }
    // The save has just set this to the new folder. With the old one put back, the check after the
    // restart can pass only if the new folder came from the store.
    PrgConf.Dirs.Telematici = prima;
    prossimoAvvio();
    EXPECT_EQ(PrgConf.Dirs.Telematici, altra);

    // The connection parameters: stored for the next start when the login
    // confirms them; the running connection keeps its own.
    const QString configs = cartella_.path() + "/Configs/";
    ASSERT_TRUE(QDir().mkpath(configs));
    // Set after prossimoAvvio(), which clears the whole of PrgConf.Impostazioni and would wipe
    // this file name.
    PrgConf.Impostazioni.NomeFileSuDisco = configs + "Impostazioni_2025.txt";
    PrgConf.DBParams.Engine = dePostgreSQL;
    PrgConf.DBParams.Server = "vecchio";
    PrgConf.DBParams.Database = "Fiscali";
    auto f = apri();
    struct Login {
        bool conferma;
        const char* server;
        const char* letto;
    };
    // Two logins in turn. The refused one changes its parameters to "rifiutato", yet the file must
    // still say "vecchio"; the confirmed one must leave "nuovo" in the file. In both, the running
    // parameters stay "vecchio".
    for (const Login& l : {Login{false, "rifiutato", "vecchio"}, Login{true, "nuovo", "nuovo"}}) {
        SCOPED_TRACE(l.server);
        // Writes the starting file once, in the refused round, so that there is something to read
        // back. The confirmed round then has to replace that content.
        if (l.conferma == false)
            ASSERT_TRUE(SalvaParametriDatabase(PrgConf.DBParams));
        // Stands in for the login window. The case is captured by copy because the function stays
        // in the global services after this round ends. Its first check shows that the login
        // starts from the running parameters in both rounds.
        qrv::services().EseguiLoginSQLForm = [l](TDBParams& p) {
            EXPECT_EQ(p.Server, "vecchio");
            p.Server = l.server;
            return l.conferma;
        };
        // Only a confirmed change asks the user to leave and re-enter the program, so the notice
        // is queued for that round alone.
        if (l.conferma)
            dialoghi().expect("Per rendere effettive le impostazioni, è necessario uscire e rientrare nel programma");
        f->ModificaConnessione();
        EXPECT_EQ(PrgConf.DBParams.Server, "vecchio");
        TDBParams letti;
        // Read into a separate object, so that the check sees the file and leaves the running
        // parameters alone.
        ASSERT_TRUE(CaricaParametriDatabase(letti));
        EXPECT_EQ(letti.Server, l.letto);
    }
}

TEST_P(Impostazioni, WithoutTheSettingsTableNothingIsSavedAndTheDialogStaysOpen)
{
    auto f = apri();
    const QString record = statoRecord();
    // Flips the current value instead of setting a fixed one, so there is a real change to save
    // whatever the default is.
    f->CheckBoldInput->setChecked(!PrgConf.Impostazioni.Utente.BoldInput);
    // Dropped only after the dialog has opened and loaded, so it is the save that meets the
    // missing table.
    ASSERT_TRUE(EseguiSQL("drop table tbl_impostazioni_2025"));
    dialoghi().expect("File tabella: tbl_impostazioni_2025 non trovato");
    f->ButtonSalvaEdEsci->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(statoRecord(), record);
    EXPECT_NE(f->CheckBoldInput->isChecked(), PrgConf.Impostazioni.Utente.BoldInput);  // the edit is still there
}

TEST_P(Impostazioni, TheSettingsCommandOpensItsPageAndEachViewShowsItsOwn)
{
    // The command of the tools ribbon, with its value.
    struct Caso {
        int comando;
        const char* pagina;
    };
    // The command's value picks the page inside the same view: 0 opens the general page, 1 the
    // backup page. The heading and the pressed button are the same for both.
    for (const Caso& c : {Caso{0, "TabGenerale"}, Caso{1, "TabBackup"}}) {
        SCOPED_TRACE(c.comando);
        // Set inside the window's action. Without it a command that opened nothing, or another
        // window, could go by with the page checks not run.
        bool visto = false;
        suFinestraModale([&](QWidget* w) {
            auto* f = dynamic_cast<TConfigForm*>(w);
            ASSERT_NE(f, nullptr);
            visto = true;
            EXPECT_EQ(f->windowTitle(), "Impostazioni");
            EXPECT_TRUE(f->ButtonGenerale->isChecked());
            EXPECT_EQ(f->PageControlImpostazioni->currentWidget()->objectName(), c.pagina);
            EXPECT_EQ(f->LabelHeader->text(), "Impostazioni valide per tutte le applicazioni e per tutti gli utenti");
            f->reject();
        });
        EseguiComandoFramework(50004, c.comando);
        EXPECT_TRUE(visto);
    }

    struct Vista {
        const char* sigla;
        void (TConfigForm::*mostra)();
        const char* intestazione;
        QStringList pagine;
        const char* attiva;
    };
    const Vista viste[] = {
        {"QRV", &TConfigForm::VisualizzaGenerale, "Impostazioni valide per tutte le applicazioni e per tutti gli utenti",
         {"Generale", "Backup/Restore", "Connessione database"}, "TabGenerale"},
        {"QRV", &TConfigForm::VisualizzaUtente, "Impostazioni valide per l'utente (mario)", {"Utente"}, "TabUtente"},
        {"F24", &TConfigForm::VisualizzaApplicazione, "Impostazioni valide per l'applicazione (Società di Capitali - 2025)",
         {"F24"}, "TabF24"},
        {"QRV", &TConfigForm::VisualizzaApplicazioneUtente,
         "Impostazioni valide per l'applicazione e l'utente (Società di Capitali - 2025 * mario)",
         {"Applicazione - Utente"}, "TabApplicazioneUtente"},
    };
    auto f = apri();
    for (const Vista& v : viste) {
        SCOPED_TRACE(v.intestazione);
        // The code goes in before the view is called, because the application's view has its F24
        // page only under that code. The title stays as SetUp left it, which is why the F24 row's
        // heading still names the other one.
        PrgConf.AppInfo.Sigla = v.sigla;
        (f.get()->*v.mostra)();
        EXPECT_EQ(f->LabelHeader->text(), v.intestazione);
        QStringList visibili;
        // count() includes the hidden tabs, so visibility is asked tab by tab. The order is
        // compared as well as the names.
        for (int i = 0; i < f->PageControlImpostazioni->count(); ++i)
            if (f->PageControlImpostazioni->isTabVisible(i))
                visibili << f->PageControlImpostazioni->tabText(i);
        EXPECT_EQ(visibili, v.pagine);
        EXPECT_EQ(f->PageControlImpostazioni->currentWidget()->objectName(), v.attiva);
        // A checked button adds 1, so the sum is 1 only when exactly one of the four view buttons
        // is down.
        int premuti = 0;
        for (QToolButton* b : {f->ButtonGenerale, f->ButtonUtente, f->ButtonApplicazione, f->ButtonApplicazioneUtente})
            premuti += b->isChecked();
        EXPECT_EQ(premuti, 1);
    }
}

// The dialog offers nothing that would do nothing on this system: no button
// for a Windows policy, no empty page, and the application's scope only where
// it has settings (F24's).
TEST_P(Impostazioni, NoEmptyPageAndNoWindowsButton)
{
    for (const char* sigla : {"QRV", "F24"}) {
        SCOPED_TRACE(sigla);
        // Set before the dialog is opened, because the test is about what the dialog offers from
        // the start. A new dialog is built for each code.
        PrgConf.AppInfo.Sigla = sigla;
        auto f = apri();
        EXPECT_EQ(f->ButtonApplicazione->isVisible(), QString(sigla) == "F24");
        // Goes through the hidden tabs too: a page with no child widgets fails even if the current
        // view does not show it.
        for (int i = 0; i < f->PageControlImpostazioni->count(); ++i) {
            QWidget* p = f->PageControlImpostazioni->widget(i);
            EXPECT_FALSE(p->children().isEmpty()) << f->PageControlImpostazioni->tabText(i).toStdString();
        }
        for (const QPushButton* b : f->findChildren<QPushButton*>())
            EXPECT_FALSE(b->text().contains("Windows")) << b->text().toStdString();
    }
    PrgConf.AppInfo.Sigla = "QRV";
}

// Ctrl+Tab and Ctrl+Shift+Tab go round the pages of the view on screen and
// never bring up a page of another view, nor "Gestione accounts", which no
// view shows: such a page is not in the page control at all.
TEST_P(Impostazioni, TheKeysOfThePageControlReachOnlyThePagesOfTheView)
{
    struct Vista {
        const char* sigla;
        void (TConfigForm::*mostra)();
        QStringList pagine;
    };
    const Vista viste[] = {
        {"QRV", &TConfigForm::VisualizzaGenerale, {"Generale", "Backup/Restore", "Connessione database"}},
        {"QRV", &TConfigForm::VisualizzaUtente, {"Utente"}},
        // The application's own view has a page only where the application
        // has settings of its own (F24's); elsewhere its button is not shown.
        {"F24", &TConfigForm::VisualizzaApplicazione, {"F24"}},
        {"QRV", &TConfigForm::VisualizzaApplicazioneUtente, {"Applicazione - Utente"}},
    };
    auto f = apri();
    QTabWidget* t = f->PageControlImpostazioni;
    for (const Vista& v : viste) {
        SCOPED_TRACE(v.pagine.join('+').toStdString());
        PrgConf.AppInfo.Sigla = v.sigla;
        (f.get()->*v.mostra)();
        // Ctrl+Shift+Tab comes as Backtab with both modifiers.
        const std::pair<int, Qt::KeyboardModifiers> tasti[] = {{Qt::Key_Tab, Qt::ControlModifier},
                                                               {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}};
        for (const auto& [tasto, modificatori] : tasti) {
            QStringList raggiunte;
            // Sixteen presses go round the largest view, three pages, five times and one more, so
            // the wrap from last to first is crossed in each direction. A view with one page must
            // stay on it throughout.
            for (int i = 0; i < 2 * 8; ++i) {
                // The key goes to the page on screen, asked for again at each press because the
                // one before may have changed it.
                premiSu(t->currentWidget(), tasto, modificatori);
                QWidget* attiva = t->currentWidget();
                ASSERT_NE(attiva, nullptr);
                ASSERT_TRUE(attiva->isVisibleTo(f.get()));
                const QString titolo = t->tabText(t->currentIndex());
                if (!raggiunte.contains(titolo))
                    raggiunte << titolo;
            }
            // The two keys meet the pages in opposite order, so both lists are sorted and compared
            // as sets.
            raggiunte.sort();
            QStringList attese = v.pagine;
            attese.sort();
            EXPECT_EQ(raggiunte, attese);
        }
    }
    // No page of the dialog, shown or kept aside, is the accounts' one.
    for (const QWidget* w : f->findChildren<QWidget*>())
        EXPECT_NE(w->windowTitle(), "Gestione accounts");
    for (const QPushButton* b : f->findChildren<QPushButton*>())
        EXPECT_NE(b->text(), "Accounts");
}

TEST_P(Impostazioni, TheBackupPageFollowsItsSwitchesAndTheConnection)
{
    // Set before the dialog opens, since the controls take their state from the record at loading.
    // Slot 3 of the record is box [2] on the page.
    PrgConf.Impostazioni.SuDisco.EseguiBackup = false;
    PrgConf.Impostazioni.Globale.AbilitaGiorniBackupSupp[3] = true;
    auto f = apri(1);
    EXPECT_FALSE(f->CheckBackupGiornaliero->isEnabled());
    EXPECT_FALSE(f->SpinGiorniBackup->isEnabled());
    EXPECT_FALSE(f->CheckBackupUscita->isEnabled());
    // The supplementary counters do not follow the main backup switch but their own check box: [0]
    // is off, while [2] is on although the main backup is disabled.
    EXPECT_FALSE(f->SpinGiorniBackupSupp[0]->isEnabled());
    EXPECT_TRUE(f->SpinGiorniBackupSupp[2]->isEnabled());
    // Ticking the box must enable its counter at once, without saving or reopening.
    f->CheckGiorniBackupSupp[0]->setChecked(true);
    EXPECT_TRUE(f->SpinGiorniBackupSupp[0]->isEnabled());
    EXPECT_EQ(f->RadioSoloPredefinito->text(), "Solo database predefinito (" + db_->name() + " - QBL_2025)");
    EXPECT_EQ(f->LabelDatabase->text(), "Nome database: " + db_->name());
    // The slash after the colon shows that the default folder is given as a full path.
    EXPECT_TRUE(f->LabelPercorsoBackup->text().startsWith("Percorso di backup predefinito : /"));
    // The F24 limit: days or a date, never both.
    f->RadioF24Data->setChecked(true);
    EXPECT_FALSE(f->SpinF24Giorni->isEnabled());
    EXPECT_TRUE(f->EditF24Data->isEnabled());
}

TEST_P(Impostazioni, BackupNowUsesTheOptionsOnScreenForThatRunOnly)
{
    const QString extra = cartella_.path() + "/Supplementare/";
    auto f = apri(1);
    // The blanks must be trimmed for this run as well, or the copy would not land in the folder
    // searched below.
    f->EditPathBackupSupp[0]->setText(" " + extra + " ");
    f->RadioSoloPredefinito->setChecked(true);
    // Taken after the edits and before the backup: what is on screen is used for the run but must
    // not be moved into the record.
    const QString record = statoRecord();
    dialoghi().expect("Backup eseguito");
    f->EseguiBackupOra();
    EXPECT_EQ(statoRecord(), record);
    // The first star leaves room for text between the prefix and the database name, as in
    // backup_mirtano_fiscali_20250101.bak. Exactly one copy must be there.
    const QStringList copie = QDir(extra).entryList({"backup_*" + db_->name().toLower() + "_*.bak"}, QDir::Files);
    EXPECT_EQ(copie.size(), 1) << copie.join(' ').toStdString();
}

// A relative supplementary folder would land wherever the program was started:
// saving and backing up now both refuse it, naming the box, and nothing is
// stored or written there.
TEST_P(Impostazioni, ARelativeSupplementaryBackupFolderIsRefused)
{
    // The database name keeps the folder apart from other runs in the same working directory.
    // Removing a leftover empty one first gives the existence check below its meaning.
    const QString relativa = "copie_" + db_->name();
    QDir().rmpath(relativa);
    auto f = apri(1);
    f->EditPathBackupSupp[1]->setText(relativa);
    const QString record = statoRecord();
    for (bool salva : {true, false}) {
        SCOPED_TRACE(salva);
        // The message numbers the boxes from 1, so box [1] is "Percorso 2".
        dialoghi().expect("Percorso 2: \"" + relativa + "\" non è un percorso completo.");
        if (salva)
            f->ButtonSalvaEdEsci->click();
        else
            f->EseguiBackupOra();
        // Checked in each round, so that a dialog missed while saving cannot be made up for by the
        // one of the backup.
        EXPECT_EQ(dialoghi().pendingExpectations(), 0);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(statoRecord(), record);
        EXPECT_FALSE(QFileInfo::exists(relativa));
    }
}

TEST_P(Impostazioni, RestoreChecksTheFileNameAsksAndReplacesTheDatabase)
{
    // The row count tells which state the database is in: 1 when the backup is made, 2 after the
    // later insert. A restore must therefore bring it from 2 back to 1.
    ASSERT_TRUE(EseguiSQL("create table prova_restore (n integer)"));
    ASSERT_TRUE(EseguiSQL("insert into prova_restore (n) values (1)"));
    const QString cartella = GetDirectoryBackup();
    ASSERT_FALSE(cartella.isEmpty());
    const QString file = cartella + "backup_" + db_->name() + "_20250101.bak";
    ASSERT_TRUE(BackupDatabase(db_->name(), file, "prova", "prova", true));
    ASSERT_TRUE(EseguiSQL("insert into prova_restore (n) values (2)"));
    // The same content as the good backup under another name, so only the name can be the reason
    // for the refusal.
    const QString estraneo = cartella_.path() + "/altro.bak";
    ASSERT_TRUE(QFile::copy(file, estraneo));
    auto f = apri(1);
    auto scegli = [](const QString& nome) {
        qrv::DialogAnswer a = DialogService::okAnswer();
        a.value = nome;
        dialoghi().expect("selezione file di backup", a);
    };

    // A file not named after the database is refused before any question.
    scegli(estraneo);
    dialoghi().expect("Nome file di backup non valido.");
    f->RestoreDatabase();
    // The last dialog shown must give the full path of the rejected file, and only once.
    EXPECT_EQ(dialoghi().shown().back().text.count("Nome file di backup: " + estraneo), 1);
    // "No" to the warning ends it.
    scegli(file);
    dialoghi().expectButton("verranno sostituiti con i dati presenti nel file di backup", mrNo);
    f->RestoreDatabase();
    // Still 2: the later row is there, so answering no left the database alone.
    EXPECT_EQ(scalarOf("select count(*) from prova_restore").toInt(), 2);
    // Yes, no backup first: the database is the backup's.
    scegli(file);
    // The three dialogs of a complete restore: the confirmation, the offer of a backup first,
    // declined here, and the final notice.
    dialoghi().expectButton("Procedere con il ripristino del database?", mrYes);
    dialoghi().expectButton("Effettuare un backup del database (" + db_->name() + ") prima di procedere?", mrNo);
    dialoghi().expect("Restore del database (" + db_->name() + ") effettuato.");
    f->RestoreDatabase();
    EXPECT_EQ(dialoghi().pendingExpectations(), 0);
    // Back to 1: the row added after the backup is gone, and the program's connection can be used
    // again after the restore.
    EXPECT_EQ(scalarOf("select count(*) from prova_restore").toInt(), 1);
}

TEST_P(Impostazioni, TheDisclaimerAndTheNotesWindows)
{
    // The disclaimer: read-only from the menu, with its choice when asked.
    struct Caso {
        bool scelta;
        const char* premi;
        bool atteso;
    };
    // The first case comes from the menu command, which returns no choice, so its atteso is not
    // compared. The other two check that the answer clicked is the value returned.
    for (const Caso& c : {Caso{false, "Chiudi", false}, Caso{true, "&Accetto", true}, Caso{true, "&Non accetto", false}}) {
        SCOPED_TRACE(c.premi);
        suFinestraModale([c](QWidget* w) {
            auto* f = dynamic_cast<TResponsabilitaForm*>(w);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->windowTitle(), "Responsabilità");
            EXPECT_TRUE(f->LabelTesto->text().contains("non garantiscono che il programma soddisfi le esigenze"));
            EXPECT_TRUE(f->LabelTesto->text().contains("danni diretti o indiretti"));
            EXPECT_EQ(f->RadioButtonAccetto->isVisible(), c.scelta);
            EXPECT_EQ(f->RadioButtonNonAccetto->isVisible(), c.scelta);
            // Looked up through the base class of Qt's buttons, so the kind of control does not
            // matter. The text is compared as set, with its "&" shortcut mark. The click must also
            // close the window, or the call below would not return.
            for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
                if (b->text() == c.premi)
                    b->click();
        });
        if (c.scelta)
            EXPECT_EQ(CreaResponsabilitaForm(true), c.atteso);
        else
            EseguiComandoFramework(50012, 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_FALSE(AggiornaInfoPC());

    // The notes: a change shows "Modificato", "Salva" writes the shared file.
    {
        TSuggForm n;
        n.show();
        EXPECT_TRUE(n.cxMemo1->toPlainText().isEmpty());  // no file yet
        n.cxMemo1->setPlainText("prima riga\nseconda riga");
        EXPECT_EQ(n.PannelloStato->text(), "Modificato");
        n.ButtonSalva->click();
        EXPECT_TRUE(n.PannelloStato->text().isEmpty());
        EXPECT_FALSE(n.Modificato);
        n.reject();  // nothing to ask
        EXPECT_FALSE(n.isVisible());
    }
    QFile file(PrgConf.Suggerimenti.FileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The text typed has no final line break; the file gets one.
    EXPECT_EQ(file.readAll(), "prima riga\nseconda riga\n");
    file.close();

    // Closing after a change asks: "&Annulla" keeps the window, "&No" drops the change, "&Si" saves it.
    struct Chiusura {
        int risposta;
        bool aperta;
        const char* nelFile;
    };
    // The order of the cases matters. Cancel and no leave the file as it was, so the next window
    // still loads the two lines checked at its opening; yes rewrites the file as "nuovo" and has
    // to come last.
    for (const Chiusura& c : {Chiusura{mrCancel, true, "prima riga\nseconda riga\n"},
                              Chiusura{mrNo, false, "prima riga\nseconda riga\n"}, Chiusura{mrYes, false, "nuovo\n"}}) {
        SCOPED_TRACE(c.risposta);
        TSuggForm n;
        n.show();
        EXPECT_EQ(n.cxMemo1->toPlainText(), "prima riga\nseconda riga\n");
        EXPECT_TRUE(n.PannelloStato->text().isEmpty());
        n.cxMemo1->setPlainText("nuovo");
        // Queued before reject(), which asks the question and acts on the answer before it
        // returns.
        dialoghi().expectButton("Salvare i cambiamenti correnti?", c.risposta);
        n.reject();
        EXPECT_EQ(n.isVisible(), c.aperta);
        EXPECT_EQ(n.cxMemo1->toPlainText(), "nuovo");
        QFile f(PrgConf.Suggerimenti.FileName);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.nelFile);
        // After a cancel the window is still open with its change. Clearing the flag lets the
        // second reject() close it without asking again, as no further answer is queued.
        if (c.aperta) {
            n.Modificato = false;
            n.reject();
        }
    }
}

// A plain test without the fixture: these functions work on their arguments alone, so it needs no
// database and runs once, not once for each engine.
TEST(ImpostazioniRegole, TheBackupFileNameAndTheOtherConnections)
{
    struct Nome {
        const char* file;
        const char* istanza;
        bool valido;
    };
    // The database is "Fiscali" throughout. Upper and lower case count as equal, and the name may
    // stand anywhere in the path. When an instance is given its name must be there too: with
    // MIRTANO, backup_mirtano_fiscali_20250101.bak is accepted and backup_fiscali_20250101.bak is
    // not.
    for (const Nome& n : {Nome{"/dati/Backup/backup_fiscali_20250101.bak", "", true},
                          Nome{"/dati/Backup/BACKUP_FISCALI_20250101.BAK", "", true},
                          Nome{"/dati/Backup/backup_altro_20250101.bak", "", false},
                          Nome{"/dati/fiscali/copia.bak", "", true},  // the folder counts too
                          Nome{"/dati/Backup/backup_mirtano_fiscali_20250101.bak", "MIRTANO", true},
                          Nome{"/dati/Backup/backup_fiscali_20250101.bak", "MIRTANO", false}}) {
        SCOPED_TRACE(n.file);
        EXPECT_EQ(NomeFileBackupValido(n.file, "Fiscali", n.istanza), n.valido);
    }
    EXPECT_FALSE(NomeFileBackupValido("/dati/x.bak", "", ""));

    const TListaUtentiConnessi io{{"pc1", "QRV", "1", "mario"}};
    EXPECT_TRUE(AltreConnessioni(io, "pc1", {"QRV"}).isEmpty());
    // The first entry is the caller's own, recognised although "PC1" and "qrv" differ in case from
    // the arguments. The second runs the same application on another computer and so remains. Each
    // one left is given as "computer * application".
    const TListaUtentiConnessi tre{{"PC1", "qrv", "1", "mario"}, {"pc2", "QRV", "2", "luigi"}, {"pc3", "F24", "3", "anna"}};
    EXPECT_EQ(AltreConnessioni(tre, "pc1", {"QRV"}), (QStringList{"pc2 * QRV", "pc3 * F24"}));
}

} // namespace
