#include "framework/config.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>

#include <optional>

#include "framework/files.h"
#include "framework/globals.h"
#include "framework/mainform.h"
#include "framework/messages.h"
#include "framework/startupchecks.h"
#include "platform/inifile.h"

namespace {

std::optional<QStringList> argomentiImpostati;
QString rootConfigurazione;

const QString Anno = QString::number(AnnoDichiarazione);
const QString AnnoPrecedente = QString::number(AnnoDichiarazione - 1);

} // namespace

QStringList ArgomentiProgramma()
{
    if (argomentiImpostati)
        return *argomentiImpostati;
    return QCoreApplication::instance() ? QCoreApplication::arguments().mid(1) : QStringList();
}

void ImpostaArgomentiProgramma(const QStringList& Argomenti) { argomentiImpostati = Argomenti; }

void RipristinaArgomentiProgramma() { argomentiImpostati.reset(); }

void ImpostaNomiFileConfigurazione()
{
    auto& c = PrgConf;
    const QString configs = c.Dirs.Configs.Configs;
    c.AppInfo.RootRegistry = QStringLiteral("\\Software\\Norvestrande\\");
    c.CheckCFInStatoQuadri = true;
    c.Impostazioni.NomeFileSuDisco = configs + QStringLiteral("Impostazioni_") + Anno + QStringLiteral(".txt");
    c.Impostazioni.NomeFileSuDiscoAnnoPrecedente = configs + QStringLiteral("Impostazioni_") + AnnoPrecedente + QStringLiteral(".txt");
    const QString exe = QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                                     : QStringLiteral("qrv");
    c.AppOptions.FileName = c.Dirs.Configs.AppConfig + exe + QStringLiteral(".txt");
    c.UserOptions.FileName = c.Dirs.Configs.UserConfig + c.AppInfo.UserName + '-' + Anno + QStringLiteral(".txt");
    c.Suggerimenti.FileName = configs + QStringLiteral("Sugg-") + Anno + QStringLiteral(".txt");
    c.Apps.FileName = configs + QStringLiteral("Apps-") + Anno + QStringLiteral(".txt");
    c.Apps.FileNameMenu = configs + QStringLiteral("MenuApps-") + Anno + QStringLiteral(".txt");
    c.Apps.FileNameVersioni = configs + QStringLiteral("Versioni-") + Anno + QStringLiteral(".txt");
    c.Impostazioni.Utente.CurrentSkin = -1;
    c.NomeFileLogServer = configs + QStringLiteral("LogSrv.txt");
    c.NomeFileLogEccezioni = configs + QStringLiteral("ErrorLog_") + c.AppInfo.Sigla + '_' + Anno + QStringLiteral(".txt");
    c.NomeFileLog = configs + QStringLiteral("Log_") + c.AppInfo.Sigla + '_' + Anno + QStringLiteral(".txt");
    c.NomeFileConfigs = configs + QStringLiteral("Config-") + Anno + QStringLiteral(".txt");
    c.ShowSplashForm = true;
    c.ShowProgressMaskForm = true;
    c.FileSemaforo.NomeFile = c.Dirs.App + QStringLiteral("semaforo.txt");
}

QString NomeFileConfigurazione()
{
    const QString env = qEnvironmentVariable("QRV_CFG");
    if (!env.isEmpty())
        return env;
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QStringLiteral("qrv");
    const QFileInfo fi(exe);
    return fi.path() + '/' + fi.completeBaseName() + QStringLiteral(".cfg");
}

QString RootConfigurazione() { return rootConfigurazione; }

