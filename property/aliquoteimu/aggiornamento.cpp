#include "property/aliquoteimu/aggiornamento.h"
#include "property/aliquoteimu/aggiornamento_interno.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <array>
#include <exception>
#include <utility>

#include "database/bloccotransazioni.h"
#include "database/dataapi.h"
#include "database/dbconnection.h"
#include "database/unidb.h"
#include "database/resinfo.h"
#include "database/sqlparametri.h"
#include "database/systables_trace.h"
#include "database/tabellegenerali.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "framework/textutils.h"
#include "framework/waitform.h"
#include "platform/errors.h"
#include "platform/italian.h"
#include "print/pdf.h"
#include "property/aliquoteimu/estrattoimu.h"
#include "property/aliquoteimu/righealiquote.h"
#include "property/aliquoteimu/servizioaliquote.h"
#include "property/immobili/ricalcoloimu.h"
#include "qrv_definizioni.h"

namespace {

const QString kTabellaBollettini = QStringLiteral("ici_2025_bollettino_28");

using TRiga = TEstrattoAliquoteImu::TRiga;

// The texts of the key columns of each stored row, read once for the
// comparisons with every new row of the municipality.
template <size_t N>
std::vector<std::array<QString, N>> testiChiave(const std::vector<TRiga>& Righe, const char* const (&Colonne)[N])
{
    std::vector<std::array<QString, N>> testi(Righe.size());
    for (size_t r = 0; r < Righe.size(); ++r)
        for (size_t c = 0; c < N; ++c)
            testi[r][c] = TestoAliquota(Righe[r], Colonne[c]);
    return testi;
}

// The first stored row whose key texts equal Chiave's, without regard to case.
template <size_t N>
std::vector<TRiga>::const_iterator trovaChiave(const std::vector<TRiga>& Righe, const std::vector<std::array<QString, N>>& Testi,
                                             const std::array<QString, N>& Chiave)
{
    for (size_t r = 0; r < Righe.size(); ++r)
        if (std::equal(Testi[r].begin(), Testi[r].end(), Chiave.begin(), UgualiAliquota))
            return Righe.begin() + qsizetype(r);
    return Righe.end();
}

} // namespace

using namespace aggiornamentoimu;

TScaricaEstrattoImu& ScaricaEstrattoImu()
{
    static TScaricaEstrattoImu scarica = ScaricaFileXML;
    return scarica;
}

// ---------------------------------------------------------------- entries

bool AggiornaAliquoteImu(const QStringList& Codici)
{
    QStringList codici;
    for (const QString& c : Codici)
        if (!c.trimmed().isEmpty())
            codici << c.trimmed();
    const QString elenco = Codici.isEmpty() ? GetCodiceComuni(NomeTabellaAliquoteImu) : UnisciStringhe(codici, QStringLiteral(","));
    return EstrattoAliquoteImu(elenco, NomeTabellaAliquoteImu);
}

QString GetCodiceComuni(const QString& NomeTabellaAliquoteImu)
{
    try {
        // The municipalities of whichever of the three tables this database
        // has: the rates table alone still names the municipalities to update.
        QStringList parti;
        for (const QString& t : {TabellaImmobili(PrgConf.ElencoVariazioniImmobili.IdResTerreni),
                                 TabellaImmobili(PrgConf.ElencoVariazioniImmobili.IdResFabbricati)})
            if (!t.isEmpty() && EsisteTabella(t))
                parti << QStringLiteral("select distinct codicecomu from ") + t;
        if (EsisteTabella(NomeTabellaAliquoteImu))
            parti << QStringLiteral("select distinct key1 as codicecomu from ") + NomeTabellaAliquoteImu;
        if (parti.isEmpty())
            return QString();
        TUniQuery* q = EseguiQuery(parti.join(QStringLiteral(" union ")) + QStringLiteral(" order by codicecomu"));
        if (!q)
            return QString();
        QStringList codici;
        for (q->First(); !q->Eof(); q->Next()) {
            const QString c = q->Field(0)->AsString().trimmed();
            if (!c.isEmpty() && !codici.contains(c, Qt::CaseInsensitive))
                codici << c;
        }
        ChiudiQuery(q);
        return UnisciStringhe(codici, QStringLiteral(","));
    } catch (const qrv::EAbort&) {
        return QString();
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetCodiceComuni"));
        return QString();
    }
}

bool EstrattoAliquoteImu(const QString& CodiceComuni, const QString& NomeTabellaAliquoteImu)
{
    if (CodiceComuni.trimmed().isEmpty()) {
        ViewMessaggio({QStringLiteral("Nessun comune specificato")});
        return true;
    }
    try {
        TEstrattoAliquoteImu estratto(CodiceComuni, NomeTabellaAliquoteImu);
        return estratto.ElaboraEstratto();
    } catch (const qrv::EAbort&) {
        return false;
    } catch (...) {
        GestisciEccezione(QStringLiteral("EstrattoAliquoteImu"));
        return false;
    }
}

