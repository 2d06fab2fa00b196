#include "framework/settings.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include "framework/appinfo.h"
#include "framework/files.h"
#include "framework/folders.h"
#include "framework/memini.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "framework/textutils.h"
#include "platform/italian.h"

namespace {

enum class Tipo { Bool, Int, Testo };

// One stored setting: its scope, name, type, default and the field of the
// record it fills. Leggi gives the value to store, Scrivi takes a value that
// has been checked against the type.
struct Impostazione {
    TAmbitoImpostazione Ambito;
    QString Identificativo;
    Tipo T;
    std::function<QString()> Default;
    std::function<QString()> Leggi;
    std::function<void(const QString&)> Scrivi;
};

TPrgConfImpostazioni& imp()
{
    return PrgConf.Impostazioni;
}

QString testoBool(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Stored Booleans are "True"/"False" (any case) or numbers (0 false).
std::optional<bool> boolDa(const QString& s)
{
    const QString t = s.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (ok)
        return n != 0;
    return std::nullopt;
}

std::optional<int> intDa(const QString& s)
{
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

Impostazione flag(TAmbitoImpostazione a, const char* id, bool* campo, bool def)
{
    return {a, QString::fromLatin1(id), Tipo::Bool, [def] { return testoBool(def); },
            [campo] { return testoBool(*campo); }, [campo](const QString& v) { *campo = *boolDa(v); }};
}

Impostazione intero(TAmbitoImpostazione a, const QString& id, int* campo, int def)
{
    return {a, id, Tipo::Int, [def] { return QString::number(def); }, [campo] { return QString::number(*campo); },
            [campo](const QString& v) { *campo = *intDa(v); }};
}

Impostazione testo(TAmbitoImpostazione a, const QString& id, QString* campo, const QString& def = QString())
{
    return {a, id, Tipo::Testo, [def] { return def; }, [campo] { return *campo; },
            [campo](const QString& v) { *campo = v; }};
}

// A folder of the user's files: stored empty while it is the default one; an
// empty stored value keeps the folder already set.
Impostazione cartellaUtente(const QString& id, QString TPrgConfDirs::*campo, void (*predefinita)(QString&),
                            void (*imposta)(const QString&))
{
    return {aiApplicazioneUtente, id, Tipo::Testo, [] { return QString(); },
            [campo, predefinita] {
                const QString p = PrgConf.Dirs.*campo;
                QString def;
                predefinita(def);
                return p.compare(def, Qt::CaseInsensitive) == 0 ? QString() : p;
            },
            [imposta](const QString& v) {
                if (!v.isEmpty())
                    imposta(v);
            }};
}

// The settings of the four scopes, in the order of their groups and fields.
// The recent taxpayers are read and written apart (they are a list).
const std::vector<Impostazione>& tabella()
{
    static std::vector<Impostazione> t;
    if (!t.empty())
        return t;
    auto& g = imp().Globale;
    t.push_back(flag(aiGlobale, "CheckUpgradeOnStart", &g.CheckUpgradeOnStart, true));
    t.push_back(flag(aiGlobale, "DisabilitaSegnalazioneAC", &g.DisabilitaSchedaAC, false));
    t.push_back(flag(aiGlobale, "ControlloTelematico", &g.ControlloTelematico, true));
    t.push_back(flag(aiGlobale, "DataSuPdf", &g.StampaDataSuPdf, true));
    // Backup sets are held at least a week.
    t.push_back({aiGlobale, QStringLiteral("GiorniBackup"), Tipo::Int, [] { return QStringLiteral("15"); },
                 [&g] { return QString::number(g.GiorniBackup); },
                 [&g](const QString& v) { g.GiorniBackup = qMax(7, *intDa(v)); }});
    t.push_back(flag(aiGlobale, "BackupUscita", &g.BackupUscita, false));
    t.push_back(flag(aiGlobale, "BackupDiTuttiIDatabase", &g.BackupDiTuttiIDatabase, true));
    for (int i = 1; i <= 4; ++i)
        t.push_back(testo(aiGlobale, QStringLiteral("PathBackup%1").arg(i), &g.PathBackupSupp[size_t(i)]));
    for (int i = 1; i <= 4; ++i)
        t.push_back({aiGlobale, QStringLiteral("AbilitaGiorniBackup%1").arg(i), Tipo::Bool,
                     [] { return testoBool(false); }, [&g, i] { return testoBool(g.AbilitaGiorniBackupSupp[size_t(i)]); },
                     [&g, i](const QString& v) { g.AbilitaGiorniBackupSupp[size_t(i)] = *boolDa(v); }});
    for (int i = 1; i <= 4; ++i)
        t.push_back(intero(aiGlobale, QStringLiteral("GiorniBackup%1").arg(i), &g.GiorniBackupSupp[size_t(i)], 15));

    auto& u = imp().Utente;
    t.push_back(flag(aiUtente, "PrintScreen", &u.PrintScreen, true));
    t.push_back(flag(aiUtente, "BoldInput", &u.BoldInput, false));
    t.push_back(flag(aiUtente, "VisualizzaNews", &u.VisualizzaNews, true));
    t.push_back(testo(aiUtente, QStringLiteral("EMail"), &u.TestoEMail));
    t.push_back(intero(aiUtente, QStringLiteral("Skin"), &u.CurrentSkin, 0));
    t.push_back(flag(aiUtente, "RicordaPathBackupSupplementare", &u.RicordaPathBackupSupplementare, true));
    // The import and export folder: its default is the folder already set.
    t.push_back({aiUtente, QStringLiteral("PathImpExpDich"), Tipo::Testo, [] { return PrgConf.Dirs.ImpExpDich; },
                 [] {
                     PrgConf.Dirs.ImpExpDich = CartellaConSeparatore(PrgConf.Dirs.ImpExpDich);
                     return PrgConf.Dirs.ImpExpDich;
                 },
                 [](const QString& v) { PrgConf.Dirs.ImpExpDich = CartellaConSeparatore(v); }});

    auto& f = imp().Applicazione.F24;
    t.push_back(flag(aiApplicazione, "F24_DisabilitaINPS", &f.DisabilitaINPS, false));
    t.push_back(flag(aiApplicazione, "F24_AbilitaLog", &f.AbilitaLog, false));
    t.push_back(flag(aiApplicazione, "F24_ConsideraGiorni", &f.ConsideraGiorni, true));
    t.push_back(intero(aiApplicazione, QStringLiteral("F24_GiorniDaConsiderare"), &f.GiorniDaConsiderare, 365));
    // An empty limit date is the date that many days from today.
    t.push_back({aiApplicazione, QStringLiteral("F24_DataDaConsiderare"), Tipo::Testo, [] { return QString(); },
                 [&f] { return f.DataDaConsiderare; },
                 [&f](const QString& v) {
                     f.DataDaConsiderare =
                         v.isEmpty() ? qrv::formatDateIt(QDate::currentDate().addDays(f.GiorniDaConsiderare)) : v;
                 }});
    t.push_back(flag(aiApplicazione, "F24_GenerazioneAutomatizzataMassiva", &f.GenerazioneAutomatizzataMassiva, true));
    t.push_back(flag(aiApplicazione, "F24_GenerazioneAutomatizzataSQ", &f.GenerazioneAutomatizzataSQ, false));
    t.push_back(flag(aiApplicazione, "F24_DisabilitaAutoCompensazione", &f.DisabilitaAutoCompensazione, false));

    auto& au = imp().ApplicazioneUtente;
    t.push_back(testo(aiApplicazioneUtente, QStringLiteral("UltimoCF"), &au.UltimoCF));
    t.push_back(testo(aiApplicazioneUtente, QStringLiteral("UltimoGruppo"), &au.UltimoGruppo));
    t.push_back(flag(aiApplicazioneUtente, "ChiediConfermaExitMaskForm", &au.ChiediConfermaExitMaskForm, false));
    t.push_back(flag(aiApplicazioneUtente, "RicordaInfoBackup", &au.RicordaInfoBackup, true));
    t.push_back(testo(aiApplicazioneUtente, QStringLiteral("AccountUsername"), &au.NomeAccount));
    // The two folders are stored empty while they are the default ones.
    t.push_back(cartellaUtente(QStringLiteral("PathTelematici"), &TPrgConfDirs::Telematici, GetPathTelematiciPredefinito,
                               SetPathTelematici));
    t.push_back(cartellaUtente(QStringLiteral("PathDocumenti"), &TPrgConfDirs::Documenti, GetPathDocumentiPredefinito,
                               SetPathDocumenti));
    return t;
}

// The recent taxpayers sit between RicordaInfoBackup and AccountUsername.
int posizioneDocumentiRecenti()
{
    const auto& t = tabella();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].Identificativo == QLatin1String("AccountUsername"))
            return int(i);
    return int(t.size());
}

QString nomeDocumento(int n)
{
    return QStringLiteral("DocumentiRecenti%1").arg(n);
}

bool valido(Tipo t, const QString& v)
{
    switch (t) {
    case Tipo::Bool: return boolDa(v).has_value();
    case Tipo::Int: return intDa(v).has_value();
    case Tipo::Testo: return true;
    }
    return true;
}

// Runs Lavoro under the work semaphore; false when the semaphore is not had.
bool conSemaforo(const QString& Info, const std::function<bool()>& Lavoro)
{
    auto& s = SemaforoLavoro();
    if (s.Start && !s.Start(Info))
        return false;
    bool r = false;
    try {
        r = Lavoro();
    } catch (...) {
        if (s.End)
            s.End();
        throw;
    }
    if (s.End)
        s.End();
    return r;
}

// The workstation's settings of the disk file: this year's file keeps them in
// section "Globale", last year's in "Configurazione".
void leggiSuDisco(const TMemIniFile& ini, const QString& sezione)
{
    imp().SuDisco.EseguiBackup = ini.ReadBool(sezione, QStringLiteral("EseguiBackup"), true);
    imp().SuDisco.PathDesktopTelematico = ini.ReadString(sezione, QStringLiteral("PathDesktopTelematico"), QString());
}

void scriviSuDisco(TMemIniFile& ini)
{
    ini.WriteBool(QStringLiteral("Globale"), QStringLiteral("EseguiBackup"), imp().SuDisco.EseguiBackup);
    ini.WriteString(QStringLiteral("Globale"), QStringLiteral("PathDesktopTelematico"), imp().SuDisco.PathDesktopTelematico);
}

} // namespace

