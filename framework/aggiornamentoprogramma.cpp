#include "framework/aggiornamentoprogramma.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

#include "framework/appinfo.h"
#include "framework/files.h"
#include "framework/globals.h"
#include "framework/textutils.h"
#include "framework/mainform.h"
#include "framework/messages.h"
#include "framework/semaforo.h"
#include "framework/services.h"
#include "framework/splash.h"
#include "platform/encoding.h"
#include "platform/inifile.h"
#include "platform/processes.h"

namespace {

const QString& caption()
{
    static const QString c = QStringLiteral("Aggiornamento programma");
    return c;
}

// Numbers separated by dots, at most eight parts of at most nine digits.
bool versioneValida(const QString& v)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,7}$"));
    return re.match(v).hasMatch();
}

// A file name alone: nothing that could lead out of the updates folder.
bool nomeFileSemplice(const QString& n)
{
    return !n.isEmpty() && n != QLatin1String(".") && n != QLatin1String("..") && !n.contains(QLatin1Char('/')) &&
           !n.contains(QLatin1Char('\\')) && !n.contains(QLatin1Char(':')) && !n.contains(QChar(0));
}

QString sha256(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash h(QCryptographicHash::Sha256);
    return h.addData(&f) ? QString::fromLatin1(h.result().toHex()) : QString();
}

// The lines of a failed download, for its error message.
QStringList righeErrore(const TEsitoDownload& e)
{
    switch (e.Fase) {
    case TFaseDownload::Connessione:
        return {QStringLiteral("Impossibile connettersi il sito."), QStringLiteral("Errore: ") + e.Errore};
    case TFaseDownload::Risposta:
        return {QStringLiteral("Impossibile trovare al sito."), QStringLiteral("Errore: ") + e.Errore};
    default:
        return {QStringLiteral("Errore: ") + e.Errore};
    }
}

// Downloads the offered file to Target: through the download window when the
// main window is there and the window layer gave one, else on the splash.
TEsitoDownload scarica(const TInfoAggiornamento& Info, const QString& Target, bool ConFinestra)
{
    TEsitoDownload esito;
    const TVerificaFile verifica{Info.Dimensione, Info.Sha256, true};
    auto esegui = [&](const TProgressCallBack& p) { esito = ScaricaFileVerificato(Info.Url, Target, verifica, p); };
    if (ConFinestra) {
        qrv::services().EseguiFormDownload(Target, esegui);
        return esito;
    }
    esegui([](const QString&, int Posizione, int) {
        SetSplashFooter(QStringLiteral("Ricevuti: ") + FormattaDimensione(std::uint32_t(std::max(Posizione, 0))));
        return 0;
    });
    return esito;
}

} // namespace

bool LeggiInfoAggiornamento(const QByteArray& Testo, TInfoAggiornamento& Info, QString& Errore)
{
    Info = TInfoAggiornamento();
    Errore.clear();
    if (Testo.size() > kMaxByteInfoAggiornamento) {
        Errore = QStringLiteral("Il file delle informazioni di aggiornamento supera ") +
                 QString::number(kMaxByteInfoAggiornamento / 1024) + QStringLiteral(" KB.");
        return false;
    }
    TMemIniFile ini;
    ini.SetText(qrv::decodeText(Testo));
    const QString globale = QStringLiteral("Globale");
    auto valore = [&](const char* chiave) {
        return ini.ReadString(globale, QString::fromLatin1(chiave), QString()).trimmed();
    };
    for (const char* chiave : {"Versione", "Messaggio", "FileName", "Url1", "SHA256", "Dimensione", "Comando"})
        if (valore(chiave).size() > kMaxLunghezzaCampoAggiornamento) {
            Errore = QStringLiteral("La voce ") + QString::fromLatin1(chiave) + QStringLiteral(" è troppo lunga.");
            return false;
        }
    Info.Versione = valore("Versione");
    Info.Messaggio = valore("Messaggio");
    Info.FileName = valore("FileName");
    Info.Url = valore("Url1");
    Info.Sha256 = valore("SHA256").toLower();
    if (!versioneValida(Info.Versione))
        Errore = QStringLiteral("Versione non valida: \"") + Info.Versione + QStringLiteral("\".");
    else if (!nomeFileSemplice(Info.FileName))
        Errore = QStringLiteral("Nome del file non valido: \"") + Info.FileName + QStringLiteral("\".");
    else if (Info.Url.isEmpty())
        Errore = QStringLiteral("Manca l'indirizzo del file (Url1).");
    else if (!QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(Info.Sha256).hasMatch())
        Errore = QStringLiteral("Impronta SHA-256 mancante o non valida: il file non si può verificare.");
    if (!Errore.isEmpty())
        return false;
    // A bare address is reached over HTTPS, never in the clear.
    if (!Info.Url.contains(QLatin1String("://")))
        Info.Url = QStringLiteral("https://") + Info.Url;
    const QString dimensione = valore("Dimensione");
    if (!dimensione.isEmpty()) {
        bool ok = false;
        Info.Dimensione = dimensione.toLongLong(&ok);
        if (!ok || Info.Dimensione < 0) {
            Errore = QStringLiteral("Dimensione non valida: \"") + dimensione + QStringLiteral("\".");
            return false;
        }
    }
    const QString comando = valore("Comando");
    if (!comando.isEmpty()) {
        Info.Comando = qrv::splitCommandLine(comando);
        if (Info.Comando.isEmpty() || Info.Comando.first().isEmpty()) {
            Errore = QStringLiteral("Comando non valido: \"") + comando + QStringLiteral("\".");
            return false;
        }
    }
    return true;
}