// ---------------------------------------------------------------- the update

TEstrattoAliquoteImu::TEstrattoAliquoteImu(const QString& ACodiceComuniDaEstrarre, const QString& ANomeTabellaAliquoteImu)
    : NomeTabellaAliquoteImu(ANomeTabellaAliquoteImu)
{
    QStringList codici;
    for (const QString& c : ACodiceComuniDaEstrarre.split(QLatin1Char(',')))
        if (!c.trimmed().isEmpty())
            codici << c.trimmed();
    CodiceComuniDaEstrarre = codici.join(QLatin1Char(','));
    // The login is the installation's, as the service settings keep it.
    const TImpostazioniServizioAliquote servizio = ImpostazioniServizioAliquote();
    Username = servizio.Utente;
    Password = servizio.Password;
}

TEstrattoAliquoteImu::~TEstrattoAliquoteImu()
{
    chiudi();
}

void TEstrattoAliquoteImu::chiudi()
{
    // A block still in writing is ended (a failure on the way out).
    try {
        QStringList variati;
        concludiBlocco(variati);
    } catch (...) {
    }
    ChiudiTabella(TAliquote);
    ChiudiTabella(TAliquoteXML);
    ChiudiQuery(QCfDati);
    FreeWaitForm(WaitForm);
    if (lockPreso_) {
        lockPreso_ = false;
        RilasciaLock(LockAggiornaAliquotaImu);
    }
}

bool TEstrattoAliquoteImu::ElaboraEstratto()
{
    const auto riga = [this](int n, const QString& testo) {
        if (WaitForm)
            WaitForm->SetRiga(n, testo);
    };
    FileReport.clear();
    FileReportImporti.clear();
    try {
        if (!AcquisisciLock(LockAggiornaAliquotaImu, QStringLiteral("Aggiornamento tabella aliquota IMU"), true))
            return false;
        lockPreso_ = true;
        WaitForm = CreateWaitForm(QStringLiteral("Aggiornamento tabelle aliquote imu in corso... [Anno ") + Anno + QLatin1Char(']'));
        const QString fileEstratto = QDir(PrgConf.Dirs.Temp).filePath(QStringLiteral("EstrattoAliquoteImu.xml"));
        QFile::remove(fileEstratto);
        const QString n = QString::number(CodiceComuniDaEstrarre.size() / 5 + 1);
        riga(1, QStringLiteral("Download aliquote IMU di ") + n + QStringLiteral(" comuni in corso... [Anno ") + Anno + QLatin1Char(']'));
        const TScaricaEstrattoImu& scarica = ScaricaEstrattoImu();
        if (!scarica || !scarica(fileEstratto, Username, Password, Anno, Province, CodiceComuniDaEstrarre, WaitForm)) {
            chiudi();
            return false;
        }
        riga(1, QStringLiteral("Download aliquote IMU di ") + n + QStringLiteral(" comuni completato [Anno ") + Anno + QLatin1Char(']'));
        if (!apriDatiDiLavoro()) {
            chiudi();
            return false;
        }
        riga(3, QStringLiteral("Caricamento file XML aliquote imu in corso..."));
        Report.clear();
        ReportImporti.clear();
        estratti_.clear();
        // The extract is read one municipality at a time, each compared as
        // soon as it is read, its changes written with those of the 49
        // before or after it and then let go: memory stays the same
        // whatever the number of municipalities.
        riga(4, QStringLiteral("Verifica variazioni in corso..."));
        QStringList variati;
        // The municipalities are written a block at a time, several blocks
        // in a transaction (the table is held under its lock for the whole
        // update, and each commit waits for the server's disk); the
        // municipalities of a transaction whose commit fails are reported.
        TBloccoTransazioni blocco(false, kComuniPerTransazione);
        const auto comune = [&](const QString&, int Numero, int Totale, std::vector<qrv::Row>& Righe) {
            try {
                indicizzaEstratto(Righe);
                for (const QString& codice : std::as_const(daVerificare_)) {
                    // A municipality met again is compared with what its
                    // first passage wrote.
                    if (codiciInSospeso_.contains(codice.trimmed().toUpper())
                        || codiciInScrittura_.contains(codice.trimmed().toUpper()))
                        scriviBlocco(blocco, variati);
                    verificaComune(codice, Numero, Totale);
                    if (inSospeso_.size() >= size_t(TBloccoTransazioni::kAmpiezza))
                        scriviBlocco(blocco, variati);
                }
                return true;
            } catch (const qrv::EAbort&) {
                return false;
            }
        };
        const bool letto = CaricaRigheXMLPerComune(fileEstratto, TAliquoteXML, QCfDati, CodiceComuniDaEstrarre, nullptr, comune);
        // What was compared before an interruption is written too.
        scriviBlocco(blocco, variati);
        concludiBlocco(variati);
        blocco.Chiudi();
        aggiornaStatistiche();
        for (const QString& codice : blocco.Persi())
            segnalaNonAggiornato(Report, codice);
        if (!letto) {
            chiudi();
            return false;
        }
        riga(3, QStringLiteral("Caricamento file XML aliquote imu completato"));
        // The municipalities not found come first in the report: they are
        // known once the whole extract is read.
        const QStringList variazioni = std::exchange(Report, QStringList());
        riga(4, QStringLiteral("Verifica dei comuni non trovati in corso..."));
        ElaboraComuniNonTrovati(estratti_);
        Report << variazioni;
        FreeWaitForm(WaitForm);
        if (!Report.isEmpty())
            ViewMessaggio({QStringLiteral("Aggiornamento tabella aliquote IMU completato")});
        else
            ViewMessaggio({QStringLiteral("Aggiornamento tabella aliquote IMU completato"),
                           QStringLiteral("Non sono state trovate variazioni")});
        const QDateTime adesso = QDateTime::currentDateTime();
        const QString ora = qrv::formatDateTimeIt(adesso);
        const QString stampo = DataOraToStr14(adesso);
        if (!Report.isEmpty())
            scriviPdf(Report, QStringLiteral("Estratto Aliquote IMU 2025 del: "), QStringLiteral("EstrattoAliquoteImu_"), ora,
                      stampo, FileReport);
        if (!variati.isEmpty()) {
            ElaboraImporti(ReportImporti, variati);
            if (!ReportImporti.isEmpty())
                scriviPdf(ReportImporti, QStringLiteral("Importi per Comune IMU 2025 del: "),
                          QStringLiteral("ImportiPerComuneImu_"), ora, stampo, FileReportImporti);
        }
        chiudi();
        return true;
    } catch (const qrv::EAbort&) {
        chiudi();
        return false;
    } catch (...) {
        GestisciEccezione(QStringLiteral("ElaboraEstratto"));
        chiudi();
        return false;
    }
}

