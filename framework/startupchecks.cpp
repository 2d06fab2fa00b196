#include "framework/startupchecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryFile>

#include <memory>

#include "framework/config.h"
#include "framework/dbparams.h"
#include "framework/files.h"
#include "framework/globals.h"
#include "framework/mainform.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "framework/splash.h"
#include "platform/dialogs.h"
#include "platform/processes.h"
#include "platform/singleinstance.h"
#include "platform/system.h"

#ifndef QRV_VERSION
#define QRV_VERSION "0.0.0"
#endif

TContenitore* Contenitore = nullptr;

namespace {
std::unique_ptr<qrv::SingleInstance> istanza;

QString NomeEseguibile()
{
    return QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                        : QStringLiteral("qrv");
}
} // namespace

QString CartellaInstallazione()
{
    QString c = qEnvironmentVariable("QRV_ROOT");
    if (c.isEmpty())
        c = RootConfigurazione();
    if (c.isEmpty())
        c = QDir::homePath() + '/' + IncludeTrailingPathDelimiter(PrgConf.AppInfo.RootBase) + PrgConf.AppInfo.RootApp;
    c = NormalizzaPercorso(c);
    if (c.startsWith(QLatin1String("~/")))
        c = QDir::homePath() + c.mid(1);
    return IncludeTrailingPathDelimiter(QDir::cleanPath(QDir(c).absolutePath()));
}

void PortaInPrimoPiano()
{
    QWidget* w = MainForm ? static_cast<QWidget*>(MainForm) : static_cast<QWidget*>(SplashForm);
    if (!w)
        return;
    if (w->isMinimized())
        w->showNormal();
    w->raise();
    w->activateWindow();
}

bool CheckIstanzaUnica()
{
    if (istanza)
        return false;
    auto s = std::make_unique<qrv::SingleInstance>(
        qrv::SingleInstance::key(NomeEseguibile(), PrgConf.AppInfo.UserName, CartellaInstallazione()));
    if (!s->acquire())
        return true;
    QObject::connect(s.get(), &qrv::SingleInstance::activationRequested, [] { PortaInPrimoPiano(); });
    istanza = std::move(s);
    return false;
}

void RilasciaIstanzaUnica()
{
    istanza.reset();
}

QString GetRootInst()
{
    const QString cartella = CartellaInstallazione();
    const QString resto = cartella.mid(PrgConf.AppInfo.RootDrive.size());
    const qsizetype p = resto.indexOf(PrgConf.AppInfo.RootBase, 0, Qt::CaseInsensitive);
    if (PrgConf.AppInfo.RootBase.isEmpty() || p < 0)
        RaiseEccezione(QStringLiteral("Percorso non valido: [RootBase] non trovata: ") + cartella, QStringLiteral("GetRootInst"));
    return resto.left(p);
}

bool CheckRootBase()
{
    const QString cartella = CartellaInstallazione();
    // RootBase carries its own trailing delimiter; the two are joined as they stand.
    const QString atteso = '/' + NormalizzaPercorso(PrgConf.AppInfo.RootBase + PrgConf.AppInfo.RootApp) + '/';
    if (cartella.contains(atteso, Qt::CaseInsensitive))
        return true;
    ViewMessaggio({QStringLiteral("[RootBase] non valida: ") + cartella, QStringLiteral("CheckRootBase")}, QString(), mtError);
    return false;
}

TContenitore::TContenitore(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Contenitore"));
}

bool CreaContenitore()
{
    if (!Contenitore)
        Contenitore = new TContenitore(QCoreApplication::instance());
    return true;
}

void FreeContenitore()
{
    delete Contenitore;
    Contenitore = nullptr;
}

namespace {
const QString kProgrammaMonitor = QStringLiteral("dbMonitor.exe");
const QString kProgrammaDaChiudere = QStringLiteral("QLM.EXE");
} // namespace

bool DBMonitorInEsecuzione()
{
    return qrv::isProgramRunning(kProgrammaMonitor);
}

TProgrammiAllAvvio ProgrammiAllAvvio()
{
    const QList<bool> trovati = qrv::programsRunning({kProgrammaMonitor, kProgrammaDaChiudere});
    return {trovati.value(0), trovati.value(1)};
}

void AvviaDBMonitor(bool MonitorInEsecuzione)
{
    if (MonitorInEsecuzione && qrv::services().InitDBMonitor)
        qrv::services().InitDBMonitor();
}

void ShowSplash()
{
    if (!PrgConf.ShowSplashForm)
        return;
    for (const QString& a : ArgomentiProgramma())
        if (a.toUpper().contains(QLatin1String("/NOSPLASH")))
            return;
    CreateSplashForm();
}

