// The stored rows of the rates update: read fifty municipalities a
// statement ahead of the checks, and the checks' replacements written fifty
// municipalities at a time.
#include <QSet>
#include <algorithm>
#include <exception>
#include <utility>

#include "database/bloccotransazioni.h"
#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/dbconnection.h"
#include "database/sqlparametri.h"
#include "database/unidb.h"
#include "platform/errors.h"
#include "property/aliquoteimu/aggiornamento.h"
#include "property/aliquoteimu/aggiornamento_interno.h"
#include "property/immobili/ricalcoloimu.h"

using namespace aggiornamentoimu;
using TRiga = TEstrattoAliquoteImu::TRiga;

bool TEstrattoAliquoteImu::righeMemorizzate(const QString& CodiceComune, TTipo Tipo, std::vector<TRiga>& Righe)
{
    // The stored rows of a municipality are read once, when its first check
    // asks for them; each record type is then compared once.
    if (memorizzateDi_.isNull() || !UgualiAliquota(memorizzateDi_, CodiceComune.trimmed())) {
        memorizzateDi_.clear();
        const QString codice = CodiceComune.trimmed().toUpper();
        // A municipality the table does not hold is not looked for.
        if (!anticipate_.contains(codice) && conservato(codice))
            anticipaMemorizzate(codice);
        memorizzate_ = anticipate_.take(codice);
        memorizzateDi_ = CodiceComune.trimmed();
    }
    Righe.clear();
    const QString tipo = lettera(int(Tipo));
    for (const TRiga& r : memorizzate_)
        if (UgualiAliquota(TestoAliquota(r, "tiporec").trimmed(), tipo)
            && (Tipo != TTipo::Aliquota || aliquotaDelServizio(r)))
            Righe.push_back(r);
    return true;
}

void TEstrattoAliquoteImu::anticipaMemorizzate(const QString& Codice)
{
    // The rows of this municipality and of those asked for after it (the
    // extract comes in the order asked, as a rule) are read in one statement
    // of a fixed number of codes bound, prepared once for the whole update,
    // instead of one statement a municipality. Cadastral codes are kept in
    // capitals (they come from the extract or from the municipality list):
    // each code is matched whole, through the table's index. Only the last
    // read is kept, so memory stays the same whatever the number of
    // municipalities; a municipality written since is read again.
    constexpr int kAnticipati = 50;
    if (richiesti_.isEmpty())
        for (const QString& c : CodiceComuniDaEstrarre.split(QLatin1Char(','))) {
            posizioneRichiesto_.insert(c.trimmed().toUpper(), int(richiesti_.size()));
            richiesti_ << c.trimmed().toUpper();
        }
    QVariantList codici{Codice};
    for (int i = posizioneRichiesto_.value(Codice, -2) + 1; i > 0 && i < richiesti_.size() && codici.size() < kAnticipati;
         ++i)
        if (conservato(richiesti_.at(i)))
            codici << richiesti_.at(i);
    while (codici.size() < kAnticipati)
        codici << Codice;
    static const QString segnaposti = QStringLiteral(",?").repeated(kAnticipati).mid(1);
    // Only the columns the checks compare, and those of the office's own
    // that a replaced municipality row keeps: half the table's.
    static const QString colonne = QStringLiteral(
        "key1, tiporec, dataelimin, c_bloccato, c_delibera, c_minimo, c_detrmax, c_checkmin, a_codaliq, a_subaliq, "
        "a_aliquota, d_coddetraz, d_codaliq, d_subaliq, d_detrazione, p_tipo, p_datadoc, p_ndocum, p_datapub, p_ident, "
        "p_stato");
    const qrv::ResultSet rs = GetUniDB()->run(
        TestoSQLParametri(QStringLiteral("select ") + colonne + QStringLiteral(" from ") + NomeTabellaAliquoteImu
                          + QStringLiteral(" where key1 in (") + segnaposti + QLatin1Char(')')),
        std::vector<QVariant>(codici.begin(), codici.end()));
    anticipate_.clear();
    for (const QVariant& c : std::as_const(codici))
        anticipate_[c.toString()];
    QStringList nomi;
    for (const qrv::ColumnInfo& c : rs.columns)
        nomi << c.name.toLower();
    const auto posizioni = TRigaColonne::Colonne(nomi);
    for (const qrv::Row& r : rs.rows) {
        const auto fine = r.begin() + qsizetype(std::min(r.size(), size_t(nomi.size())));
        TRiga riga(posizioni, QVariantList(r.begin(), fine));
        anticipate_[TestoAliquota(riga, "key1").trimmed().toUpper()].push_back(std::move(riga));
    }
}

