#include "framework/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/files.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/processes.h"

namespace {

const QString Anno = QString::number(AnnoDichiarazione);

// The temporary folder this run created (empty until it exists).
QString cartellaTempPropria;

QString SistemaTemp()
{
    return IncludeTrailingPathDelimiter(QDir::tempPath());
}

// Sigla + year + "-" + user + "-" + process id + "-" + random: one per user and per run.
QString PrefissoTemp()
{
    const auto& ai = PrgConf.AppInfo;
    return ai.Sigla + Anno + '-' + ai.UserName + '-';
}

// Folders left by earlier runs of this user whose process has ended.
void EliminaTemporaneiOrfani()
{
    const QString prefisso = PrefissoTemp();
    const QRegularExpression re(QStringLiteral("^%1(\\d+)-\\w+$").arg(QRegularExpression::escape(prefisso)));
    const QDir d(SistemaTemp());
    for (const QFileInfo& fi : d.entryInfoList({prefisso + '*'}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto m = re.match(fi.fileName());
        if (!m.hasMatch() || fi.isSymLink() || fi.ownerId() != ::geteuid())
            continue;
        if (!QFileInfo::exists(QStringLiteral("/proc/") + m.captured(1)))
            SafeRemoveDir(fi.absoluteFilePath());
    }
}

// A fresh folder that nobody else can have prepared (mkdir fails when the name exists).
void CreaTemporaneo()
{
    for (int tentativo = 0; tentativo < 20; ++tentativo) {
        const QString nome = PrgConf.Dirs.Temp;
        if (::mkdir(QFile::encodeName(nome).constData(), 0700) == 0) {
            cartellaTempPropria = nome;
            return;
        }
        if (errno != EEXIST)
            RaiseErroreSistemaRighe(errno, {QStringLiteral("SafeForceDirectories"), QStringLiteral("Directory: ") + nome},
                                    QString());
        PrgConf.Dirs.Temp = SistemaTemp() + PrefissoTemp() + QString::number(QCoreApplication::applicationPid()) + '-'
                            + QString::number(QRandomGenerator::system()->generate(), 36) + '/';
    }
    RaiseEccezione(QStringLiteral("Directory temporanea di windows, non valida."));
}

// Manual file names by index (1 to 34); this product ships 16, 17 and 20, the
// other entries belong to the suite's other products and give the bare folder.
const char* ManualePdf(int indice)
{
    switch (indice) {
    case 16: return "Qrv-2025-istruzioni.pdf";
    case 17: return "Qrv-2025-indicatori.pdf";
    case 20: return "Par-2025-impresa-istruzioni.pdf";
    default: return "";
    }
}

template <class Setter>
void ImpostaPathScelto(const QString& Path, QString& corrente, QString& secondaria, const QString& sottocartella,
                       Setter ripristina, const char* impossibile, const char* verifica, const char* attenzione)
{
    if (Path.isEmpty()) {
        ripristina();
        return;
    }
    if (Path.compare(corrente, Qt::CaseInsensitive) == 0)
        return;
    const QString path = IncludeTrailingPathDelimiter(Path);
    const QString seconda = path + sottocartella;
    auto messaggio = [&](const QString& cartella) {
        ripristina();
        ViewMessaggio({QString::fromUtf8(impossibile), QStringLiteral("Percorso: ") + cartella, QString(),
                       QString::fromUtf8(verifica),
                       QStringLiteral("Strumenti-Impostazioni-Modifica-\"Applicazione utente\""), QString(),
                       QString::fromUtf8(attenzione), corrente},
                      QString(), mtError);
    };
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path)) {
        messaggio(path);
        return;
    }
    if (QFileInfo(seconda).isDir() || QDir().mkpath(seconda)) {
        corrente = path;
        secondaria = seconda;
    } else {
        messaggio(seconda);
    }
}

} // namespace

void ImpostaCartelleProgramma()
{
    auto& ai = PrgConf.AppInfo;
    auto& d = PrgConf.Dirs;
    auto& o = PrgConf.OldDirs;
    d.Base = ai.RootDrive + ai.RootInst + IncludeTrailingPathDelimiter(ai.RootBase);
    const QString app = d.Base + ai.RootApp + '/';
    d.App = app;
    d.PdfManuali = app + QStringLiteral("PdfManuali/");
    d.Extra = app + QStringLiteral("Extra/");
    d.Help = app + QStringLiteral("Help/");
    d.MasterXLS = app + QStringLiteral("MasterXLS/");
    o.ModelliStampe = app + QStringLiteral("Stampe/");
    d.Gerico = app + QStringLiteral("Extra/Gerico/");
    o.Dati = app + QStringLiteral("Dati/");
    GetPathDocumentiPredefinito(d.Documenti);
    d.DocumentiImmobili = app + QStringLiteral("Documenti/Immobili/") + Anno + '/';
    GetPathTelematiciPredefinito(d.Telematici);
    d.TelematiciTemp = d.Telematici + QStringLiteral("Telematici Non controllati/");
    d.Aggiornamenti = app + QStringLiteral("Aggiornamenti/");
    d.Tresimo = app + QStringLiteral("Tresimo/") + Anno + '/';
    d.Corvalen = app + QStringLiteral("Corvalen/") + Anno + '/';
    d.Configs.Configs = app + QStringLiteral("Configs/");
    d.Configs.AppConfig = d.Configs.Configs + ai.Sigla + '/';
    d.Configs.UserConfig = d.Configs.AppConfig + ai.UserName + '/';
    d.Documentale.Documentale = app + QStringLiteral("Documentale/");
    d.Documentale.EDoc.EDoc = app + QStringLiteral("Documentale/EDoc/");
    d.Documentale.EDoc.Telematici = app + QStringLiteral("Documentale/EDoc/Telematici/");
    d.Documentale.EDoc.Ricevute = app + QStringLiteral("Documentale/EDoc/Telematici/Ricevute/");
    d.DatiPredefinita = o.Dati;
    d.Cli2Prof = app + QStringLiteral("Cli2Prof/");
    d.ImportaDati = app + QStringLiteral("ImportaDati/");
    d.Porting = app + QStringLiteral("Porting/");
    d.ControlliTelematici = app + QStringLiteral("ControlliTelematici/");
    o.DatiComuni = app + QStringLiteral("DatiComuni/");
    o.Info = app + QStringLiteral("Info/");
    o.Msk = app + QStringLiteral("Msk/");
    o.TelInfo = app + QStringLiteral("TelInfo/");
    o.Trc = app + QStringLiteral("Trc/");
    d.Temp = SistemaTemp() + PrefissoTemp() + QString::number(QCoreApplication::applicationPid()) + '-'
             + QString::number(QRandomGenerator::system()->generate(), 36) + '/';
    d.XBRL = d.Base + QStringLiteral("XBRL") + Anno + '/';
    d.ISA = app + QStringLiteral("ISA/");
}

