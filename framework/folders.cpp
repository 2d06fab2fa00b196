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

const QString AnnoCartelle = QString::number(AnnoDichiarazione);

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
    return ai.Sigla + AnnoCartelle + '-' + ai.UserName + '-';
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

// A name for this run's temporary folder: per user and per run.
QString NomeTemporaneo()
{
    return SistemaTemp() + PrefissoTemp() + QString::number(QCoreApplication::applicationPid()) + '-'
           + QString::number(QRandomGenerator::system()->generate(), 36) + '/';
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
        PrgConf.Dirs.Temp = NomeTemporaneo();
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

// The two folders of the user's own files, the filing files and the
// documents: each has a default under the program's folder named by the
// product's title, and a folder that goes with it (inside the chosen folder;
// with the default one, inside the default or the program's folder).
struct TCartellaUtente {
    QString TPrgConfDirs::*cartella;
    QString TPrgConfDirs::*secondaria;
    const char* radice;        // of the default, under the program's folder
    QString sottocartella;     // the folder that goes with it
    bool secondariaSottoApp;   // the default's second folder is under the program's folder
    const char* parola;        // how the messages name it
    const char* ripristino;    // the routine that restores the default, in reports
};

const TCartellaUtente kTelematici{&TPrgConfDirs::Telematici, &TPrgConfDirs::TelematiciTemp, "Telematici/",
                                  QStringLiteral("Telematici Non controllati/"), false, "telematici",
                                  "RipristinaPathTelematici"};
const TCartellaUtente kDocumenti{&TPrgConfDirs::Documenti, &TPrgConfDirs::DocumentiImmobili, "Documenti/",
                                 QStringLiteral("Documenti/Immobili/") + AnnoCartelle + '/', true, "documenti",
                                 "RipristinaPathDocumenti"};

QString Predefinita(const TCartellaUtente& c)
{
    return PrgConf.Dirs.App + QLatin1String(c.radice) + PrgConf.AppInfo.Titolo + '/';
}

// Both folders at their defaults, without creating them.
void ImpostaPredefinite(const TCartellaUtente& c)
{
    auto& d = PrgConf.Dirs;
    d.*c.cartella = Predefinita(c);
    d.*c.secondaria = (c.secondariaSottoApp ? d.App : d.*c.cartella) + c.sottocartella;
}

void Ripristina(const TCartellaUtente& c)
{
    auto& d = PrgConf.Dirs;
    ImpostaPredefinite(c);
    try {
        CreaCartella(d.*c.cartella);
        CreaCartella(d.*c.secondaria);
    } catch (...) {
        GestisciEccezione(QString::fromLatin1(c.ripristino));
    }
}

void ImpostaPathScelto(const TCartellaUtente& c, const QString& Path)
{
    if (Path.isEmpty()) {
        Ripristina(c);
        return;
    }
    QString& corrente = PrgConf.Dirs.*c.cartella;
    if (Path.compare(corrente, Qt::CaseInsensitive) == 0)
        return;
    const QString path = IncludeTrailingPathDelimiter(Path);
    const QString seconda = path + c.sottocartella;
    auto messaggio = [&](const QString& cartella) {
        Ripristina(c);
        const QString parola = QString::fromLatin1(c.parola);
        ViewMessaggio({QStringLiteral("Impossibile creare la directory ") + parola, QStringLiteral("Percorso: ") + cartella,
                       QString(), QStringLiteral("Verificare il percorso ") + parola + QStringLiteral(" alla voce di menu"),
                       QStringLiteral("Strumenti-Impostazioni-Modifica-\"Applicazione utente\""), QString(),
                       QStringLiteral("Attenzione il percorso ") + parola
                           + QStringLiteral(" attuale verrà sostituito con quello predefinito"),
                       corrente},
                      QString(), mtError);
    };
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path)) {
        messaggio(path);
        return;
    }
    if (QFileInfo(seconda).isDir() || QDir().mkpath(seconda)) {
        corrente = path;
        PrgConf.Dirs.*c.secondaria = seconda;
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
    ImpostaPredefinite(kDocumenti);
    ImpostaPredefinite(kTelematici);
    d.Aggiornamenti = app + QStringLiteral("Aggiornamenti/");
    d.Tresimo = app + QStringLiteral("Tresimo/") + AnnoCartelle + '/';
    d.Corvalen = app + QStringLiteral("Corvalen/") + AnnoCartelle + '/';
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
    d.Temp = NomeTemporaneo();
    d.XBRL = d.Base + QStringLiteral("XBRL") + AnnoCartelle + '/';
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
    Path = Predefinita(kTelematici);
}

void GetPathDocumentiPredefinito(QString& Path)
{
    Path = Predefinita(kDocumenti);
}

void RipristinaPathTelematici()
{
    Ripristina(kTelematici);
}

void RipristinaPathDocumenti()
{
    Ripristina(kDocumenti);
}

void SetPathTelematici(const QString& Path)
{
    ImpostaPathScelto(kTelematici, NormalizzaPercorso(Path));
}

void SetPathDocumenti(const QString& Path)
{
    ImpostaPathScelto(kDocumenti, NormalizzaPercorso(Path));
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