bool TEstrattoAliquoteImu::conservato(const QString& Codice)
{
    // The codes the table holds, read once in one statement: into an empty
    // table (the first update of an installation) nothing is looked for, and
    // no statement is planned on a table that is still filling up.
    if (!conservatiLetti_) {
        const qrv::ResultSet rs =
            GetUniDB()->run(QStringLiteral("select distinct key1 from ") + NomeTabellaAliquoteImu, {});
        for (const qrv::Row& r : rs.rows)
            if (!r.empty())
                conservati_.insert(r.front().toString().trimmed().toUpper());
        conservatiLetti_ = true;
    }
    return conservati_.contains(Codice);
}

bool TEstrattoAliquoteImu::sostituisci(const QString& CodiceComune, TTipo Tipo, const std::vector<TRiga>& Nuove)
{
    // Written with the municipality's other record types and its block.
    std::vector<TRiga> vecchie;
    righeMemorizzate(CodiceComune, Tipo, vecchie);
    sostituzioni_.push_back({Tipo, Nuove, !vecchie.empty()});
    return true;
}

bool TEstrattoAliquoteImu::ApplicaVariazioni(const QString& CodiceComune, const QString& Etichetta)
{
    if (sostituzioni_.empty())
        return true;
    const std::vector<TSostituzione> daScrivere = std::exchange(sostituzioni_, {});
    static const char* const routine[] = {"CheckVariazioneComune", "CheckVariazioneAliquota", "CheckVariazioneDetrazione",
                                          "CheckVariazioneDocumento", "ApplicaVariazioni"};
    TTipo tipo = TTipo::Tutti;
    // The stored rows read for the checks are no longer those of the table.
    memorizzateDi_.clear();
    TUniDB* db = GetUniDB();
    qrv::DbConnection& conn = db->connection();
    QStringList quotate;
    for (int i = 0; i < TAliquoteXML->FieldCount(); ++i)
        quotate << conn.quote(TAliquoteXML->Field(i)->FieldName().toLower());
    const QString tabella = conn.quote(NomeTabellaAliquoteImu);
    // The old rows of every record type that changed are deleted, then the
    // new ones written: in one load of the engine (Insieme), or one record
    // type at a time. The statements are the same for every municipality:
    // the engine prepares them once for the whole update.
    const auto scrivi = [&](bool Insieme) {
        for (const TSostituzione& s : daScrivere) {
            tipo = s.Tipo;
            QString elimina = QStringLiteral("delete from ") + NomeTabellaAliquoteImu
                              + QStringLiteral(" where key1 = ? and upper(tiporec) = ?");
            if (tipo == TTipo::Aliquota)
                elimina += QStringLiteral(" and a_codaliq < 11");
            // Nothing stored of that kind (the table is held under its lock
            // since the rows were read): nothing to delete.
            if (s.Sostituisce)
                db->run(TestoSQLParametri(elimina), {CodiceComune.trimmed().toUpper(), lettera(int(tipo))});
        }
        std::vector<qrv::Row> tutte;
        for (const TSostituzione& s : daScrivere) {
            // one record type alone names its check at once
            tipo = Insieme && daScrivere.size() > 1 ? TTipo::Tutti : s.Tipo;
            righeNuove(s, tutte);
            if (!Insieme) {
                size_t fatte = 0;
                conn.insertRows(tabella, quotate, tutte, fatte);
                tutte.clear();
            }
        }
        size_t fatte = 0;
        if (!tutte.empty())
            conn.insertRows(tabella, quotate, tutte, fatte);
        tipo = TTipo::Tutti;
    };
    // The record types that changed are replaced together in one
    // transaction (a level of the update's block), so that a failure
    // half-way leaves the municipality's old rows as they were.
    if (!InizioTransazioneRipristinabile())
        return false;
    std::exception_ptr errore;
    // The taxpayers whose IMU the new rows change are marked in the same
    // transaction; a change of the documents alone changes no figure.
    const bool ricalcolo = std::any_of(daScrivere.begin(), daScrivere.end(),
                                       [](const TSostituzione& s) { return s.Tipo != TTipo::Documento; });
    try {
        scrivi(true);
        if ((ricalcolo && !SegnalaRicalcoloImuComune(CodiceComune)) || !ConsolidaTransazione()) {
            FineTransazione();
            segnalaNonAggiornato(Report, Etichetta);
            return false;
        }
    } catch (const qrv::EAbort&) {
        FineTransazione();
        return false;
    } catch (...) {
        errore = std::current_exception();
    }
    FineTransazione();
    if (!errore)
        return true;
    // The engine refused a row of the load: the record types are written
    // again one at a time, and undone, to name the check whose rows it was.
    if (tipo == TTipo::Tutti && daScrivere.size() > 1 && InizioTransazioneRipristinabile()) {
        try {
            scrivi(false);
        } catch (...) {
            errore = std::current_exception();
        }
        FineTransazione();
    }
    try {
        std::rethrow_exception(errore);
    } catch (const qrv::EAbort&) {
        return false;
    } catch (...) {
        GestisciEccezioneRighe(QString::fromLatin1(routine[int(tipo)]), {QStringLiteral("Codice comune: ") + CodiceComune});
    }
    segnalaNonAggiornato(Report, Etichetta);
    return false;
}


