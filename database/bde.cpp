#include "database/bde.h"

#include <QCoreApplication>
#include <QDir>
#include <map>
#include <utility>

#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/errors.h"

namespace {

struct TSessioneBDE {
    bool Attiva = false;
    QString Nome, PrivateDir, NetFileDir, FormatoData;
};

TSessioneBDE& Sessione()
{
    static TSessioneBDE s;
    return s;
}

const QString kPercorsoLivello = QStringLiteral("\\DRIVERS\\DBASE\\TABLE CREATE\\");
const QString kPercorsoInit = QStringLiteral("\\SYSTEM\\INIT\\");

// The settings a dBASE read depends on, as the reader keeps them: tables of
// level 5 and files shared with other programs.
std::map<std::pair<QString, QString>, QString>& Configurazione()
{
    static std::map<std::pair<QString, QString>, QString> c{
        {{kPercorsoLivello, QStringLiteral("LEVEL")}, QStringLiteral("5")},
        {{kPercorsoInit, QStringLiteral("LOCAL SHARE")}, QStringLiteral("TRUE")},
    };
    return c;
}

// The reader is part of the program: it always starts.
constexpr int kAvvioRiuscito = 0;

QString TestoStatoAvvio(int Stato)
{
    static const char* const testi[] = {
        "Cannot open a system file.",
        "I/O error on a system file.",
        "Data structure corruption.",
        "Cannot find Engine configuration file.",
        "Cannot write to Engine configuration file.",
        "Cannot initialize with different configuration file.",
        "System has been illegally re-entered.",
        "Cannot locate IDAPI32.DLL.",
        "Cannot load IDAPI32.DLL.",
        "Cannot load an IDAPI service library.",
        "Cannot create or open temporary file.",
        "Trying to load multiple IDAPIxx.DLL",
        "Shared Memory Conflict",
    };
    if (Stato >= 8449 && Stato <= 8461)
        return QString::fromLatin1(testi[Stato - 8449]);
    return QStringLiteral("Stato ") + QString::number(Stato);
}

} // namespace

QStringList RigheErroreAvvioBDE(int Stato)
{
    return {QStringLiteral("BDE32 non installato, oppure non configurato correttamente."),
            QStringLiteral("Errore: ") + TestoStatoAvvio(Stato) + QStringLiteral(" Codice: ") + QString::number(Stato),
            QStringLiteral("Per risolvere il problema, eseguire il file Tosk.exe presente sul CD-ROM oppure"),
            QStringLiteral("scaricabile dal sito internet")};
}

bool InitBDE()
{
    bool ok = false;
    try {
        const int stato = kAvvioRiuscito;
        if (stato != 0) {
            ViewMessaggio(RigheErroreAvvioBDE(stato), QString(), mtWarning);
        } else if (BDEAssignSessionName(PrgConf.AppInfo.Sigla + QLatin1Char('_') +
                                        QString::number(QCoreApplication::applicationPid())) &&
                   GetBDEVersion() && BDESetDateFormat()) {
            if (GetDBaseLevel() < 5) {
                SetBDEConfigParam(kPercorsoLivello + QStringLiteral(";LEVEL"), QStringLiteral("5"));
                ViewMessaggio({QStringLiteral("Sono stati modificati dei parametri del BDE-Administrator"),
                               QString::fromUtf8("Per rendere effetive le modifiche è necessario terminare l'applicazione")});
            }
            BDEAssignPrivateDir(PrgConf.Dirs.Temp);
            if (GetBDEConfigParam(kPercorsoInit, QStringLiteral("LOCAL SHARE")).compare(QLatin1String("TRUE"), Qt::CaseInsensitive) != 0)
                SetBDEConfigParam(kPercorsoInit + QStringLiteral(";LOCAL SHARE"), QStringLiteral("TRUE"));
            BDEAssignNetFileDir(PrgConf.Dirs.App);
            ok = true;
        }
    } catch (const qrv::EAbort&) {
        DoneBDE();
        throw;
    } catch (...) {
        GestisciEccezione(QStringLiteral("InitBDE"));
        ok = false;
    }
    if (!ok)
        DoneBDE();
    return ok;
}