bool TEstrattoAliquoteImu::scriviPdf(QStringList& Righe, const QString& Titolo, const QString& Prefisso, const QString& Ora,
                                     const QString& Stampo, QString& File)
{
    Righe.prepend(QString());
    Righe.prepend(Titolo + Ora);
    const QString cartella = PrgConf.Dirs.DocumentiImmobili;
    QDir().mkpath(cartella);
    const QString nome = QDir(cartella).filePath(Prefisso + Stampo + QStringLiteral(".pdf"));
    if (!CreaFileDiReport(Righe, nome))
        return false;
    File = nome;
    RunShellOpen(nome);
    return true;
}

bool TEstrattoAliquoteImu::apriDatiDiLavoro()
{
    const auto riga = [this](const QString& testo) {
        if (WaitForm)
            WaitForm->SetRiga(2, testo);
    };
    riga(QStringLiteral("Caricamento tabella: Anagrafica unica"));
    TUniQuery* q = EseguiQuery(QStringLiteral("select key1,cogn_rag_s,nome from ") + GetNomeTabellaRes(0, 0)
                               + QStringLiteral(" order by key1 asc"));
    if (!q)
        return false;
    for (const TRiga& r : LeggiRigheColonne(q))
        anagrafica_.insert(TestoAliquota(r, "key1").trimmed().toUpper(), {TestoAliquota(r, "cogn_rag_s"), TestoAliquota(r, "nome")});
    ChiudiQuery(q);

    riga(QStringLiteral("Caricamento tabella: Comuni"));
    QCfDati = EseguiQuery(QStringLiteral("select key1,comune,prov from ") + TabellaComuni + QStringLiteral(" order by key1 asc"));
    if (!QCfDati)
        return false;
    for (const TRiga& r : LeggiRigheColonne(QCfDati))
        comuni_.insert(TestoAliquota(r, "key1").trimmed().toUpper(), {TestoAliquota(r, "comune"), TestoAliquota(r, "prov")});

    riga(QStringLiteral("Caricamento tabella: Terreni"));
    if (!leggiImmobili(TabellaImmobili(PrgConf.ElencoVariazioniImmobili.IdResTerreni), false, terreni_))
        return false;
    riga(QStringLiteral("Caricamento tabella: Fabbricati"));
    if (!leggiImmobili(TabellaImmobili(PrgConf.ElencoVariazioniImmobili.IdResFabbricati), true, fabbricati_))
        return false;

    riga(QStringLiteral("Caricamento tabella: Aliquote"));
    // Held under its table lock for the whole update, while each
    // municipality's rows are read and replaced through bound statements.
    TAliquote = ApriTabella(NomeTabellaAliquoteImu, QStringLiteral("Aggiornamento tabella aliquota IMU"), false, true, true, true);
    if (!TAliquote)
        return false;
    riga(QStringLiteral("Creazione tabella: Aliquote XML"));
    TAliquoteXML = CreaTabellaVirtualeDaTabella(NomeTabellaAliquoteImu, true);
    if (!TAliquoteXML)
        return false;
    riga(QStringLiteral("Caricamento tabelle di sistema completato"));
    return true;
}

