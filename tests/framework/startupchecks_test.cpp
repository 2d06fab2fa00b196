#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QCursor>
#include <QScreen>
#include <QImage>
#include <QPixmap>

#include "framework/services.h"
#include "framework/splash.h"
#include "framework/startupchecks.h"
#include "framework/waitform.h"
#include "helpers.h"

using namespace qrv;

namespace {
struct ConServizi : StatoPulito {
    ConServizi()
    {
        services() = Services{};
        ApplicazioneInizializzata = true;
    }
    ~ConServizi() { services() = Services{}; }
};
} // namespace

TEST(Controlli, OldOperatingSystemsAreRefused)
{
    ConServizi s;
    PrgConf.AppInfo.WinWinVerStr = "Windows 98";
    for (int v : {wvUnknown, wvWin2000, wvWin10})
        EXPECT_TRUE((PrgConf.AppInfo.WinWinVer = TWinVersion(v), CheckSistemaOperativo())) << v;
    PrgConf.AppInfo.WinWinVer = wvWin98;
    DialogService::instance().expect("su: Windows 98");
    EXPECT_FALSE(CheckSistemaOperativo());
    EXPECT_EQ(ultimoDialogo().text.split("\r\n").size(), 10);
    EXPECT_EQ(ultimoDialogo().instruction, "Attenzione");
    PrgConf.DisableCheckOldOS = true;
    EXPECT_TRUE(CheckSistemaOperativo());
}

TEST(Controlli, ServerCheckOnTheEmbeddedAndOnAServer)
{
    ConServizi s;
    QTemporaryDir dir;
    auto& p = PrgConf.DBParams;
    p.Engine = deSQLite;
    p.CartellaDati = dir.path() + "/dati/";
    p.Database = "Fiscali";
    EXPECT_TRUE(CheckConnessioneAlServer());  // the data folder is created
    EXPECT_TRUE(QFileInfo(p.CartellaDati).isDir());

    // A server that does not answer opens the login; giving up ends the start.
    p.Engine = dePostgreSQL;
    p.Server = "db.studio";
    int login = 0, salvati = 0;
    services().VerificaConnessioneSQLServer = [](const TDBParams& x) { return x.Server == "nuovo"; };
    services().LoginSQLServer = [&login](TDBParams&) { return ++login < 0; };
    services().SalvaParametriDatabase = [&salvati](const TDBParams&) { return ++salvati > 0; };
    // What failed is said first, with the server's own reason.
    p.Porta = 5433;
    p.Username = "studio";
    services().MotivoConnessioneFallita = [] { return QString("FATAL:  password authentication failed for user \"studio\""); };
    DialogService::instance().expect("Impossibile connettersi al server: db.studio:5433\r\nDatabase: Fiscali\r\nUtente: studio\r\n"
                                     "Motivo: FATAL:  password authentication failed for user \"studio\"");
    EXPECT_FALSE(CheckConnessioneAlServer());
    EXPECT_EQ(login, 1);
    EXPECT_EQ(salvati, 0);
    // Without a user to answer, no login is offered.
    DialogService::instance().setMode(DialogMode::NonInteractive);
    EXPECT_FALSE(CheckConnessioneAlServer());
    EXPECT_EQ(login, 1);
    DialogService::instance().setMode(DialogMode::Scripted);

    // The user confirms new parameters: saved.
    services().LoginSQLServer = [](TDBParams& x) {
        x.Server = "nuovo";
        return true;
    };
    DialogService::instance().expect("Impossibile connettersi al server: db.studio:5433");
    EXPECT_TRUE(CheckConnessioneAlServer());
    EXPECT_EQ(salvati, 1);

    // No server stored: one found by the search is used and saved.
    p.Server.clear();
    services().CercaServerDisponibile = [] { return QString("nuovo"); };
    EXPECT_TRUE(CheckConnessioneAlServer());
    EXPECT_EQ(p.Server, "nuovo");
    EXPECT_EQ(salvati, 2);

    // A server engine without any slot never passes.
    services() = Services{};
    p.Server = "db.studio";
    DialogService::instance().expect("Impossibile connettersi al server: db.studio:5433\r\nDatabase: Fiscali\r\nUtente: studio");
    EXPECT_FALSE(CheckConnessioneAlServer());
}