QString NomeAmbitoImpostazione(TAmbitoImpostazione Ambito)
{
    switch (Ambito) {
    case aiGlobale: return QStringLiteral("globale");
    case aiUtente: return QStringLiteral("utente");
    case aiApplicazione: return QStringLiteral("applicazione");
    case aiApplicazioneUtente: return QStringLiteral("applicazione_utente");
    }
    return QString();
}

std::vector<TRigaImpostazione> RigheImpostazioni()
{
    std::vector<TRigaImpostazione> r;
    const auto& t = tabella();
    const int pos = posizioneDocumentiRecenti();
    for (int i = 0; i < int(t.size()); ++i) {
        if (i == pos) {
            const QStringList& doc = imp().ApplicazioneUtente.DocumentiRecenti;
            for (int n = 0; n < doc.size() && n < MAX_DOCUMENTI_RECENTI; ++n)
                r.push_back({aiApplicazioneUtente, nomeDocumento(n + 1), doc.at(n)});
        }
        r.push_back({t[size_t(i)].Ambito, t[size_t(i)].Identificativo, t[size_t(i)].Leggi()});
    }
    return r;
}

QStringList IdentificativiImpostazioni(TAmbitoImpostazione Ambito)
{
    QStringList r;
    const auto& t = tabella();
    const int pos = posizioneDocumentiRecenti();
    for (int i = 0; i < int(t.size()); ++i) {
        if (i == pos && Ambito == aiApplicazioneUtente)
            for (int n = 1; n <= MAX_DOCUMENTI_RECENTI; ++n)
                r << nomeDocumento(n);
        if (t[size_t(i)].Ambito == Ambito)
            r << t[size_t(i)].Identificativo;
    }
    return r;
}