bool TEstrattoAliquoteImu::leggiImmobili(const QString& NomeTabella, bool Fabbricati, std::vector<TImmobile>& Elenco)
{
    // The property tables may not be there: their lists are then empty.
    if (NomeTabella.isEmpty() || !EsisteTabella(NomeTabella))
        return true;
    // The land table names its rate codes apart from the buildings' and has
    // no deduction code: each is read under the names its table ships with.
    const QString codice = QLatin1String(Fabbricati ? QRV_COL(51, "codaliq") : QRV_COL(50, "a_codaliq"));
    const QString sottocodice = QLatin1String(Fabbricati ? QRV_COL(51, "subaliq") : QRV_COL(50, "a_subaliq"));
    const QString detrazione = Fabbricati ? QString(QLatin1String(QRV_COL(51, "coddetraz"))) : QString();
    const QString comune = QLatin1String(Fabbricati ? QRV_COL(51, "codicecomu") : QRV_COL(50, "codicecomu"));
    TUniQuery* q = EseguiQuery(QStringLiteral("select key1, key2, ") + comune + QStringLiteral(", ") + codice
                               + QStringLiteral(", ") + sottocodice
                               + (detrazione.isEmpty() ? QString() : QStringLiteral(", ") + detrazione) + QStringLiteral(" from ")
                               + NomeTabella + QStringLiteral(" order by key1 asc, key2 asc"));
    if (!q)
        return false;
    for (const TRiga& r : LeggiRigheColonne(q))
        Elenco.push_back({TestoAliquota(r, "key1"), TestoAliquota(r, "key2"), TestoAliquota(r, comune).trimmed(),
                          TestoAliquota(r, codice).trimmed(), TestoAliquota(r, sottocodice).trimmed(),
                          detrazione.isEmpty() ? QString() : TestoAliquota(r, detrazione).trimmed()});
    ChiudiQuery(q);
    return true;
}

void TEstrattoAliquoteImu::verificaComune(const QString& CodiceComune, int Numero, int Totale)
{
    if (CodiceComune.trimmed().isEmpty())
        return;
    if (WaitForm)
        WaitForm->SetRiga(5, QStringLiteral("Comune ") + QString::number(Numero) + QStringLiteral(" di ") + QString::number(Totale));
    const qsizetype prima = Report.size();
    ComuneBloccato = false;
    sostituzioni_.clear();
    CheckVariazioneComune(CodiceComune);
    if (!ComuneBloccato) {
        CheckVariazioneAliquota(CodiceComune);
        CheckVariazioneDetrazione(CodiceComune);
        CheckVariazioneDocumento(CodiceComune);
    }
    // The writes wait for the block, and the report's lines with them: a
    // write that fails is said below the lines of its municipality.
    TInSospeso comune{CodiceComune, etichetta(righeEstratto(CodiceComune, TTipo::Comune), CodiceComune),
                      std::exchange(sostituzioni_, {}), Report.mid(prima)};
    Report.resize(prima);
    codiciInSospeso_.insert(CodiceComune.trimmed().toUpper());
    inSospeso_.push_back(std::move(comune));
}

void TEstrattoAliquoteImu::indicizzaEstratto(std::vector<qrv::Row>& Righe)
{
    if (!colonneEstratto_) {
        for (int i = 0; i < TAliquoteXML->FieldCount(); ++i)
            nomiEstratto_ << TAliquoteXML->Field(i)->FieldName().toLower();
        colonneEstratto_ = TRiga::Colonne(nomiEstratto_);
    }
    // The columns every row is judged by, found once for all the rows.
    const auto posizione = [this](const char* Nome) { return colonneEstratto_->value(QLatin1String(Nome), -1); };
    static constexpr char kTipo[] = "tiporec", kCodice[] = "key1", kAliquota[] = "a_codaliq";
    const int tipoRec = posizione(kTipo), key1 = posizione(kCodice), codAliq = posizione(kAliquota);
    const auto testo = [](const qrv::Row& r, int i) { return i >= 0 && size_t(i) < r.size() ? TestoValoreAliquota(r[size_t(i)]) : QString(); };
    estratto_.clear();
    estratto_.reserve(Righe.size());
    indice_.clear();
    daVerificare_.clear();
    for (qrv::Row& r : Righe) {
        const QString tipo = testo(r, tipoRec).trimmed().toUpper();
        const int i = int(estratto_.size());
        const QString codice = testo(r, key1).trimmed();
        // Rates from code 11 on are the office's own: the service never touches them.
        const QString aliquota = tipo == QLatin1String("A") ? testo(r, codAliq) : QString();
        estratto_.emplace_back(colonneEstratto_, QVariantList(std::make_move_iterator(r.begin()), std::make_move_iterator(r.end())));
        if (tipo == QLatin1String("A") && !codiceDelServizio(aliquota))
            continue;
        indice_[codice.toUpper() + QLatin1Char('|') + tipo].push_back(i);
        if (tipo == QLatin1String("C")) {
            estratti_ << codice;
            daVerificare_ << codice;
        }
    }
}