TEST(Controlli, ServerSearchKeepsTheOneStandardInstance)
{
    ConServizi s;
    struct Caso {
        QStringList rete;
        const char* scelto;
    };
    const Caso casi[] = {
        {{}, ""},
        {{"UFFICIO\\SQLEXPRESS", "PC2"}, ""},
        {{"SERVER\\mirtano", "PC2\\SQLEXPRESS"}, "SERVER\\mirtano"},
        {{"SERVER\\MIRTANO", "PC2\\MIRTANO"}, ""},    // two: nobody can tell which
        {{"SERVER\\MIRTANO2", "MIRTANO\\X"}, ""},     // the name must end with it
    };
    for (const Caso& c : casi) {
        const QStringList rete = c.rete;
        services().ElencoServerSQL = [rete] { return rete; };
        EXPECT_EQ(CercaServerDisponibile(), QString(c.scelto)) << c.rete.join(',').toStdString();
    }

    // Two standard instances on the network: no server is chosen and the login opens.
    auto& p = PrgConf.DBParams;
    p.Engine = dePostgreSQL;
    p.Server.clear();
    services().ElencoServerSQL = [] { return QStringList{"A\\MIRTANO", "B\\MIRTANO"}; };
    int login = 0;
    services().LoginSQLServer = [&login](TDBParams&) { return ++login < 0; };
    EXPECT_FALSE(CheckConnessioneAlServer());
    EXPECT_EQ(login, 1);
    EXPECT_TRUE(p.Server.isEmpty());
}

TEST(Controlli, RootBaseAndRootAppAreJoinedAsTheyStand)
{
    ConServizi s;
    QTemporaryDir dir;
    qputenv("QRV_ROOT", (dir.path() + "/Norvestrande/Fiscali").toUtf8());
    PrgConf.AppInfo.RootDrive = "/";
    PrgConf.AppInfo.RootApp = "Fiscali";
    PrgConf.AppInfo.RootBase = "Norvestrande/";
    EXPECT_TRUE(CheckRootBase());
    EXPECT_EQ(GetRootInst(), dir.path().mid(1) + "/");
    PrgConf.AppInfo.RootBase = "norvestrande\\";  // any case, stored with a backslash
    EXPECT_TRUE(CheckRootBase());
    // Without its delimiter the base runs into the application folder's name.
    PrgConf.AppInfo.RootBase = "Norvestrande";
    DialogService::instance().expect("[RootBase] non valida: ");
    EXPECT_FALSE(CheckRootBase());
    EXPECT_EQ(ultimoDialogo().instruction, "Errore");
    EXPECT_TRUE(ultimoDialogo().text.endsWith("\r\nCheckRootBase"));
    // An empty base passes this check; the installation root then cannot be found.
    PrgConf.AppInfo.RootBase.clear();
    EXPECT_TRUE(CheckRootBase());
    EXPECT_THROW(GetRootInst(), std::exception);
    qunsetenv("QRV_ROOT");
}

