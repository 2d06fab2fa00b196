#include "product/telematico/suitetelematica.h"

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/resinfo.h"
#include "database/systables_impostazioni.h"
#include "filing/intermediari.h"
#include "framework/config.h"
#include "framework/dbparams.h"
#include "framework/files.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "mainwindow/menucomune.h"
#include "mainwindow/registroform.h"
#include "mainwindow/righeregistro.h"
#include "masks/widgets/loginform.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/italian.h"
#include "platform/suitevinsardola.h"
#include "product/telematico/credenzialisuiteform.h"
#include "product/telematico/inviotelematico.h"
#include "product/telematico/ricevutesuite.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace {

constexpr int kResRegistroInvii = 496;
const QString kInfoRegistro = QStringLiteral("Aggiornamento registro telematici");

// The link's state for the session: the automation object and its folder.
struct TStatoSuite {
    std::unique_ptr<qrv::OggettoAutomazione> Oggetto;
    QString LocalPath;
};

TStatoSuite& Stato()
{
    static TStatoSuite s;
    return s;
}

qrv::OggettoAutomazione& Oggetto()
{
    if (!Stato().Oggetto)
        throw qrv::EEccezione(QStringLiteral("Oggetto di Telvanto Suite non creato"));
    return *Stato().Oggetto;
}

QString TabellaRegistro()
{
    return GetNomeTabellaRes(kResRegistroInvii, 0);
}

// The rows of the active intermediary's files of this product that Condizione
// selects: their name and sending date, in the register's order.
struct TRigaInviata {
    QString NomeFile, DataInvio;
};

std::vector<TRigaInviata> RigheRegistro(const QString& Condizione, const QVariantList& Parametri)
{
    std::vector<TRigaInviata> righe;
    const QString tabella = TabellaRegistro();
    if (tabella.isEmpty())
        return righe;
    QVariantList p{PrgConf.AppInfo.Sigla, IntermediarioAttivo.Key};
    p << Parametri;
    TUniQuery* q = EseguiQueryParametri(QStringLiteral("select nomefile, dtinvio from ") + tabella +
                                            QStringLiteral(" where key1 = ? and intermed = ? and ") + Condizione +
                                            QStringLiteral(" order by key2"),
                                        p, false, QString(), false);
    if (!q)
        throw qrv::EEccezione(QStringLiteral("Impossibile leggere il registro dei file telematici"));
    for (q->First(); !q->Eof(); q->Next())
        righe.push_back({q->FieldByName(QStringLiteral("nomefile"))->AsString().trimmed(),
                         q->FieldByName(QStringLiteral("dtinvio"))->AsString().trimmed()});
    ChiudiQuery(q);
    return righe;
}

// Sent (a date) and waiting for a receipt (no protocol).
std::vector<TRigaInviata> RigheInAttesaDiRicevuta()
{
    return RigheRegistro(QStringLiteral("dtinvio is not null and dtinvio <> ? and (protocollo is null or protocollo = ?)"),
                         {QString(), QString()});
}

QString DataEstrema(bool Minima, const char* Funzione)
{
    try {
        QDate estrema;
        for (const TRigaInviata& r : RigheInAttesaDiRicevuta()) {
            // Dates are texts dd/mm/yyyy: compared as texts, the first of
            // November would come before the thirtieth of October.
            const QDate d = qrv::parseDateIt(r.DataInvio);
            if (d.isValid() && (!estrema.isValid() || (Minima ? d < estrema : d > estrema)))
                estrema = d;
        }
        return estrema.isValid() ? qrv::formatDateIt(estrema) : QString();
    } catch (...) {
        GestisciEccezione(QString::fromLatin1(Funzione));
        return QString();
    }
}

// Writes Valori into the columns of the register row of this product's file.
void AggiornaRigaRegistro(const QString& NomeFile, const QStringList& Colonne, const QVariantList& Valori)
{
    const QString tabella = TabellaRegistro();
    if (tabella.isEmpty())
        return;
    try {
        QString set;
        for (const QString& c : Colonne)
            set += (set.isEmpty() ? QString() : QStringLiteral(", ")) + c + QStringLiteral(" = ?");
        QVariantList p = Valori;
        p << PrgConf.AppInfo.Sigla << NomeFile;
        if (!EseguiSQLParametri(QStringLiteral("update ") + tabella + QStringLiteral(" set ") + set +
                                    QStringLiteral(" where key1 = ? and nomefile = ?"),
                                p, {tabella}, kInfoRegistro, false))
            throw qrv::EEccezione(QStringLiteral("Impossibile aggiornare il registro dei file telematici"));
    } catch (...) {
        GestisciEccezione(QStringLiteral("MemorizzaDataControlloNelRegistroTelematici"), NomeFile);
    }
}