bool CheckSistemaOperativo()
{
    if (PrgConf.DisableCheckOldOS)
        return true;
    const int v = PrgConf.AppInfo.WinWinVer;
    if (v < wvWin95 || v > wvWinNT4)
        return true;
    ViewMessaggio({QStringLiteral("Attenzione:"), QStringLiteral("da marzo 2005 Microsoft non fornisce più supporto e assistenza per"),
                   QStringLiteral("il sistema operativo installato sul suo PC."), QString(),
                   QStringLiteral("L'adeguamento tecnologico dei nostri prodotti non ci permette "),
                   QStringLiteral("di garantirne il corretto funzionamento."), QString(),
                   QStringLiteral("Pertanto i programmi  rilasciati dopo 01/01/2007 non sono più compatibili"),
                   QStringLiteral("su: ") + PrgConf.AppInfo.WinWinVerStr,
                   QStringLiteral("Si prega di contattare il Servizio Clienti per maggiori informazioni")},
                  QString(), mtWarning);
    return false;
}

void AttendiChiusuraApplicazione(bool InEsecuzione)
{
    if (InEsecuzione)
        qrv::terminateProgram(kProgrammaDaChiudere, 5, 1000);
}

bool CheckRisoluzioneSchermo()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return true;
    const QSize g = s->geometry().size();
    if (g.width() < 1024 || g.height() <= 600)
        ViewMessaggio({QStringLiteral("Questo programma è stato sviluppato per schermi con risoluzione minima di 1024x768."),
                       QString(),
                       QStringLiteral("Con l'attuale risoluzione, il programma potrerebbe non visualizzare completamente tutte le informazioni.")},
                      QString(), mtWarning);
    return true;
}

QString NomeServerDatabase()
{
    const auto& p = PrgConf.DBParams;
    if (p.Engine == deSQLite)
        return p.CartellaDati;
    return p.Porta > 0 ? p.Server + ':' + QString::number(p.Porta) : p.Server;
}

QString CercaServerDisponibile()
{
    SetSplashProgress(QStringLiteral("Attendere: ricerca server disponibili in corso..."), 0, 100);
    const auto& s = qrv::services();
    if (!s.ElencoServerSQL)
        return s.CercaServerDisponibile ? s.CercaServerDisponibile() : QString();
    // Only the program's standard instance counts, and only when it is the
    // one such instance on the network: with two, nobody could tell which.
    QStringList standard;
    for (const QString& nome : s.ElencoServerSQL())
        if (nome.endsWith(kIstanzaPredefinita, Qt::CaseInsensitive))
            standard << nome;
    return standard.size() == 1 ? standard.first() : QString();
}

namespace {

// The embedded engine needs no server: its data folder must exist (or be
// created) and accept new files.
bool VerificaCartellaDati(const TDBParams& p)
{
    if (p.CartellaDati.isEmpty())
        return false;
    try {
        CreaCartella(p.CartellaDati);
    } catch (...) {
        return false;
    }
    QTemporaryFile prova(IncludeTrailingPathDelimiter(p.CartellaDati) + QStringLiteral(".verifica-XXXXXX"));
    return prova.open();
}

bool VerificaConnessione(const TDBParams& p)
{
    if (qrv::services().VerificaConnessioneSQLServer)
        return qrv::services().VerificaConnessioneSQLServer(p);
    return p.Engine == deSQLite && VerificaCartellaDati(p);
}

bool SalvaParametri()
{
    return qrv::services().SalvaParametriDatabase && qrv::services().SalvaParametriDatabase(PrgConf.DBParams);
}

// What failed, in the program's words and the folder's or server's reason,
// on the screen and in the error log.
void SegnalaConnessioneFallita(const TDBParams& p)
{
    const QString motivo = qrv::services().MotivoConnessioneFallita ? qrv::services().MotivoConnessioneFallita() : QString();
    QStringList righe;
    if (p.Engine == deSQLite) {
        righe << QStringLiteral("Impossibile usare la cartella dei dati: ") + p.CartellaDati;
    } else {
        righe << QStringLiteral("Impossibile connettersi al server: ") + NomeServerDatabase()
              << QStringLiteral("Database: ") + p.Database << QStringLiteral("Utente: ") + p.Username;
    }
    if (!motivo.isEmpty())
        righe << QStringLiteral("Motivo: ") + motivo;
    try {
        throw qrv::EEccezione(righe.join(QStringLiteral("\r\n")));
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CheckConnessioneAlServer"), {QStringLiteral("Server: ") + NomeServerDatabase()});
    }
}

void ConnessioneVerificata()
{
    SetSplashProgress(QStringLiteral("Connessione al server: ") + NomeServerDatabase() + QStringLiteral(" verificata"), 100, 100);
    SetSplashFooter(QStringLiteral("Connesso al database: ") + PrgConf.DBParams.Database);
}

} // namespace