std::vector<TRiga> TEstrattoAliquoteImu::righeEstratto(const QString& CodiceComune, TTipo Tipo) const
{
    std::vector<TRiga> righe;
    for (int i : indice_.value(CodiceComune.trimmed().toUpper() + QLatin1Char('|') + lettera(int(Tipo))))
        righe.push_back(estratto_[size_t(i)]);
    return righe;
}

QString TEstrattoAliquoteImu::etichetta(const std::vector<TRiga>& Nuove, const QString& CodiceComune) const
{
    const TRiga r = Nuove.empty() ? TRiga() : Nuove.front();
    return CodiceComune + QStringLiteral(" - ") + TestoAliquota(r, "comune") + QStringLiteral(" - ") + TestoAliquota(r, "provincia");
}

// ---------------------------------------------------------------- the four checks

bool TEstrattoAliquoteImu::CheckVariazioneComune(const QString& CodiceComune)
{
    QString t = CodiceComune;
    try {
        std::vector<TRiga> nuove = righeEstratto(CodiceComune, TTipo::Comune);
        if (nuove.empty())
            return true;
        t = etichetta(nuove, CodiceComune);
        std::vector<TRiga> vecchie;
        if (!righeMemorizzate(CodiceComune, TTipo::Comune, vecchie))
            return false;
        if (vecchie.empty()) {
            Report << QString() << QStringLiteral("Comune aggiunto: ") + t;
            return sostituisci(CodiceComune, TTipo::Comune, nuove);
        }
        const TRiga& vecchia = vecchie.front();
        if (UgualiAliquota(TestoAliquota(vecchia, "c_bloccato").trimmed(), QStringLiteral("X"))) {
            ComuneBloccato = true;
            return true;
        }
        TRiga& nuova = nuove.front();
        struct TConfronto {
            const char* Colonna;
            const char* Etichetta;
            bool SiNo;
        };
        static constexpr TConfronto confronti[] = {{"dataelimin", "Data eliminazione", false},
                                                   {"c_delibera", "Il comune ha deliberato", true},
                                                   {"c_minimo", "Importo minimo", false}};
        bool variato = false;
        for (const TConfronto& c : confronti) {
            QString prima = TestoAliquota(vecchia, c.Colonna), dopo = TestoAliquota(nuova, c.Colonna);
            if (UgualiAliquota(prima, dopo))
                continue;
            variato = true;
            if (c.SiNo) {
                prima = prima.trimmed().isEmpty() ? QStringLiteral("No") : QStringLiteral("Si");
                dopo = dopo.trimmed().isEmpty() ? QStringLiteral("No") : QStringLiteral("Si");
            }
            Report << QString() << QStringLiteral("Comune variato: ") + t
                   << QString::fromUtf8(c.Etichetta) + QStringLiteral(" : precedente = ") + prima + QStringLiteral("; attuale = ") + dopo;
        }
        if (!variato)
            return true;
        if (!ReportTerreni(CodiceComune, QString(), QString()) || !ReportFabbricati(CodiceComune, QString(), QString(), QString()))
            return false;
        // The office's own choices on the municipality survive the service's row.
        nuova.insert(QStringLiteral("c_detrmax"), vecchia.value(QStringLiteral("c_detrmax")));
        nuova.insert(QStringLiteral("c_checkmin"), vecchia.value(QStringLiteral("c_checkmin")));
        return sostituisci(CodiceComune, TTipo::Comune, nuove);
    } catch (const qrv::EAbort&) {
        return false;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CheckVariazioneComune"), {QStringLiteral("Codice comune: ") + CodiceComune});
        segnalaNonAggiornato(Report, t);
        return false;
    }
}