void CaricaConfigurazione()
{
    auto& c = PrgConf;
    rootConfigurazione.clear();
    c.NomeFileEsterni = NomeFileConfigurazione();
    if (!QFileInfo::exists(c.NomeFileEsterni))
        return;
    // A configured installation has no news, marketing or ticket addresses.
    c.UpgradeInfo.UrlFileTab.clear();
    c.Web.UrlNews.clear();
    c.Support.EMailMarketing.clear();
    c.Support.URLTicket.clear();

    TMemIniFile ini(c.NomeFileEsterni);
    if (!ini.Load())
        RaiseEccezione(QStringLiteral("Impossibile leggere il file: ") + c.NomeFileEsterni,
                       QStringLiteral("CaricaConfigurazione"));
    auto& ai = c.AppInfo;
    ai.RootBase = IncludeTrailingPathDelimiter(ini.ReadString(QStringLiteral("App"), QStringLiteral("BaseDir"), ai.RootBase));
    ai.RootApp = NormalizzaPercorso(ini.ReadString(QStringLiteral("App"), QStringLiteral("AppDir"), ai.RootApp));
    while (ai.RootApp.endsWith('/'))
        ai.RootApp.chop(1);
    const QString root = ini.ReadString(QStringLiteral("App"), QStringLiteral("Root"), QString()).trimmed();
    rootConfigurazione = NormalizzaPercorso(root);
    // A drive letter or a relative path would be taken from whatever folder
    // the program was started in: refused, with the value as it was written.
    if (!rootConfigurazione.isEmpty() && !rootConfigurazione.startsWith('/') && !rootConfigurazione.startsWith(QLatin1String("~/"))) {
        rootConfigurazione.clear();
        RaiseEccezione(QStringLiteral("[Root] non valida: ") + root + QStringLiteral(" non è un percorso assoluto (") +
                           c.NomeFileEsterni + ')',
                       QStringLiteral("CaricaConfigurazione"));
    }
    struct Riga { const char* chiave; QString* campo; };
    auto& cp = c.Copyright;
    for (const Riga& r : {Riga{"CompanyName", &cp.CompanyName}, Riga{"Azienda", &cp.Azienda}, Riga{"Indirizzo", &cp.Indirizzo},
                          Riga{"Citta", &cp.Citta}, Riga{"Telefono", &cp.Telefono}, Riga{"Email", &cp.Email},
                          Riga{"Sito", &cp.Sito}})
        *r.campo = ini.ReadString(QStringLiteral("Copyright"), QString::fromLatin1(r.chiave), QString());
    c.UpgradeInfo.UrlFileIni = ini.ReadString(QStringLiteral("Upgrade"), QStringLiteral("Url"), QString()).trimmed();
    // The program of the desktop-control setting (the main window's command 50017).
    c.DesktopControl.FileName = ini.ReadString(QStringLiteral("DesktopControl"), QStringLiteral("FileName"), QString()).trimmed();
    c.DesktopControl.Disabilitato = ini.ReadBool(QStringLiteral("DesktopControl"), QStringLiteral("Disabilitato"), false);
    if (c.UpgradeInfo.UrlFileIni.isEmpty())
        c.UpgradeInfo.Disabled = true;
    if (!CartellaInstallazione().toUpper().contains(ai.RootBase.toUpper()))
        RaiseEccezione(QStringLiteral("[RootBase] non valida: ") + c.NomeFileEsterni, QStringLiteral("CaricaConfigurazione"));
}

void LeggiLineaComando(const QStringList& Argomenti)
{
    auto& cl = PrgConf.CommandLine;
    auto& sd = PrgConf.SelDich;
    auto taglia = [](const QString& v) {
        // Cut to the taxpayer field's maximum length when it has one.
        if (MainForm && MainForm->EditDichiarante && MainForm->EditDichiarante->maxLength() < 32767)
            return v.left(MainForm->EditDichiarante->maxLength());
        return v;
    };
    auto numero = [](const QString& v) {
        bool ok = false;
        const int n = v.trimmed().toInt(&ok);
        return ok ? n : 0;
    };
    bool cfVisto = false;
    for (const QString& a : Argomenti) {
        const QString arg = a.toUpper();
        auto valore = [&arg](const char* sw, QString* v) {
            const qsizetype p = arg.indexOf(QLatin1String(sw));
            if (p < 0)
                return false;
            *v = arg.mid(p + qsizetype(qstrlen(sw)));
            return true;
        };
        QString v;
        if (valore("/CF=", &v)) {
            sd.EditTextValue = taglia(v);
            cl.StartConBarraCF = true;
            cfVisto = true;
        }
        if (valore("/PI=", &v))
            sd.EditTextValue = taglia(v);
        if (valore("/QUADRO=", &v) && cfVisto)
            cl.ApriQuadro = numero(v);
        if (arg.contains(QLatin1String("/SHOWBOXPDF")))
            cl.ShowBoxPDF = true;
        if (valore("/RUNHANDLE=", &v))
            cl.RunHandle = std::uint32_t(numero(v));
        if (valore("/EXPOSV=", &v))
            cl.ExpoSV = v == QLatin1String("TRUE");
    }
}

void LeggiLineaComando()
{
    LeggiLineaComando(ArgomentiProgramma());
}

bool RichiestoExportBatch(const QStringList& Argomenti)
{
    bool batch = false;
    for (const QString& a : Argomenti) {
        const QString arg = a.toUpper();
        const qsizetype p = arg.indexOf(QLatin1String("/EXPOSV="));
        if (p >= 0)
            batch = arg.mid(p + 8) == QLatin1String("TRUE");
    }
    return batch;
}