QStringList ApplicaImpostazioni(
    const std::function<std::optional<QString>(TAmbitoImpostazione, const QString&)>& Leggi)
{
    QStringList guasti;
    for (int a = aiGlobale; a <= aiApplicazioneUtente; ++a)
        guasti += ApplicaImpostazioni(TAmbitoImpostazione(a), Leggi);
    return guasti;
}

QStringList ApplicaImpostazioni(
    TAmbitoImpostazione Ambito, const std::function<std::optional<QString>(TAmbitoImpostazione, const QString&)>& Leggi)
{
    QStringList guasti;
    const auto& t = tabella();
    const int pos = posizioneDocumentiRecenti();
    for (int i = 0; i < int(t.size()); ++i) {
        if (i == pos && Ambito == aiApplicazioneUtente) {
            // The list ends at the first empty entry; an entry without a code
            // is skipped; the others are kept as they were stored.
            QStringList& doc = imp().ApplicazioneUtente.DocumentiRecenti;
            doc.clear();
            for (int n = 1; n <= MAX_DOCUMENTI_RECENTI; ++n) {
                const QString v = Leggi(aiApplicazioneUtente, nomeDocumento(n)).value_or(QString());
                if (v.isEmpty())
                    break;
                QStringList pezzi(4);
                DividiStringa(v, pezzi, QLatin1Char('*'));
                if (!pezzi.at(0).isEmpty())
                    doc << v;
            }
        }
        const Impostazione& s = t[size_t(i)];
        if (s.Ambito != Ambito)
            continue;
        QString v = Leggi(s.Ambito, s.Identificativo).value_or(QString());
        if (v.isEmpty()) {
            v = s.Default();
        } else if (!valido(s.T, v)) {
            guasti << NomeAmbitoImpostazione(s.Ambito) + QLatin1Char('/') + s.Identificativo + QLatin1Char('=') + v;
            v = s.Default();
        }
        s.Scrivi(v);
    }
    return guasti;
}