TEST(Controlli, ExitBackupAndBackupReminder)
{
    ConServizi s;
    std::vector<int> modi;
    int utenti = 1;
    services().EseguiBackupGiornaliero = [&modi](int m) {
        modi.push_back(m);
        return true;
    };
    services().EsisteConnessione = [] { return true; };
    services().GetNumeroUtentiConnessi = [&utenti] { return utenti; };
    EseguiBackupUscita();
    EXPECT_TRUE(modi.empty());  // the setting is off
    PrgConf.Impostazioni.Globale.BackupUscita = true;
    utenti = 2;
    EseguiBackupUscita();
    EXPECT_TRUE(modi.empty());  // another workstation is connected
    utenti = 1;
    EseguiBackupUscita();
    EXPECT_EQ(modi, std::vector<int>{BACKUP_USCITA});
    ApplicazioneTerminata = true;
    EseguiBackupUscita();
    EXPECT_EQ(modi.size(), 1u);
    ApplicazioneTerminata = false;

    auto& imp = PrgConf.Impostazioni;
    SuggerisciPercorsiBackup();  // reminder off: nothing
    imp.ApplicazioneUtente.RicordaInfoBackup = true;
    imp.Globale.PathBackupSupp[3] = "/mnt/backup";
    SuggerisciPercorsiBackup();
    EXPECT_FALSE(imp.ApplicazioneUtente.RicordaInfoBackup);  // cleared, no message

    imp.Globale.PathBackupSupp[3].clear();
    imp.ApplicazioneUtente.RicordaInfoBackup = true;
    services().GetDirectoryBackup = [] { return QString("/var/backups/qrv/"); };
    DialogAnswer spunta;
    spunta.result = 1;
    spunta.verified = true;
    services().GetDirectoryBackup = [] { return QString("/srv/Dati/Backup/"); };
    DialogService::instance().expect("Suggerimento: inserirli su dischi diversi dall'attuale: /srv/Dati/Backup/", spunta);
    SuggerisciPercorsiBackup();
    EXPECT_EQ(ultimoDialogo().verifyText, "Non ricordarmelo più");
    // The folder as it is, and no menu the program does not have.
    EXPECT_FALSE(ultimoDialogo().text.contains("voce di menu")) << ultimoDialogo().text.toStdString();
    EXPECT_FALSE(ultimoDialogo().text.contains("/SRV/"));
    EXPECT_FALSE(imp.ApplicazioneUtente.RicordaInfoBackup);
}

TEST(Splash, SettersWithoutAWindowDoNothingAndTheWindowShowsTheIdentity)
{
    StatoPulito s;
    CloseSplash();
    SetSplashProgress("nessuna", 10, 100);
    SetSplashDescr("x");
    SetSplashFooter("y");
    EXPECT_FALSE(IsSplashForm());

    PrgConf.AppInfo.Titolo = "Società di Capitali - 2025";
    PrgConf.AppInfo.Build = "25.0.1.0";
    PrgConf.AppInfo.UltimaModifica = "01/03/2025";
    CreateSplashForm();
    TSplashForm* primo = SplashForm;
    CreateSplashForm();
    EXPECT_EQ(SplashForm, primo);
    EXPECT_EQ(SplashForm->size(), QSize(571, 160));
    EXPECT_EQ(SplashForm->LabelPrg->text(), " Società di Capitali - 2025");
    EXPECT_EQ(SplashForm->LabelBuild->text(), "    Versione: 25.0.1.0 del 01/03/2025");
    EXPECT_TRUE(SplashForm->LabelFooter->text().isEmpty());
    SetSplashProgress("Caricamento opzioni in corso...", 20, 100);
    SetSplashDescr("Creazione tabella: tbl_accounts in corso..");
    SetSplashFooter("Connesso al database: Fiscali");
    EXPECT_EQ(SplashForm->LabelCaption->text(), "Caricamento opzioni in corso...");
    EXPECT_EQ(SplashForm->ProgressBar->value(), 20);
    EXPECT_EQ(SplashForm->ProgressBar->maximum(), 100);
    EXPECT_EQ(SplashForm->LabelDescr->text(), "Creazione tabella: tbl_accounts in corso..");
    SetSplashProgress("Oltre", 12, 10);  // beyond the maximum: a full bar, not the old position
    EXPECT_EQ(SplashForm->ProgressBar->value(), 10);
    CloseSplash();
    CloseSplash();
    EXPECT_FALSE(IsSplashForm());
}