bool InitBDERetry()
{
    while (!InitBDE()) {
        const int r = ViewQueryMessaggioRigheCaption(
            {QString::fromUtf8("Per continuare con la ripresa dati è necessario"),
             QStringLiteral("chiudere tutte le applicazioni Mirtano"), QStringLiteral(" anno 2024 (o precedenti)"), QString()},
            QString(), mtWarning, {mbYes, mbNo}, mbYes, {QStringLiteral("Riprova"), QStringLiteral("Annulla")});
        if (r != mrYes)
            return false;
    }
    return true;
}

void DoneBDE()
{
    auto& s = Sessione();
    s.PrivateDir.clear();
    s.Attiva = false;
    s.Nome.clear();
    s.NetFileDir.clear();
    s.FormatoData.clear();
}

bool BDEAssignSessionName(const QString& Nome)
{
    auto& s = Sessione();
    s.Attiva = false;
    s.Nome = Nome;
    s.Attiva = true;
    return true;
}

void BDEAssignPrivateDir(const QString& Cartella)
{
    auto& s = Sessione();
    if (s.PrivateDir.compare(Cartella, Qt::CaseInsensitive) != 0)
        s.PrivateDir = Cartella;
}

void BDEAssignNetFileDir(const QString& Cartella)
{
    // There are no network drive letters to expand: the folder is already
    // the one every workstation names.
    auto& s = Sessione();
    const bool attiva = s.Attiva;
    s.Attiva = false;
    const QString cartella = QDir::cleanPath(Cartella);
    if (s.NetFileDir != cartella)
        s.NetFileDir = cartella;
    s.Attiva = attiva;
}

bool BDESetDateFormat()
{
    Sessione().FormatoData = QStringLiteral("MM/DD/YYYY");
    return true;
}

bool GetBDEVersion(QStringList* Lista)
{
    if (Lista)
        *Lista << QStringLiteral("ENGINE VERSION=0") << QStringLiteral("INTERFACE LEVEL=0") << QStringLiteral("VERSION DATE=")
               << QStringLiteral("VERSION TIME=") << QStringLiteral("VERSION NAME=");
    return true;
}

QString GetBDEConfigParam(const QString& Percorso, const QString& Nome)
{
    const auto it = Configurazione().find({Percorso, Nome});
    return it == Configurazione().end() ? QString() : it->second;
}

int GetDBaseLevel()
{
    bool ok = false;
    const int n = GetBDEConfigParam(kPercorsoLivello, QStringLiteral("LEVEL")).trimmed().toInt(&ok);
    return ok ? n : -1;
}

void SetBDEConfigParam(const QString& PercorsoENome, const QString& Valore)
{
    try {
        const qsizetype pv = PercorsoENome.indexOf(QLatin1Char(';'));
        if (pv < 0)
            throw qrv::EEccezione(QStringLiteral(
                "Invalid parameter passed to function.  There must be a semi-colon delimited sting passed"));
        const auto it = Configurazione().find({PercorsoENome.left(pv), PercorsoENome.mid(pv + 1)});
        if (it == Configurazione().end())
            throw qrv::EEccezione(PercorsoENome + QStringLiteral(" entry was not found in configuration file"));
        it->second = Valore;
    } catch (const qrv::EEccezione&) {
        // A setting that cannot be written is left as it was: the caller is not told.
    }
}

QString BDESessionName()
{
    return Sessione().Attiva ? Sessione().Nome : QString();
}

QString BDEPrivateDir()
{
    return Sessione().PrivateDir;
}

QString BDENetFileDir()
{
    return Sessione().NetFileDir;
}

QString BDEDateFormat()
{
    return Sessione().FormatoData;
}