// ---------------------------------------------------------------------------

void TStatoImpostazioni::Registra(TAmbitoImpostazione Ambito, const QString& Identificativo, const QString& Valore)
{
    FLetti.insert({int(Ambito), Identificativo.toLower()}, Valore);
}

void TStatoImpostazioni::Dimentica(TAmbitoImpostazione Ambito, const QString& Identificativo)
{
    FLetti.remove({int(Ambito), Identificativo.toLower()});
}

bool TStatoImpostazioni::Cambiata(const TRigaImpostazione& Riga) const
{
    const auto it = FLetti.constFind({int(Riga.Ambito), Riga.Identificativo.toLower()});
    return it == FLetti.constEnd() || it.value() != Riga.Valore;
}

bool TStatoImpostazioni::Conosciuta(TAmbitoImpostazione Ambito, const QString& Identificativo) const
{
    return FLetti.contains({int(Ambito), Identificativo.toLower()});
}

TStatoImpostazioni& StatoImpostazioni()
{
    static TStatoImpostazioni s;
    return s;
}

// ---------------------------------------------------------------------------
// The disk settings file

bool CaricaImpostazioniDaDiscoAnnoPrecedente()
{
    const QString nome = imp().NomeFileSuDisco;
    const QString vecchio = imp().NomeFileSuDiscoAnnoPrecedente;
    try {
        if (QFileInfo::exists(nome) || !QFileInfo::exists(vecchio))
            return true;
        QStringList database;
        if (!conSemaforo(QStringLiteral("Lettura file: ") + vecchio, [&] {
                auto ini = OpenMemIniFile(vecchio);
                if (!ini)
                    return false;
                leggiSuDisco(*ini, QStringLiteral("Configurazione"));
                database = ReadSectionValues(*ini, QStringLiteral("Database"));
                return true;
            }))
            return false;
        return conSemaforo(QStringLiteral("Lettura file: ") + nome, [&] {
            auto ini = OpenMemIniFile(nome);
            if (!ini)
                return false;
            scriviSuDisco(*ini);
            for (const QString& riga : database) {
                const int eq = riga.indexOf(QLatin1Char('='));
                if (eq > 0)
                    ini->WriteString(QStringLiteral("Database"), riga.left(eq), riga.mid(eq + 1));
            }
            return UpdateMemIniFile(ini.get());
        });
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CaricaImpostazioniDaDiscoAnnoPrecedente"),
                               {QStringLiteral("Nome file: ") + nome, QStringLiteral("Nome file anno precedente: ") + vecchio});
        return false;
    }
}

bool CaricaImpostazioniDaDisco()
{
    const QString nome = imp().NomeFileSuDisco;
    try {
        if (!CaricaImpostazioniDaDiscoAnnoPrecedente())
            return false;
        return conSemaforo(QStringLiteral("Lettura file: ") + nome, [&] {
            auto ini = OpenMemIniFile(nome);
            if (!ini)
                return false;
            leggiSuDisco(*ini, QStringLiteral("Globale"));
            return true;
        });
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CaricaImpostazioniDaDisco"), {QStringLiteral("Nome file: ") + nome});
        return false;
    }
}

bool SalvaImpostazioniSuDisco()
{
    const QString nome = imp().NomeFileSuDisco;
    try {
        return conSemaforo(QStringLiteral("Scrittura file: ") + nome, [&] {
            auto ini = OpenMemIniFile(nome);
            if (!ini)
                return false;
            const QString letto = ini->GetText();
            scriviSuDisco(*ini);
            // Every start saves what it has just read: a file that would come
            // out the same is left as it is, without a sync of the disk on the
            // start's way to its window.
            if (ini->GetText() == letto && QFileInfo::exists(nome))
                return true;
            return UpdateMemIniFile(ini.get());
        });
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("SalvaImpostazioniSuDisco"), {QStringLiteral("Nome file: ") + nome});
        return false;
    }
}

void InstallaServiziImpostazioniDisco()
{
    auto& s = qrv::services();
    s.CaricaImpostazioniDaDisco = &CaricaImpostazioniDaDisco;
    s.SalvaImpostazioniSuDisco = &SalvaImpostazioniSuDisco;
}