int ConfrontaVersioniAggiornamento(const QString& A, const QString& B)
{
    const QStringList a = A.trimmed().split(QLatin1Char('.'));
    const QStringList b = B.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        // Numbers, never texts: "10" follows "9".
        const qulonglong x = a.value(i).trimmed().toULongLong();
        const qulonglong y = b.value(i).trimmed().toULongLong();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QStringList ComandoDopoUscita(const TInfoAggiornamento& Info, const QString& FileName)
{
    QStringList c = Info.Comando;
    for (QString& parte : c)
        parte.replace(QLatin1String("%FILE%"), FileName);
    return c;
}

bool ScaricaAggiornamentoSenzaForm(const TInfoAggiornamento& Info)
{
    auto& c = PrgConf;
    const QString target = QDir(c.Dirs.Aggiornamenti).filePath(Info.FileName);
    bool ok = false;
    try {
        SetSplashProgress(QStringLiteral("Download aggiornamento ") + c.AppInfo.Titolo + QStringLiteral(" in corso..."),
                          80, 100);
        SetSplashDescr(QStringLiteral("Nome file: ") + target + QStringLiteral(" Versione: ") + Info.Versione);
        if (!CheckFileInUso(target, {QStringLiteral("Possibile causa: una'altra postazione sta effettuando il download.")})) {
            const TEsitoDownload e = scarica(Info, target, false);
            if (e.Riuscito) {
                ok = true;
                SetSplashProgress(QStringLiteral("Download completato"), 100, 100);
                c.LastCommandBeforeExit = ComandoDopoUscita(Info, target);
                QStringList righe{QStringLiteral("Download del file: ") + Info.FileName + QStringLiteral(" completato."),
                                  QString()};
                if (c.LastCommandBeforeExit.isEmpty())
                    righe << QStringLiteral("Il file verificato si trova in:") << target;
                else
                    righe << QStringLiteral("Al termine dell'applicazione verrà avviato il programma di installazione:")
                          << c.LastCommandBeforeExit.join(QLatin1Char(' '));
                ViewMessaggio(righe, caption());
            } else if (!e.Annullato) {
                c.LastCommandBeforeExit.clear();
                ViewMessaggio(righeErrore(e) << QStringLiteral("Funzione: ScaricaAggiornamento"), caption(), mtError);
            }
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("ScaricaAggiornamentoSenzaForm"));
    }
    SetSplashProgress(QString(), 0, 100);
    SetSplashDescr(QString());
    SetSplashFooter(QString());
    return ok;
}

void CheckUpgrade(bool Manuale)
{
    auto& c = PrgConf;
    const auto& u = c.UpgradeInfo;
    if (u.Disabled || (!Manuale && !c.Impostazioni.Globale.CheckUpgradeOnStart) || u.UrlFileIni.isEmpty())
        return;
    try {
        // The information names the file and its SHA-256: read in the clear,
        // it could name anything.
        if (!IndirizzoSicuro(u.UrlFileIni)) {
            if (Manuale)
                ViewMessaggio({QStringLiteral("Impossibile raggiungere il sito per effettuare l'aggiornamento."),
                               QStringLiteral("Errore: l'indirizzo degli aggiornamenti ([Upgrade] Url) deve essere "
                                              "HTTPS: ") + u.UrlFileIni},
                              caption(), mtError);
            return;
        }
        SetTextStatusBar(2, QStringLiteral("Ricerca di aggiornamenti in corso..."));
        QByteArray testo;
        const TEsitoDownload letto = LeggiUrl(u.UrlFileIni, 0, testo, kMaxByteInfoAggiornamento);
        SetTextStatusBar(2, QString());
        if (!letto.Riuscito || testo.trimmed().isEmpty()) {
            if (Manuale)
                ViewMessaggio({QStringLiteral("Impossibile raggiungere il sito per effettuare l'aggiornamento."),
                               QStringLiteral("Possibili cause: "),
                               QStringLiteral("- Problemi tecnici legati alla connessione"),
                               QStringLiteral("- L'aggiornamento è stato rimosso dal server"), QString(),
                               QStringLiteral("Errore: ") +
                                   (letto.Riuscito ? QStringLiteral("informazioni vuote") : letto.Errore)},
                              caption());
            return;
        }
        TInfoAggiornamento info;
        QString errore;
        if (!LeggiInfoAggiornamento(testo, info, errore)) {
            if (Manuale)
                ViewMessaggio({QStringLiteral("Le informazioni di aggiornamento del server non sono valide."),
                               QStringLiteral("Errore: ") + errore},
                              caption(), mtError);
            return;
        }
        if (ConfrontaVersioniAggiornamento(info.Versione, u.Build) < 1) {
            if (Manuale)
                ViewMessaggio({QStringLiteral("Nessun aggiornamento del programma disponibile")}, caption());
            return;
        }
        QStringList domanda{info.Messaggio, QStringLiteral("Versione: ") + info.Versione,
                            QStringLiteral("Procedere con l'aggiornamento?")};
        if (!Manuale)
            domanda << QString() << QStringLiteral("Per disabilitare il controllo automatico ultimo aggiornamento,")
                    << QStringLiteral("andare sul menu Sistema-Configurazione e disabilitare la voce:")
                    << QStringLiteral("Controllo automatico ultimo aggiornamento");
        if (ViewQueryMessaggioRighe(domanda, caption(), mtInformation, {mbYes, mbNo}, mbYes) != mrYes)
            return;

        const QString target = QDir(c.Dirs.Aggiornamenti).filePath(info.FileName);
        // The same file verified already: only the exit is missing.
        if (QFileInfo(target).isFile() && sha256(target) == info.Sha256) {
            c.LastCommandBeforeExit = ComandoDopoUscita(info, target);
            QStringList righe{QStringLiteral("Per effettuare l'aggiornamento del programma, è indispensabile chiudere "
                                             "tutti i quadri ed uscire dall'applicazione.")};
            if (c.LastCommandBeforeExit.isEmpty())
                righe << QString() << QStringLiteral("Il file verificato si trova in:") << target;
            ViewMessaggio(righe, caption());
            return;
        }
        if (!MainForm || !qrv::services().EseguiFormDownload) {
            ScaricaAggiornamentoSenzaForm(info);
            return;
        }
        if (CheckFileInUso(target, {QStringLiteral("Possibile causa: una'altra postazione sta effettuando il download.")}))
            return;
        const TEsitoDownload e = scarica(info, target, true);
        if (!e.Riuscito) {
            c.LastCommandBeforeExit.clear();
            if (!e.Annullato)
                ViewMessaggio(righeErrore(e), caption(), mtError);
            return;
        }
        c.LastCommandBeforeExit = ComandoDopoUscita(info, target);
        if (c.LastCommandBeforeExit.isEmpty())
            ViewMessaggio({QStringLiteral("Download del file terminato."), QString(),
                           QStringLiteral("Il file verificato si trova in:"), target,
                           QStringLiteral("Installarlo dopo aver chiuso tutti i quadri ed essere usciti dall'applicazione.")},
                          caption());
        else
            ViewMessaggio({QStringLiteral("Download del file terminato."),
                           QStringLiteral("Per effettuare l'aggiornamento del programma, è indispensabile"),
                           QStringLiteral("chiudere tutti i quadri ed uscire dall'applicazione.")},
                          caption());
    } catch (...) {
        SetTextStatusBar(2, QString());
        GestisciEccezione(QStringLiteral("CheckUpgrade"));
    }
}

void EseguiComandoDopoUscita()
{
    const QStringList c = PrgConf.LastCommandBeforeExit;
    if (c.isEmpty())
        return;
    PrgConf.LastCommandBeforeExit.clear();
    if (!qrv::startProgram(c.first(), c.mid(1)))
        ViewMessaggio({QStringLiteral("Impossibile avviare il programma"), QStringLiteral("File: ") + c.join(QLatin1Char(' '))},
                      caption(), mtError);
}