QString SenzaEstensione(const QString& NomeFile)
{
    return QFileInfo(NomeFile).completeBaseName();
}

// The folder named in the configuration file; a relative one is taken from
// the configuration file's own folder.
QString CartellaConfigurata()
{
    const QString file = NomeFileConfigurazione();
    if (!QFileInfo::exists(file))
        return QString();
    TMemIniFile ini(file);
    if (!ini.Load())
        return QString();
    QString c = NormalizzaPercorso(ini.ReadString(QStringLiteral("TelvantoSuite"), QStringLiteral("Cartella"), QString()).trimmed());
    if (c.isEmpty())
        return QString();
    if (c.startsWith(QLatin1String("~/")))
        c = QDir::homePath() + c.mid(1);
    else if (QFileInfo(c).isRelative())
        c = QFileInfo(file).absolutePath() + QLatin1Char('/') + c;
    return CartellaConSeparatore(QDir::cleanPath(c));
}

} // namespace

QString GetPathSuiteTelematica()
{
    return CartellaConfigurata();
}

QString GetVersioneDellaSuiteTelematica()
{
    const QString cartella = GetPathSuiteTelematica();
    if (cartella.isEmpty())
        return QString();
    const QString file = cartella + QStringLiteral("Lastver.ini");
    try {
        if (!QFileInfo::exists(file))
            return QString();
        TMemIniFile ini(file);
        if (!ini.Load())
            throw qrv::EEccezione(QStringLiteral("Impossibile leggere il file: ") + file);
        return ini.ReadString(QStringLiteral("APPLICATION"), QStringLiteral("GROUPTYPE"), QString()) +
               ini.ReadString(QStringLiteral("APPLICATION"), QStringLiteral("PASSWORDID"), QString());
    } catch (...) {
        GestisciEccezione(QStringLiteral("getVerDaFileINI"), QStringLiteral("NomeFile: ") + file);
        return QString();
    }
}

void AvviaSuiteTelematica()
{
    const QString cartella = GetPathSuiteTelematica();
    if (cartella.isEmpty()) {
        ViewMessaggio({TestoSuiteNonTrovata}, QString(), mtWarning);
        return;
    }
    RunPrg(cartella + QStringLiteral("Vinsardola.exe"), QString(), SW_SHOWNORMAL);
}

void CreaOggettoSuiteTelematica()
{
    auto& s = Stato();
    s.Oggetto.reset();
    s.LocalPath.clear();
    try {
        s.Oggetto = qrv::CreaOggettoAutomazione(QString::fromLatin1(qrv::ClasseSuiteVinsardola));
        s.LocalPath = s.Oggetto->Proprieta(QStringLiteral("LocalPath")).toString();
    } catch (...) {
        s.Oggetto.reset();
        GestisciEccezione(QStringLiteral("VINSOLA INTERFACE Error"));
    }
}

void RilasciaSuiteTelematica()
{
    Stato().Oggetto.reset();
    Stato().LocalPath.clear();
}

bool InizializzaSuiteTelematica(const QString& Utente, const QString& Password)
{
    try {
        // The second argument is left out, as the suite allows.
        return Oggetto()
            .Chiama(QStringLiteral("Initialize"), {Stato().LocalPath, QVariant(), Utente, Password, true})
            .toBool();
    } catch (...) {
        GestisciEccezione(QStringLiteral("ERRORE NELLA CONNESSIONE"));
        return false;
    }
}

bool AccessoSuiteTelematica()
{
    QString utente, password;
    LoadParametriDatabase(utente, password);
    if (!utente.isEmpty() && !password.isEmpty() && InizializzaSuiteTelematica(utente, password))
        return true;
    QString digitata;
    bool impostazioni = false;
    if (!ViewLoginForm(QStringLiteral("Nome utente"), QStringLiteral("Password"), utente, false, impostazioni, digitata))
        return true;
    if (!InizializzaSuiteTelematica(utente, digitata)) {
        ViewMessaggio({TestoAccessoRifiutato}, QString(), mtError);
        return false;
    }
    StoreParametriDatabase(utente, digitata);
    return true;
}

bool ImportaFileNellaSuiteTelematica(const QString& NomeFile, bool Sostituisci, bool Verifica, bool Controllata)
{
    try {
        Oggetto().Chiama(QStringLiteral("ImportForniture2_1"), {NomeFile, Sostituisci, Verifica, Controllata});
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("ERRORE NELL'IMPORTAZIONE"));
        return false;
    }
}

bool InviaFornituraSuiteTelematica(const QString& Intermediario, const QString& TipoFornitura,
                                   const QString& NomeFornitura, const QString& Esito)
{
    try {
        return Oggetto()
            .Chiama(QStringLiteral("InviaFornitureEx"), {Intermediario, TipoFornitura, NomeFornitura, Esito})
            .toBool();
    } catch (...) {
        GestisciEccezione(QStringLiteral("ERRORE NELL'INVIO DELLA FORNITURA"));
        return false;
    }
}

