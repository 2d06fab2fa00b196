#include "framework/appinfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QStatusBar>
#include <cctype>

#include "framework/files.h"
#include "framework/mainform.h"
#include "framework/memini.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "platform/italian.h"

#ifndef QRV_VERSIONE_PROGRAMMA
#define QRV_VERSIONE_PROGRAMMA "0.0.0.0"
#endif

namespace {

// The version "resource" of the executable: a marker that GetInfoBuild finds
// in the file's bytes (Linux executables carry no version block of their own).
[[gnu::used]] const char kMarcaVersione[] = "\nQRV-VERSIONE-FILE:" QRV_VERSIONE_PROGRAMMA "\n";
constexpr QByteArrayView kPrefissoMarca = "\nQRV-VERSIONE-FILE:";

QString leggiMarca(const QString& FileName)
{
    if (QFileInfo(FileName).canonicalFilePath() == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
        return QString::fromLatin1(QRV_VERSIONE_PROGRAMMA);
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray dati = f.readAll();
    // The prefix also stands alone in the file (the text searched for): take
    // the first occurrence followed by a version and the end of the line.
    for (qsizetype at = dati.indexOf(kPrefissoMarca); at >= 0; at = dati.indexOf(kPrefissoMarca, at + 1)) {
        const qsizetype inizio = at + kPrefissoMarca.size();
        qsizetype fine = inizio;
        while (fine < dati.size() && fine - inizio <= 24 && (std::isdigit(uchar(dati[fine])) || dati[fine] == '.'))
            ++fine;
        if (fine < dati.size() && dati[fine] == '\n' && fine > inizio)
            return QString::fromLatin1(dati.mid(inizio, fine - inizio));
    }
    return QString();
}

bool parti(const QString& Versione, TBuildWord& Build)
{
    const QStringList p = Versione.split(QLatin1Char('.'));
    if (p.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint n = p.at(i).toUInt(&ok);
        if (!ok || n > 0xFFFF)
            return false;
        Build[size_t(i)] = std::uint16_t(n);
    }
    return true;
}

QString nomeFileConfigurazione(int Tipo)
{
    switch (Tipo) {
    case 0: return PrgConf.Impostazioni.NomeFileSuDisco;
    case 1: return PrgConf.AppOptions.FileName;
    case 2: return PrgConf.UserOptions.FileName;
    default: return QString();
    }
}

QHash<QString, QString>& testiRisorse()
{
    static QHash<QString, QString> t;
    return t;
}

QString nomeTabella(int IdRes)
{
    const auto& f = NomeTabellaRisorsa();
    return f ? f(IdRes) : QString();
}

} // namespace

std::function<QString(int IdRes)>& NomeTabellaRisorsa()
{
    static std::function<QString(int)> f;
    return f;
}

TSemaforoLavoro& SemaforoLavoro()
{
    static TSemaforoLavoro s;
    return s;
}

QString VersioneProgramma()
{
    return QString::fromLatin1(QRV_VERSIONE_PROGRAMMA);
}

void GetInfoBuild(const QString& FileName, QString& Versione)
{
    Versione.clear();
    try {
        if (!QFileInfo::exists(FileName))
            return;
        TBuildWord b{};
        if (parti(leggiMarca(FileName), b))
            Versione = QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetInfoBuild"), {QStringLiteral("Nome file: ") + FileName});
    }
}

bool GetInfoBuild(const QString& FileName, TBuildWord& Build)
{
    Build = TBuildWord{};
    try {
        return QFileInfo::exists(FileName) && parti(leggiMarca(FileName), Build);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetInfoBuild"), {QStringLiteral("Nome file: ") + FileName});
        return false;
    }
}

bool AggiornaInfoApplicazioni()
{
    auto& sem = SemaforoLavoro();
    if (sem.Start && !sem.Start(QStringLiteral("Aggiornamento info applicazioni")))
        return false;
    bool ok = false;
    try {
        auto letto = LeggiMemIniFile(PrgConf.Apps.FileName);
        TMemIniFile& ini = *letto;
        const QString s = PrgConf.AppInfo.Titolo;
        const QString ora = qrv::formatDateTimeIt(QDateTime::currentDateTime());
        QString primo = ini.ReadString(s, QStringLiteral("FirstRun"), QString());
        if (primo.isEmpty())
            primo = ora;
        ini.EraseSection(s);
        ini.WriteString(s, QStringLiteral("Version"), QStringLiteral("1.0"));
        ini.WriteString(s, QStringLiteral("FirstRun"), primo);
        ini.WriteString(s, QStringLiteral("LastRun"), ora);
        ini.WriteString(s, QStringLiteral("Sigla"), PrgConf.AppInfo.Sigla);
        ini.WriteString(s, QStringLiteral("FileSQ"), PrgConf.NomeFileSQ);
        ini.WriteString(s, QStringLiteral("FileRes"), PrgConf.NomeFileRes);
        ini.WriteString(s, QStringLiteral("FileFrd"), nomeTabella(PrgConf.SelDich.IdRes));
        ini.WriteString(s, QStringLiteral("LastUserName"), PrgConf.AppInfo.UserName);
        ini.WriteString(s, QStringLiteral("LibVer"), VersioneLibreria);
        ini.WriteString(s, QStringLiteral("ExeBuild"), PrgConf.AppInfo.Build);
        ini.WriteString(s, QStringLiteral("ExeName"), PrgConf.AppInfo.ExeName);
        ini.WriteBool(s, QStringLiteral("Chiusura"), PrgConf.GestioneVerificata);
        ini.WriteBool(s, QStringLiteral("Gruppo"), PrgConf.SelGruppo.Visibile);
        if (PrgConf.AppInfo.Sigla.compare(QLatin1String("F24"), Qt::CaseInsensitive) == 0)
            ini.WriteString(s, QStringLiteral("FileDelegaF24"), nomeTabella(85));
        if (!ini.UpdateFile())
            throw qrv::EFileCreateError(QStringLiteral("Impossibile scrivere il file: ") + ini.FileName());
        ok = true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("AggiornaInfoApplicazioni"));
    }
    if (sem.End)
        sem.End();
    return ok;
}