bool TEstrattoAliquoteImu::CheckVariazioneAliquota(const QString& CodiceComune)
{
    QString t = CodiceComune;
    try {
        const std::vector<TRiga> nuove = righeEstratto(CodiceComune, TTipo::Aliquota);
        if (nuove.empty())
            return true;
        t = etichetta(nuove, CodiceComune);
        std::vector<TRiga> vecchie;
        if (!righeMemorizzate(CodiceComune, TTipo::Aliquota, vecchie))
            return false;
        if (vecchie.empty())
            return sostituisci(CodiceComune, TTipo::Aliquota, nuove);
        static const char* const chiave[] = {"a_codaliq", "a_subaliq"};
        const auto chiaviVecchie = testiChiave(vecchie, chiave);
        bool variato = false;
        for (const TRiga& nuova : nuove) {
            const QString codice = TestoAliquota(nuova, "a_codaliq"), sub = TestoAliquota(nuova, "a_subaliq");
            const QString rigaCodice = QStringLiteral("Codice: ") + codice + QStringLiteral(" - Sub codice: ") + sub;
            const auto vecchia = trovaChiave(vecchie, chiaviVecchie, {codice, sub});
            if (vecchia == vecchie.end()) {
                variato = true;
                Report << QString() << QStringLiteral("Nuova aliquota: ") + t << rigaCodice;
                continue;
            }
            bool differisce = false;
            for (const auto& [colonna, nome] : {std::pair{"a_aliquota", "Aliquota"}, std::pair{"dataelimin", "Data eliminazione"}}) {
                const QString prima = TestoAliquota(*vecchia, colonna), dopo = TestoAliquota(nuova, colonna);
                if (UgualiAliquota(prima, dopo))
                    continue;
                differisce = true;
                Report << QString() << QStringLiteral("Aliquota variata: ") + t << rigaCodice
                       << QString::fromLatin1(nome) + QStringLiteral(": precedente = ") + prima + QStringLiteral("; attuale = ") + dopo;
            }
            if (differisce) {
                variato = true;
                if (!ReportTerreni(CodiceComune, codice, sub) || !ReportFabbricati(CodiceComune, codice, sub, QString()))
                    return false;
            }
        }
        return !variato || sostituisci(CodiceComune, TTipo::Aliquota, nuove);
    } catch (const qrv::EAbort&) {
        return false;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CheckVariazioneAliquota"), {QStringLiteral("Codice comune: ") + CodiceComune});
        segnalaNonAggiornato(Report, t);
        return false;
    }
}

bool TEstrattoAliquoteImu::CheckVariazioneDetrazione(const QString& CodiceComune)
{
    QString t = CodiceComune;
    try {
        const std::vector<TRiga> nuove = righeEstratto(CodiceComune, TTipo::Detrazione);
        if (nuove.empty())
            return true;
        t = etichetta(nuove, CodiceComune);
        std::vector<TRiga> vecchie;
        if (!righeMemorizzate(CodiceComune, TTipo::Detrazione, vecchie))
            return false;
        if (vecchie.empty())
            return sostituisci(CodiceComune, TTipo::Detrazione, nuove);
        static const char* const chiave[] = {"d_coddetraz", "d_codaliq", "d_subaliq"};
        const auto chiaviVecchie = testiChiave(vecchie, chiave);
        bool variato = false;
        for (const TRiga& nuova : nuove) {
            const QString codice = TestoAliquota(nuova, "d_coddetraz"), aliquota = TestoAliquota(nuova, "d_codaliq"),
                          sub = TestoAliquota(nuova, "d_subaliq");
            const QString rigaCodice = QStringLiteral("Codice: ") + codice + QStringLiteral(" Codice aliquota: ") + aliquota
                                       + QStringLiteral(" Sub codice aliquota: ") + sub;
            const auto vecchia = trovaChiave(vecchie, chiaviVecchie, {codice, aliquota, sub});
            if (vecchia == vecchie.end()) {
                variato = true;
                Report << QString() << QStringLiteral("Nuova detrazione: ") + t << rigaCodice;
                continue;
            }
            bool differisce = false;
            for (const auto& [colonna, nome] : {std::pair{"d_detrazione", "Detrazione"}, std::pair{"dataelimin", "Data eliminazione"}}) {
                const QString prima = TestoAliquota(*vecchia, colonna), dopo = TestoAliquota(nuova, colonna);
                if (UgualiAliquota(prima, dopo))
                    continue;
                differisce = true;
                Report << QString() << QStringLiteral("Detrazione variata: ") + t << rigaCodice
                       << QString::fromLatin1(nome) + QStringLiteral(": precedente = ") + prima + QStringLiteral("; attuale = ") + dopo;
            }
            if (differisce) {
                variato = true;
                // deductions concern buildings only
                if (!ReportFabbricati(CodiceComune, QString(), QString(), codice))
                    return false;
            }
        }
        return !variato || sostituisci(CodiceComune, TTipo::Detrazione, nuove);
    } catch (const qrv::EAbort&) {
        return false;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CheckVariazioneDetrazione"), {QStringLiteral("Codice comune: ") + CodiceComune});
        segnalaNonAggiornato(Report, t);
        return false;
    }
}