// ---------------------------------------------------------------- the blocks

void TEstrattoAliquoteImu::righeNuove(const TSostituzione& Sostituzione, std::vector<qrv::Row>& Righe) const
{
    // The in-memory table's columns, named once the first municipality is read.
    QStringList colonne = nomiEstratto_;
    if (colonne.isEmpty())
        for (int i = 0; i < TAliquoteXML->FieldCount(); ++i)
            colonne << TAliquoteXML->Field(i)->FieldName().toLower();
    for (const TRiga& r : Sostituzione.Nuove) {
        // A row of the extract holds the in-memory table's columns in its order.
        if (r.colonne() == colonneEstratto_ && r.valori().size() == colonne.size()) {
            Righe.emplace_back(r.valori().begin(), r.valori().end());
            continue;
        }
        qrv::Row riga;
        riga.reserve(size_t(colonne.size()));
        for (const QString& c : std::as_const(colonne))
            riga.push_back(r.value(c));
        Righe.push_back(std::move(riga));
    }
}

void TEstrattoAliquoteImu::scriviBlocco(TBloccoTransazioni& Blocco, QStringList& Variati)
{
    // The block before ends first: its rows are in the table, and its lines
    // in the report, before this one's.
    concludiBlocco(Variati);
    std::vector<TInSospeso> blocco = std::exchange(inSospeso_, {});
    codiciInSospeso_.clear();
    // The stored rows read for the checks are no longer those of the table.
    memorizzateDi_.clear();
    bool scrive = false;
    // The transaction is committed before a block that would take it past
    // its municipalities, so that a failed commit names all it held.
    const auto scriventi = std::count_if(blocco.begin(), blocco.end(), [](const TInSospeso& c) { return !c.Sostituzioni.empty(); });
    if (!Blocco.Aperto() || nellaTransazione_ + scriventi > kComuniPerTransazione) {
        Blocco.Chiudi();
        nellaTransazione_ = 0;
    }
    nellaTransazione_ += int(scriventi);
    for (const TInSospeso& c : blocco)
        if (!c.Sostituzioni.empty()) {
            scrive = true;
            anticipate_.remove(c.Codice.trimmed().toUpper());
            conservati_.insert(c.Codice.trimmed().toUpper());
            Blocco.Avanza(c.Codice);
            ++scritti_;
        }
    if (scrive)
        avviaInsieme(std::move(blocco));
    else
        riportaBlocco(blocco, true, Variati);
}

void TEstrattoAliquoteImu::concludiBlocco(QStringList& Variati)
{
    if (!inScrittura_)
        return;
    TInScrittura scrittura = std::move(*inScrittura_);
    inScrittura_.reset();
    codiciInScrittura_.clear();
    const bool scritto = concludiInsieme(scrittura);
    riportaBlocco(scrittura.Blocco, scritto, Variati);
}

void TEstrattoAliquoteImu::riportaBlocco(std::vector<TInSospeso>& Blocco, bool Scritto, QStringList& Variati)
{
    // Should the engine have refused any row, each municipality is written
    // again alone, in a level of its own that fails alone: the others' new
    // rows are kept and the check whose rows were refused is named.
    for (TInSospeso& c : Blocco) {
        const qsizetype prima = Report.size();
        Report << c.Righe;
        if (!Scritto && !c.Sostituzioni.empty()) {
            sostituzioni_ = std::move(c.Sostituzioni);
            ApplicaVariazioni(c.Codice, c.Etichetta);
        }
        if (Report.size() > prima) {
            Variati << c.Codice;
            Report << QString() << kAsterischi << QString();
        }
    }
}