void ScaricaRicevuteDallaSuiteTelematica(const QString& Intermediario, const QString& TipoFornitura,
                                         const QString& ElencoFile, const QString& DataDa, const QString& DataA)
{
    if (ElencoFile.isEmpty()) {
        ViewMessaggio({QStringLiteral("Non ci sono ricevute da elaborare")});
        return;
    }
    try {
        Oggetto().Chiama(QStringLiteral("ScaricaRicevuteEx"), {Intermediario, TipoFornitura, ElencoFile,
                                                                qrv::parseDateIt(DataDa), qrv::parseDateIt(DataA)});
    } catch (...) {
        GestisciEccezione(QStringLiteral("ERRORE NELLO SCARICO DELLE RICEVUTE"));
    }
}

QString DataInvioDaRispostaSuite(const QString& Resto)
{
    QString data = Resto.trimmed();
    if (Resto.contains(QLatin1Char(','))) {
        // "dd-mm-yyyy hh:mm,STATE": the first day, month and year in it, of
        // whatever year (a late filing, or a tax period that ends in the
        // following year, is sent after the returns' own year).
        static const QRegularExpression re(QStringLiteral("(\\d{2})\\D(\\d{2})\\D(\\d{4})"));
        const QRegularExpressionMatch m = re.match(Resto);
        data = m.hasMatch() ? m.captured(1) + QLatin1Char('/') + m.captured(2) + QLatin1Char('/') + m.captured(3)
                            : QString();
    }
    if (data.isEmpty() || !DataRegistroAccettabile(data))
        return QString();
    return DataRegistroNormalizzata(data);
}

void SincronizzaForniture()
{
    try {
        // Not sent as far as the register knows: no date, or only the day of
        // the hand-off to the suite while no receipt has come.
        QString elenco;
        for (const TRigaInviata& r :
             RigheRegistro(QStringLiteral("(dtinvio is null or dtinvio = ? or (stcontroll = ? and (protocollo is null or "
                                          "protocollo = ?)))"),
                           {QString(), StatoEsportatoSuite, QString()}))
            elenco += SenzaEstensione(r.NomeFile) + QLatin1Char(';');
        if (elenco.isEmpty())
            return;
        const QString risposta = Oggetto().Chiama(QStringLiteral("GetDtInvioFornituraEx"), {elenco}).toString();
        for (const QString& voce : risposta.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype virgola = voce.indexOf(QLatin1Char(','));
            if (virgola < 0)
                continue;
            const QString nome = voce.left(virgola).trimmed();
            const QString data = DataInvioDaRispostaSuite(voce.mid(virgola + 1));
            if (!nome.isEmpty() && !data.isEmpty())
                MemorizzaDataInvioRegistro(nome, data);
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("SincronizzaForniture"));
    }
}

namespace {

// The suite's folder and object for a hand-off: without them every later
// step would fail, so the hand-off stops here with the reason said.
bool ApriSuite()
{
    if (GetPathSuiteTelematica().isEmpty()) {
        ViewMessaggio({TestoSuiteNonTrovata}, QString(), mtWarning);
        return false;
    }
    CreaOggettoSuiteTelematica();
    return Stato().Oggetto != nullptr;
}

} // namespace

bool EsportaFileVersoSuiteTelematica(const QString& NomeFile)
{
    if (!ApriSuite() || !AccessoSuiteTelematica())
        return false;
    // A file the suite did not take stays as it was in the register.
    if (!ImportaFileNellaSuiteTelematica(NomeFile, true, true, true))
        return false;
    MemorizzaEsportazioneVersoSuiteTelematica(QFileInfo(NomeFile).fileName());
    return true;
}

bool InviaFileConSuiteTelematica(const QString& NomeFile)
{
    if (!ApriSuite() || !AccessoSuiteTelematica())
        return false;
    if (!ImportaFileNellaSuiteTelematica(PrgConf.Dirs.Telematici + NomeFile, true, true, true))
        return false;
    const bool inviata = InviaFornituraSuiteTelematica(IntermediarioAttivo.Key, DescrizioneTipoFornitura(PrgConf.AppInfo.Sigla),
                                                       SenzaEstensione(NomeFile), QStringLiteral("Controllo ok"));
    // The suite holds the file either way; a refused sending is said, and
    // the suite's own window can send it later.
    MemorizzaEsportazioneVersoSuiteTelematica(NomeFile);
    if (!inviata)
        ViewMessaggio({QStringLiteral("Telvanto Suite non ha inviato la fornitura ") + SenzaEstensione(NomeFile) + '.',
                       QStringLiteral("Il file è nel suo archivio: inviarlo da Telvanto Suite.")},
                      QString(), mtWarning);
    return inviata;
}