bool TEstrattoAliquoteImu::CheckVariazioneDocumento(const QString& CodiceComune)
{
    QString t = CodiceComune;
    try {
        const std::vector<TRiga> nuove = righeEstratto(CodiceComune, TTipo::Documento);
        if (nuove.empty())
            return true;
        t = etichetta(nuove, CodiceComune);
        std::vector<TRiga> vecchie;
        if (!righeMemorizzate(CodiceComune, TTipo::Documento, vecchie))
            return false;
        if (vecchie.empty())
            return sostituisci(CodiceComune, TTipo::Documento, nuove);
        static const char* const chiave[] = {"p_tipo", "p_datadoc", "p_ndocum", "p_datapub", "p_ident", "p_stato"};
        const auto chiaviVecchie = testiChiave(vecchie, chiave);
        bool variato = false;
        for (const TRiga& nuova : nuove) {
            const QString tipo = TestoAliquota(nuova, "p_tipo").trimmed().toUpper();
            QString d;
            if (tipo == QLatin1String("D"))
                d = QStringLiteral("Delibera numero: ");
            else if (tipo == QLatin1String("R"))
                d = QStringLiteral("Regolamento numero: ");
            else if (tipo == QLatin1String("M"))
                d = QStringLiteral("Delibera appr./modif. numero: ");
            if (d.isEmpty())
                d = QStringLiteral("Numero: ") + TestoAliquota(nuova, "p_ndocum");
            else
                d += TestoAliquota(nuova, "p_ndocum") + QStringLiteral("; Data doc.=") + TestoAliquota(nuova, "p_datadoc")
                     + QStringLiteral("; Data pubb.=") + TestoAliquota(nuova, "p_datapub");
            const auto vecchia = trovaChiave(vecchie, chiaviVecchie, testiChiave({nuova}, chiave).front());
            if (vecchia == vecchie.end()) {
                variato = true;
                Report << QString() << QStringLiteral("Nuovo documento: ") + t << d;
                continue;
            }
            const QString prima = TestoAliquota(*vecchia, "dataelimin"), dopo = TestoAliquota(nuova, "dataelimin");
            if (UgualiAliquota(prima, dopo))
                continue;
            variato = true;
            Report << QString() << QStringLiteral("Documento variato: ") + t << d
                   << QStringLiteral("Data eliminazione: precedente = ") + prima + QStringLiteral("; attuale = ") + dopo;
            if (!ReportTerreni(CodiceComune, QString(), QString()) || !ReportFabbricati(CodiceComune, QString(), QString(), QString()))
                return false;
        }
        return !variato || sostituisci(CodiceComune, TTipo::Documento, nuove);
    } catch (const qrv::EAbort&) {
        return false;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CheckVariazioneDocumento"), {QStringLiteral("Codice comune: ") + CodiceComune});
        segnalaNonAggiornato(Report, t);
        return false;
    }
}

// ---------------------------------------------------------------- the reports

bool TEstrattoAliquoteImu::ReportTerreni(const QString& CodiceComune, const QString& CodiceAliquota,
                                         const QString& SubCodiceAliquota)
{
    return reportImmobili(false, CodiceComune, CodiceAliquota, SubCodiceAliquota, QString());
}

bool TEstrattoAliquoteImu::ReportFabbricati(const QString& CodiceComune, const QString& CodiceAliquota,
                                            const QString& SubCodiceAliquota, const QString& CodiceDetrazione)
{
    return reportImmobili(true, CodiceComune, CodiceAliquota, SubCodiceAliquota, CodiceDetrazione);
}