bool CheckConnessioneAlServer()
{
    try {
        auto& p = PrgConf.DBParams;
        bool cercato = false;
        // A server is searched for only by a server engine; the embedded one has its folder.
        if (p.Engine != deSQLite && p.Server.isEmpty()) {
            const QString trovato = CercaServerDisponibile();
            if (!trovato.isEmpty())
                p.Server = trovato;
            cercato = true;
        }
        if (p.Engine == deSQLite || !p.Server.isEmpty()) {
            SetSplashProgress(QStringLiteral("Attendere: tentativo di connessione al server ") + NomeServerDatabase()
                                  + QStringLiteral(" in corso..."),
                              0, 100);
            if (VerificaConnessione(p)) {
                ConnessioneVerificata();
                if (cercato)
                    SalvaParametri();
                return true;
            }
            SetSplashProgress(QStringLiteral("Connessione al server ") + NomeServerDatabase() + QStringLiteral(" fallita"), 0, 100);
            SetSplashFooter(QString());
            SegnalaConnessioneFallita(p);
        }
        // Someone may choose other parameters; a run without a user never waits.
        if (qrv::DialogService::instance().mode() == qrv::DialogMode::NonInteractive)
            return false;
        if (!qrv::services().LoginSQLServer || !qrv::services().LoginSQLServer(p))
            return false;
        SalvaParametri();
        ConnessioneVerificata();
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("CheckConnessioneAlServer"));
        return false;
    }
}

void ImpostaInfoApplicazione()
{
    auto& ai = PrgConf.AppInfo;
    ai.WinWinVer = wvUnknown;
    ai.WinWinVerStr = qrv::systemName();
    ai.NomeComputer = qrv::computerName();
    ai.IndirizzoIP = qrv::ipAddress();
    ai.UserName = qrv::currentUserName();
    ai.ProcessID = std::uint32_t(QCoreApplication::applicationPid());
    ai.Windows64 = qrv::is64BitSystem();
    ai.RootDrive = QStringLiteral("/");
    ai.RootBase = QStringLiteral("Norvestrande/");
    ai.RootApp = QStringLiteral("Fiscali");
    ai.RootInst.clear();
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    ai.ExeName = QFileInfo(exe).fileName();
    ai.Titolo.clear();
    // Four dot-separated numbers.
    QStringList parti = QString::fromLatin1(QRV_VERSION).split('.');
    while (parti.size() < 4)
        parti << QStringLiteral("0");
    parti = parti.mid(0, 4);
    ai.Build = parti.join('.');
    for (int i = 0; i < 4; ++i)
        ai.BuildWord[size_t(i)] = std::uint16_t(parti[i].toUInt());
    const QFileInfo fe(exe);
    ai.UltimaModifica = fe.exists() ? fe.lastModified().date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

void ImpostaDatiProduttore()
{
    auto& c = PrgConf.Copyright;
    c.CompanyName = QStringLiteral("Norvestrande");
    c.Azienda = QStringLiteral("Norvestrande S.r.l.");
    c.Indirizzo.clear();
    c.Citta.clear();
    c.Telefono.clear();
    c.Email = QStringLiteral("assistenza@norvestrande.it");
    c.Sito = QStringLiteral("www.norvestrande.it");
}

void EseguiBackupUscita()
{
    auto& s = qrv::services();
    if (ApplicazioneTerminata || !PrgConf.Impostazioni.Globale.BackupUscita)
        return;
    if (!s.EsisteConnessione || !s.EsisteConnessione() || !s.GetNumeroUtentiConnessi || s.GetNumeroUtentiConnessi() != 1)
        return;
    if (s.EseguiBackupGiornaliero)
        s.EseguiBackupGiornaliero(qrv::BACKUP_USCITA);
}

void SuggerisciPercorsiBackup()
{
    auto& imp = PrgConf.Impostazioni;
    if (!imp.ApplicazioneUtente.RicordaInfoBackup)
        return;
    for (int i = 1; i <= 4; ++i) {
        if (!imp.Globale.PathBackupSupp[size_t(i)].isEmpty()) {
            imp.ApplicazioneUtente.RicordaInfoBackup = false;
            return;
        }
    }
    const QString cartella = qrv::services().GetDirectoryBackup ? qrv::services().GetDirectoryBackup() : QString();
    if (ViewMessaggio({QStringLiteral("Per una migliore pianificazione dei backup"),
                       QStringLiteral("si consiglia di inserire dei percorsi supplementari di backup."), QString(),
                       // The folder as it is: on this system letter case is part of the name.
                       QStringLiteral("Suggerimento: inserirli su dischi diversi dall'attuale: ") + cartella,
                       QString()},
                      QString(), mtWarning, false, QString(), QStringLiteral("Non ricordarmelo più")))
        imp.ApplicazioneUtente.RicordaInfoBackup = false;
}

bool GetUtenteProcesso(qint64 ProcessId, QString& Utente, QString& Dominio)
{
    Utente = qrv::processOwner(ProcessId);
    Dominio = qrv::computerName();
    return !Utente.isEmpty();
}