void MemorizzaEsportazioneVersoSuiteTelematica(const QString& NomeFile)
{
    AggiornaRigaRegistro(QFileInfo(NomeFile).fileName(), {QStringLiteral("dtinvio"), QStringLiteral("stcontroll")},
                         {qrv::formatDateIt(QDate::currentDate()), StatoEsportatoSuite});
}

void MemorizzaDataInvioRegistro(const QString& NomeFornitura, const QString& DataInvio)
{
    AggiornaRigaRegistro(NomeFornitura + QStringLiteral(".tel"), {QStringLiteral("dtinvio")}, {DataInvio});
}

QString datainvioMinore()
{
    return DataEstrema(true, "datainvioMinore");
}

QString datainvioMaggiore()
{
    return DataEstrema(false, "datainvioMaggiore");
}

QString GetStringaTelematici()
{
    try {
        QString elenco;
        for (const TRigaInviata& r : RigheInAttesaDiRicevuta())
            elenco += SenzaEstensione(r.NomeFile) + QLatin1Char(';');
        return elenco;
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetStringaTelematici"));
        return QString();
    }
}

QString DescrizioneTipoFornitura(const QString& Codice)
{
    static const struct {
        const char* codice;
        const char* descrizione;
    } tipi[] = {{"QRV", "Redditi SC"}};
    for (const auto& t : tipi)
        if (Codice.compare(QLatin1String(t.codice), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(t.descrizione);
    return QString();
}

void LoadParametriDatabase(QString& Utente, QString& Password)
{
    Utente.clear();
    Password.clear();
    TUniTable* t = nullptr;
    try {
        if (!EsisteTabella(QString::fromLatin1(TABELLA_IMPOSTAZIONI), false))
            return;
        t = ApriTabella(QString::fromLatin1(TABELLA_IMPOSTAZIONI), QString(), true, false, false, false);
        if (!t)
            return;
        QVariant v;
        LeggiImpostazione(t, aiUtente, ImpUtenteSuite, v, QString());
        Utente = v.toString();
        LeggiImpostazione(t, aiUtente, ImpPasswordSuite, v, QString());
        Password = DecriptaPasswordDatabase(v.toString());
    } catch (...) {
        GestisciEccezione(QStringLiteral("LoadParametriDatabase"));
    }
    ChiudiTabella(t);
}

bool StoreParametriDatabase(const QString& Utente, const QString& Password)
{
    TUniTable* t = nullptr;
    bool ok = false;
    try {
        t = ApriTabella(QString::fromLatin1(TABELLA_IMPOSTAZIONI), QString(), true, true, true, false);
        ok = t && ScriviImpostazione(t, aiUtente, ImpUtenteSuite, Utente) &&
             ScriviImpostazione(t, aiUtente, ImpPasswordSuite, CriptaPasswordDatabase(Password));
    } catch (...) {
        GestisciEccezione(QStringLiteral("StoreParametriDatabase"));
        ok = false;
    }
    ChiudiTabella(t);
    if (!ok)
        ViewMessaggio({QStringLiteral("Credenziali di Telvanto Suite non salvate")}, QString(), mtError);
    return ok;
}

void ImpostaCredenzialiSuite()
{
    TCredenzialiSuiteForm f(QApplication::activeWindow());
    f.exec();
}

void InstallaSuiteTelematica()
{
    // The stand-in for the suite's automation object works on the folder the
    // configuration names, read when the object is created.
    qrv::RegistraClasseAutomazione(QString::fromLatin1(qrv::ClasseSuiteVinsardola),
                                   []() -> std::unique_ptr<qrv::OggettoAutomazione> {
                                       const QString cartella = GetPathSuiteTelematica();
                                       if (cartella.isEmpty())
                                           throw qrv::EEccezione(TestoSuiteNonTrovata);
                                       return std::make_unique<qrv::SuiteVinsardola>(cartella);
                                   });
    ServiziTelematico().GetPathSuiteTelematica = GetPathSuiteTelematica;
    ServiziTelematico().InviaFileConSuiteTelematica = InviaFileConSuiteTelematica;
    ServiziMenuComune().GetVersioneDellaSuiteTelematica = GetVersioneDellaSuiteTelematica;
    EsportaFileVersoSuiteRegistro() = EsportaFileVersoSuiteTelematica;
    ImpostaAzioneMenuComune(9728, PrelevaRicevuteDaSuite);
    ImpostaAzioneMenuComune(9729, ImpostaCredenzialiSuite);
    ImpostaAzioneMenuComune(9730, AvviaSuiteTelematica);
}