void ScriviFileConfigurazione(int Tipo, const QString& Sezione, const QString& Chiave, const QString& Valore)
{
    auto& sem = SemaforoLavoro();
    const bool guardato = Tipo != 2;
    if (guardato && sem.Start && !sem.Start(QStringLiteral("Aggiornamento file di configurazione")))
        return;
    // A failure is reported by the INI routine with the file, section, key and value.
    WriteStringToIni(nomeFileConfigurazione(Tipo), Sezione, Chiave, Valore);
    if (guardato && sem.End)
        sem.End();
}

void LeggiFileConfigurazione(int Tipo, const QString& Sezione, const QString& Chiave, QString& Valore,
                             const QString& Default)
{
    Valore = Default;
    auto& sem = SemaforoLavoro();
    const bool guardato = Tipo != 2;
    if (guardato && sem.Start && !sem.Start(QStringLiteral("Lettura file di configurazione")))
        return;
    ReadStringToIni(nomeFileConfigurazione(Tipo), Sezione, Chiave, Valore, Default);
    if (guardato && sem.End)
        sem.End();
}

QDateTime GetDataUltimaModifica(const QString& FileName)
{
    try {
        const QFileInfo fi(FileName);
        if (!fi.exists())
            RaiseErroreSistema(2, QStringLiteral("Impossibile trovare il file specificato."),
                               QStringLiteral("GetDataUltimaModifica"));
        return FileTimeToDataOra(fi.lastModified().toMSecsSinceEpoch());
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetDataUltimaModifica"), {QStringLiteral("Nome file: ") + FileName});
        return QDateTime();
    }
}

QDateTime FileTimeToDataOra(qint64 MillisecondiUtc)
{
    if (MillisecondiUtc <= 0)
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(MillisecondiUtc).toLocalTime();
}