void CreaCartelleProgramma()
{
    const auto& d = PrgConf.Dirs;
    for (const QString* c : std::initializer_list<const QString*>{&d.App, &PrgConf.OldDirs.Dati, &d.Documenti, &d.DocumentiImmobili, &d.Telematici,
                             &d.TelematiciTemp, &d.Gerico, &d.Tresimo, &d.Corvalen, &d.Configs.Configs,
                             &d.Configs.AppConfig, &d.Configs.UserConfig, &d.Aggiornamenti,
                             &d.Documentale.Documentale, &d.Documentale.EDoc.EDoc, &d.Documentale.EDoc.Telematici,
                             &d.Documentale.EDoc.Ricevute, &d.Cli2Prof, &d.ImportaDati, &d.Porting,
                             &d.ControlliTelematici})
        CreaCartella(*c);
    // The system's temporary folder must be a real folder, not the root.
    if (SistemaTemp().size() <= 3 || d.Temp.size() <= 3)
        RaiseEccezione(QStringLiteral("Directory temporanea di windows, non valida."));
    EliminaTemporaneiOrfani();
    CreaTemporaneo();
    CreaCartella(d.ISA);
}

bool IsCartellaTemporaneaPropria(const QString& Path)
{
    return !cartellaTempPropria.isEmpty() && Path == cartellaTempPropria;
}

void EliminaCartellaTemporanea()
{
    const QString t = PrgConf.Dirs.Temp;
    if (t.size() >= 3 && IsCartellaTemporaneaPropria(t) && QFileInfo(t).isDir())
        EliminaCartella(t);
    if (IsCartellaTemporaneaPropria(t))
        cartellaTempPropria.clear();
}

void GetPathTelematiciPredefinito(QString& Path)
{
    Path = PrgConf.Dirs.App + QStringLiteral("Telematici/") + PrgConf.AppInfo.Titolo + '/';
}

void GetPathDocumentiPredefinito(QString& Path)
{
    Path = PrgConf.Dirs.App + QStringLiteral("Documenti/") + PrgConf.AppInfo.Titolo + '/';
}

void RipristinaPathTelematici()
{
    auto& d = PrgConf.Dirs;
    GetPathTelematiciPredefinito(d.Telematici);
    d.TelematiciTemp = d.Telematici + QStringLiteral("Telematici Non controllati/");
    try {
        CreaCartella(d.Telematici);
        CreaCartella(d.TelematiciTemp);
    } catch (...) {
        GestisciEccezione(QStringLiteral("RipristinaPathTelematici"));
    }
}

void RipristinaPathDocumenti()
{
    auto& d = PrgConf.Dirs;
    GetPathDocumentiPredefinito(d.Documenti);
    d.DocumentiImmobili = d.App + QStringLiteral("Documenti/Immobili/") + Anno + '/';
    try {
        CreaCartella(d.Documenti);
        CreaCartella(d.DocumentiImmobili);
    } catch (...) {
        GestisciEccezione(QStringLiteral("RipristinaPathDocumenti"));
    }
}

void SetPathTelematici(const QString& Path)
{
    auto& d = PrgConf.Dirs;
    ImpostaPathScelto(NormalizzaPercorso(Path), d.Telematici, d.TelematiciTemp, QStringLiteral("Telematici Non controllati/"),
                      RipristinaPathTelematici, "Impossibile creare la directory telematici",
                      "Verificare il percorso telematici alla voce di menu",
                      "Attenzione il percorso telematici attuale verrà sostituito con quello predefinito");
}

void SetPathDocumenti(const QString& Path)
{
    auto& d = PrgConf.Dirs;
    ImpostaPathScelto(NormalizzaPercorso(Path), d.Documenti, d.DocumentiImmobili,
                      QStringLiteral("Documenti/Immobili/") + Anno + '/', RipristinaPathDocumenti,
                      "Impossibile creare la directory documenti", "Verificare il percorso documenti alla voce di menu",
                      "Attenzione il percorso documenti attuale verrà sostituito con quello predefinito");
}

QString GetFilePdfIstruzioni(int Indice)
{
    if (Indice <= 0 || Indice > 34)
        return QString();
    return PrgConf.Dirs.PdfManuali + QString::fromLatin1(ManualePdf(Indice));
}

QString GetFilePdfSecondario(int)
{
    return QString();
}