void TEstrattoAliquoteImu::avviaInsieme(std::vector<TInSospeso>&& Blocco)
{
    // A fixed number of codes bound in each statement, so that the engine
    // prepares each shape once for the whole update.
    constexpr int kCodici = TBloccoTransazioni::kAmpiezza;
    static const QString segnaposti = QStringLiteral(",?").repeated(kCodici).mid(1);
    TInScrittura s;
    s.Blocco = std::move(Blocco);
    for (const TInSospeso& c : s.Blocco)
        codiciInScrittura_.insert(c.Codice.trimmed().toUpper());
    TUniDB* db = GetUniDB();
    qrv::DbConnection& conn = db->connection();
    s.Livello = InizioTransazioneRipristinabile();
    if (s.Livello) {
        try {
            // The old rows of every record type that changed, one statement per
            // record type for the whole block.
            for (const TTipo tipo : {TTipo::Comune, TTipo::Aliquota, TTipo::Detrazione, TTipo::Documento}) {
                QStringList codici;
                for (const TInSospeso& c : s.Blocco)
                    for (const TSostituzione& r : c.Sostituzioni)
                        if (r.Tipo == tipo && r.Sostituisce)
                            codici << c.Codice.trimmed().toUpper();
                for (qsizetype da = 0; da < codici.size(); da += kCodici) {
                    std::vector<QVariant> valori{lettera(int(tipo))};
                    for (qsizetype i = 0; i < kCodici; ++i)
                        valori.push_back(codici.at(std::min(da + i, codici.size() - 1)));
                    db->run(TestoSQLParametri(QStringLiteral("delete from ") + NomeTabellaAliquoteImu
                                              + QStringLiteral(" where upper(tiporec) = ? and key1 in (") + segnaposti
                                              + QLatin1Char(')')
                                              + (tipo == TTipo::Aliquota ? QStringLiteral(" and a_codaliq < 11") : QString())),
                            valori);
                }
            }
            // The new rows in one load, municipality after municipality.
            QStringList quotate;
            for (int i = 0; i < TAliquoteXML->FieldCount(); ++i)
                quotate << conn.quote(TAliquoteXML->Field(i)->FieldName().toLower());
            std::vector<qrv::Row> tutte;
            for (const TInSospeso& c : s.Blocco) {
                for (const TSostituzione& r : c.Sostituzioni)
                    righeNuove(r, tutte);
                // A change of the documents alone changes no figure.
                if (std::any_of(c.Sostituzioni.begin(), c.Sostituzioni.end(),
                                [](const TSostituzione& r) { return r.Tipo != TTipo::Documento; }))
                    s.Marcati << c.Codice;
            }
            if (!tutte.empty()) {
                conn.iniziaInserimento(conn.quote(NomeTabellaAliquoteImu), quotate, tutte);
                s.Carico = true;
            }
        } catch (...) {
            s.Fallito = true;
        }
    }
    inScrittura_ = std::move(s);
}

bool TEstrattoAliquoteImu::concludiInsieme(TInScrittura& Scrittura)
{
    if (!Scrittura.Livello)
        return false;
    bool fatto = !Scrittura.Fallito;
    try {
        if (fatto && Scrittura.Carico) {
            size_t scritte = 0;
            GetUniDB()->connection().concludiInserimento(scritte);
        }
        fatto = fatto && SegnalaRicalcoloImuComuni(Scrittura.Marcati) && ConsolidaTransazione();
    } catch (...) {
        fatto = false;
    }
    FineTransazione();
    return fatto;
}

void TEstrattoAliquoteImu::aggiornaStatistiche()
{
    // A table filled since the server last sampled it (the first update of
    // an installation) is taken for a small one: the next update's reads of
    // fifty municipalities would scan it whole instead of using its index.
    // A load of at least a block refreshes the statistics at once, of the
    // code alone: those reads select by it, and sampling every column of
    // texts compared without regard to case would take longer than the load.
    TUniDB* db = GetUniDB();
    if (scritti_ < TBloccoTransazioni::kAmpiezza || !db || db->dialetto().Statistiche.isEmpty())
        return;
    // Those reads go by the code's values, each a few rows of thousands: the
    // smallest sample tells them so, and takes a tenth of the default's time.
    qrv::DbConnection& conn = db->connection();
    const QString campione = db->dialetto().StatisticheCampioneRidotto;
    try {
        if (!campione.isEmpty()) {
            conn.begin();
            conn.exec(campione);
        }
        conn.exec(db->dialetto().Statistiche + conn.quote(NomeTabellaAliquoteImu) + QStringLiteral(" (key1)"));
        if (!campione.isEmpty())
            conn.commit();
    } catch (...) {
        // Statistics only steer the server's plans: the update stands without them.
        if (!campione.isEmpty()) {
            try {
                conn.rollback();
            } catch (...) {
            }
        }
    }
}