const std::vector<TProdotto>& TabellaProdotti()
{
    // The products of the suite; row 8 is this one.
    static const std::vector<TProdotto> t{
        {1, "QRA", "Quarvel Persone Fisiche", "QRA_2025", 3301},
        {2, "QRP", "Quarvel Società di Persone", "QRP_2025", 3302},
        {3, "QRE", "Quarvel Enti non Commerciali", "QRE_2025", 3303},
        {4, "Q730", "Quarvel 730", "Q730_2025", 3304},
        {5, "QIV", "Quarvel IVA", "QIV_2025", 3305},
        {6, "QIR", "Quarvel IRAP", "QIR_2025", 3306},
        {7, "Q770", "Quarvel 770", "Q770_2025", 3308},
        {8, "QRV", "Quarvel Società di Capitali", "QRV_2025", 3307},
        {9, "F24", "Quarvel F24", "F24", 3309},
        {10, "ICI", "Quarvel IMU", "ICI_2025", 3310},
        {11, "QAC", "Quarvel Amministratori di Condominio", "QAC_2025", 3311},
        {12, "QCN", "Quarvel Consolidato Nazionale", "QCN_2025", 3312},
        {13, "QSU", "Quarvel Successioni", "QSU_2025", 3313},
        {14, "QLI", "Quarvel Liquidazioni IVA", "QLI_2025", 3314},
        {15, "QIN", "Quarvel Intrastat", "QIN_2025", 3315},
        {16, "QBI", "Quarvel Bilancio", "QBI_2025", 3316},
        {17, "QCU", "Quarvel Certificazione Unica", "QCU_2025", 3317},
        {18, "QES", "Quarvel Esterometro", "QES_2025", 3318},
        {19, "QSP", "Quarvel Spesometro", "QSP_2025", 3319},
        {20, "QTR", "Quarvel Trust", "QTR_2025", 3320},
        {21, "QIS", "Quarvel ISA", "QIS_2025", 3321},
        {22, "QRW", "Quarvel Monitoraggio Fiscale", "QRW_2025", 3322},
        {23, "QIM", "Quarvel Imposta di Bollo", "QIM_2025", 3323},
        {24, "QAN", "Quarvel Anagrafica Unica", "QAN_2025", 0},
        {25, "QAG", "Quarvel Aggiornamenti", "QAG_2025", 0},
    };
    return t;
}

int IndiceProdotto(const QString& Sigla)
{
    const auto& t = TabellaProdotti();
    for (size_t i = 0; i < t.size(); ++i)
        if (Sigla.compare(QLatin1String(t[i].Sigla), Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

int GetGruppoProdotto(const QString& Sigla)
{
    const int i = IndiceProdotto(Sigla);
    return i ? TabellaProdotti()[size_t(i - 1)].IdApplicazione : 0;
}

int GetIdProdotto(const QString& Sigla)
{
    const int i = IndiceProdotto(Sigla);
    return i ? TabellaProdotti()[size_t(i - 1)].IdApplicazioneCaf : 0;
}

void SetTextStatusBar(int Index, const QString& Testo, int Larghezza, int ImageIndex)
{
    try {
        if (!MainForm || Index < 0)
            return;
        const auto pannelli = MainForm->statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        if (Index >= pannelli.size())
            return;
        QLabel* p = pannelli.at(Index);
        if (Testo.isEmpty()) {
            p->clear();
            p->setFixedWidth(0);
            p->hide();
            return;
        }
        p->setProperty("ImageIndex", ImageIndex);
        p->setText(Testo);
        const int w = Larghezza != 0 ? Larghezza
                                     : p->fontMetrics().horizontalAdvance(Testo) + 5 + (ImageIndex != -1 ? 9 : 0);
        p->setFixedWidth(w);
        p->show();
    } catch (...) {
        GestisciEccezione(QStringLiteral("SetTextStatusBar"));
    }
}

void SostituisciTestoRisorsa(const QString& Risorsa, const QString& Testo)
{
    testiRisorse().insert(Risorsa, Testo);
}

QString TestoRisorsa(const QString& Risorsa, const QString& Predefinito)
{
    return testiRisorse().value(Risorsa, Predefinito);
}

void GetTestoHeader(QString& Testo)
{
    Testo = MainForm && MainForm->LabelHeader ? MainForm->LabelHeader->text() : QString();
}

int ConfrontaVersioni(const QString& VersioneA, const QString& VersioneB)
{
    const QStringList a = VersioneA.split(QLatin1Char('.'));
    const QStringList b = VersioneB.split(QLatin1Char('.'));
    for (int i = 0; i < 3; ++i) {
        const int x = a.value(i).trimmed().toInt();  // missing or not a number: 0
        const int y = b.value(i).trimmed().toInt();
        if (x != y)
            return x < y ? 0 : 2;
    }
    return 1;
}