bool TEstrattoAliquoteImu::reportImmobili(bool Fabbricati, const QString& CodiceComune, const QString& CodiceAliquota,
                                          const QString& SubCodiceAliquota, const QString& CodiceDetrazione)
{
    const TImmobile* corrente = nullptr;
    try {
        QStringList righe;
        for (const TImmobile& e : Fabbricati ? fabbricati_ : terreni_) {
            corrente = &e;
            if (!UgualiAliquota(e.CodiceComune, CodiceComune.trimmed()))
                continue;
            if (!CodiceAliquota.isEmpty()) {
                if (!UgualiAliquota(e.CodAliq, CodiceAliquota.trimmed()) || !UgualiAliquota(e.SubAliq, SubCodiceAliquota.trimmed()))
                    continue;
            } else if (Fabbricati && !CodiceDetrazione.isEmpty() && !UgualiAliquota(e.CodDetraz, CodiceDetrazione.trimmed())) {
                continue;
            }
            righe << QStringLiteral("Elemento: ") + PadDestra(e.Key2, 5, QLatin1Char(' ')) + QStringLiteral(" - ")
                         + PadDestra(e.Key1, 16, QLatin1Char(' ')) + QStringLiteral(" - ") + GetCognomeNome(e.Key1);
        }
        if (!righe.isEmpty())
            Report << QString() << (Fabbricati ? QStringLiteral("Elenco fabbricati:") : QStringLiteral("Elenco terreni:"))
                   << QString() << righe;
        return true;
    } catch (const qrv::EAbort&) {
        return false;
    } catch (...) {
        QStringList righe{QStringLiteral("Codice fiscale: ") + (corrente ? corrente->Key1 : QString()),
                          QStringLiteral("Elemento: ") + (corrente ? corrente->Key2 : QString()),
                          QStringLiteral("Codice comune: ") + CodiceComune, QStringLiteral("Codice aliquota: ") + CodiceAliquota,
                          QStringLiteral("Sub codice aliquota: ") + SubCodiceAliquota};
        if (Fabbricati)
            righe << QStringLiteral("Codice detrazione: ") + CodiceDetrazione;
        GestisciEccezioneRighe(Fabbricati ? QStringLiteral("ReportFabbricati") : QStringLiteral("ReportTerreni"), righe);
        return false;
    }
}

QString TEstrattoAliquoteImu::GetCognomeNome(const QString& CodFisc) const
{
    const auto it = anagrafica_.constFind(CodFisc.trimmed().toUpper());
    if (it == anagrafica_.constEnd())
        return QString();
    return it->second.trimmed().isEmpty() ? it->first : it->first + QStringLiteral(" - ") + it->second;
}

void TEstrattoAliquoteImu::ElaboraComuniNonTrovati(const QStringList& CodiceComuniEstratti)
{
    try {
        const QStringList richiesti = CodiceComuniDaEstrarre.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Looked up by code, not searched in the list: the complete extract
        // holds every municipality.
        QSet<QString> estratti;
        for (const QString& c : CodiceComuniEstratti)
            estratti.insert(c.toUpper());
        int mancanti = 0;
        for (const QString& grezzo : richiesti) {
            const QString codice = grezzo.trimmed();
            if (estratti.contains(codice.toUpper()))
                continue;
            if (mancanti++ == 0)
                Report << QStringLiteral("Lista comuni non estratti") << QString();
            const TComune c = comuni_.value(codice.toUpper());
            if (WaitForm)
                WaitForm->SetRiga(5, QStringLiteral("Comune: ") + c.Nome);
            Report << codice + QStringLiteral(" - ") + c.Nome + QStringLiteral(" - ") + c.Provincia;
        }
        if (mancanti > 0)
            Report << QString() << QStringLiteral("Totale comuni: ") + QString::number(richiesti.size())
                   << QStringLiteral("Totale comuni non estratti: ") + QString::number(mancanti) << kAsterischi;
        if (WaitForm)
            WaitForm->SetRiga(5, QString());
    } catch (const qrv::EAbort&) {
    } catch (...) {
        GestisciEccezione(QStringLiteral("ElaboraComuniNonTrovati"));
    }
}

void TEstrattoAliquoteImu::ElaboraImporti(QStringList& ReportImporti, const QStringList& CodiceComuneImporti)
{
    try {
        // The payments table belongs to the property screens: without it
        // there is nobody to list.
        if (!EsisteTabella(kTabellaBollettini))
            return;
        for (const QString& codice : CodiceComuneImporti) {
            qrv::ResultSet rs;
            if (!EseguiSelectParametri(QStringLiteral("select key1 from ") + kTabellaBollettini
                                           + QStringLiteral(" where codicecomu = ? order by key1"),
                                       {codice}, rs))
                return;
            if (rs.rows.empty())
                continue;
            const auto c = comuni_.constFind(codice.trimmed().toUpper());
            const QString nome = c == comuni_.constEnd() ? QStringLiteral(" Non trovato") : c->Nome;
            const QString provincia = c == comuni_.constEnd() ? QString() : c->Provincia;
            ReportImporti << QStringLiteral("Comune: ") + codice + QStringLiteral(" - ") + nome + QStringLiteral(" - ") + provincia
                          << QString();
            for (const qrv::Row& r : rs.rows) {
                const QString cf = r.empty() ? QString() : r.front().toString();
                ReportImporti << PadDestra(cf, 16, QLatin1Char(' ')) + QStringLiteral(" - ") + GetCognomeNome(cf);
            }
            ReportImporti << QString();
        }
    } catch (const qrv::EAbort&) {
    } catch (...) {
        GestisciEccezione(QStringLiteral("ElaboraImporti"));
    }
}