// Each step is on the screen as soon as it is set, bar and caption drawn as
// a fresh drawing of the whole splash shows them (the steps that follow may
// hold the event loop, so nothing may wait for it), with the last
// description of a run set too quickly to be painted one by one.
TEST(Splash, EachStepIsOnTheScreenAsSoonAsItIsSet)
{
    StatoPulito s;
    PrgConf.AppInfo.Titolo = "Società di Capitali - 2025";
    CreateSplashForm();
    ASSERT_TRUE(IsSplashForm());
    auto schermo = [] {
        return QGuiApplication::primaryScreen()->grabWindow(SplashForm->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    auto fresco = [] { return SplashForm->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const std::tuple<const char*, int, int> passi[] = {
        {"Check sistema operativo in corso...", 0, 100}, {"Caricamento opzioni in corso...", 20, 100},
        {"Analisi tabelle in corso...", 0, 100},         {"Lettura file inf completata", 100, 100},
        {"Oltre", 12, 10},                               {"Nessun massimo", 3, 0},
    };
    for (const auto& [testo, posizione, massimo] : passi) {
        for (int i = 1; i <= 3; ++i)
            SetSplashDescr(QStringLiteral("%1 %2 di 3").arg(QString::fromUtf8(testo)).arg(i));
        SetSplashProgress(QString::fromUtf8(testo), posizione, massimo);
        const QImage visto = schermo();
        ASSERT_FALSE(visto.isNull());
        EXPECT_EQ(visto, fresco()) << testo;
    }
    CloseSplash();
}

namespace {
class WaitFormDiProva : public TWaitForm {
public:
    static inline int mostrate = 0;
    void Mostra(int, int) override { ++mostrate; }
};
} // namespace

TEST(Attesa, HeadlessWaitWindowKeepsItsLines)
{
    ConServizi s;
    PrgConf.AppInfo.Titolo = "Prova";
    TWaitForm* w = CreateWaitForm("Attendere...");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Titolo, "Prova");
    EXPECT_EQ(w->Righe().value(0), "Attendere...");
    w->SetRiga(2, "Tentativo numero: 1");
    w->SetRiga(0, "ignorata");
    w->SetRiga(99, "ignorata");
    w->SetRiga(10, "ignorata");
    w->SetRiga(9, "ultima");
    EXPECT_EQ(w->Righe().size(), 9);
    EXPECT_EQ(w->Righe().value(8), "ultima");
    EXPECT_EQ(w->Righe().value(1), "Tentativo numero: 1");
    EXPECT_FALSE(w->Righe().contains("ignorata"));
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    FreeWaitForm(w);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    FreeWaitForm(w);

    // The installed window is used; in a batch run it is not shown and its lines stay.
    services().CreaWaitForm = [] { return new WaitFormDiProva; };
    WaitFormDiProva::mostrate = 0;
    w = CreateWaitForm("uno");
    EXPECT_EQ(WaitFormDiProva::mostrate, 1);
    FreeWaitForm(w);
    PrgConf.CommandLine.ExpoSV = true;
    w = CreateWaitForm("due");
    EXPECT_EQ(WaitFormDiProva::mostrate, 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    w->SetRiga(1, "cambiata");
    EXPECT_EQ(w->Righe().value(0), "due");
    FreeWaitForm(w);

    TProgressForm* p = CreateProgressForm("Intestazione");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Header, "Intestazione");
    p->SetDescrizione("Elaborazione", 40);
    EXPECT_EQ(p->Posizione, 40);
    p->SetFooter("Elemento 1 di 3", -1);
    EXPECT_EQ(p->Posizione, 40);
    EXPECT_EQ(p->Footer, "Elemento 1 di 3");
    FreeProgressForm(p);
    EXPECT_EQ(p, nullptr);
    // An empty header keeps the default one.
    p = CreateProgressForm(QString());
    EXPECT_EQ(p->Header, "Attendere completamento operazioni");
    EXPECT_TRUE(p->TestoTitolo.isEmpty() && p->Descrizione.isEmpty() && p->Footer.isEmpty());
    EXPECT_EQ(p->Posizione, 0);
    FreeProgressForm(p);
}
