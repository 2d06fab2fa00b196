// A select read beside another: the two go to the server in one pipeline, so
// that one round trip answers both, and the second's rows wait for the
// caller that asked for them (takeBeside).
#include <libpq-fe.h>

#include "database/pgconnection.h"

namespace qrv {

namespace {

// Plans the statements after it, to the end of the transaction, once for any values.
constexpr const char* kPianoUnico = "select set_config('plan_cache_mode', 'force_generic_plan', true)";

} // namespace

void PgConnection::readBeside(const QString& sql, const std::vector<QVariant>& params)
{
    daLeggereAccanto_ = DaLeggere{sql, params};
}

void PgConnection::forgetBeside()
{
    DbConnection::forgetBeside();
    daLeggereAccanto_.reset();
}

bool PgConnection::inviaConAccanto(const QByteArray& name, const std::vector<const char*>& values,
                                   std::vector<PGresult*>& results, const DaLeggere& accanto)
{
    if (PQenterPipelineMode(conn_) != 1)
        return false;
    monitor(accanto.sql, accanto.params);
    registra(accanto.sql, accanto.params);
    std::vector<QByteArray> testi;
    std::vector<const char*> valori;
    testiParametri(accanto.params, testi, valori);
    // A select not kept yet is prepared in the same pipeline.
    const QString piano = QString::fromLatin1(kPianoUnico);
    const QByteArray* tenuto = prepared_.find(accanto.sql);
    const QByteArray* pianoTenuto = prepared_.find(piano);
    const QByteArray nuovo = tenuto ? QByteArray() : "qrv_p" + QByteArray::number(++preparedSeq_);
    const QByteArray nuovoPiano = pianoTenuto ? QByteArray() : "qrv_p" + QByteArray::number(++preparedSeq_);
    const QByteArray& nome = tenuto ? *tenuto : nuovo;
    const QByteArray& nomePiano = pianoTenuto ? *pianoTenuto : nuovoPiano;
    const int n = int(valori.size());
    // The select read beside is planned once for any values: the server
    // would otherwise plan it afresh for each of its first executions (the
    // carry-in's, over some thirty tables, for milliseconds each), and its
    // plan does not hang on the values. The setting holds only to the
    // pipeline's end, which ends its implicit transaction; the statement
    // before it is planned as ever.
    const bool inviati =
        PQsendQueryPrepared(conn_, name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0) &&
        (tenuto || PQsendPrepare(conn_, nome.constData(), accanto.sql.toUtf8().constData(), n, nullptr)) &&
        (pianoTenuto || PQsendPrepare(conn_, nomePiano.constData(), kPianoUnico, 0, nullptr)) &&
        PQsendQueryPrepared(conn_, nomePiano.constData(), 0, nullptr, nullptr, nullptr, 0) &&
        PQsendQueryPrepared(conn_, nome.constData(), n, valori.data(), nullptr, nullptr, 0) && PQpipelineSync(conn_);
    // Each statement's results end with a null; the pipeline's end follows.
    // A statement after one that failed is not run ("aborted").
    std::vector<PGresult*> preparazione, preparazionePiano, altri, letti;
    std::vector<std::vector<PGresult*>*> gruppi{&results};
    if (!tenuto)
        gruppi.push_back(&preparazione);
    if (!pianoTenuto)
        gruppi.push_back(&preparazionePiano);
    gruppi.push_back(&altri);
    gruppi.push_back(&letti);
    for (size_t i = 0; inviati && i < gruppi.size(); ++i)
        while (PGresult* r = PQgetResult(conn_))
            gruppi[i]->push_back(r);
    for (int i = 0; i < 4 && PQexitPipelineMode(conn_) != 1; ++i)
        while (PGresult* r = PQgetResult(conn_))
            PQclear(r);
    const auto riuscito = [](const std::vector<PGresult*>& r, ExecStatusType atteso) {
        return r.size() == 1 && PQresultStatus(r.front()) == atteso;
    };
    const bool preparato = !tenuto && riuscito(preparazione, PGRES_COMMAND_OK);
    const bool pianoPreparato = !pianoTenuto && riuscito(preparazionePiano, PGRES_COMMAND_OK);
    for (std::vector<PGresult*>* v : {&preparazione, &preparazionePiano, &altri})
        for (PGresult* r : *v)
            PQclear(r);
    // Not sent whole: the statement is sent alone, as it would have been
    // (a connection that broke fails there).
    if (!inviati) {
        for (std::vector<PGresult*>* v : {&results, &letti})
            for (PGresult* r : *v)
                PQclear(r);
        results.clear();
        return false;
    }
    // Only now, out of the pipeline: a kept statement pushed out is dropped
    // on the server, and describing a column may ask the server.
    if (preparato)
        prepared_.insert(accanto.sql, nuovo);
    if (pianoPreparato)
        prepared_.insert(piano, nuovoPiano);
    if (riuscito(results, PGRES_TUPLES_OK) && riuscito(letti, PGRES_TUPLES_OK)) {
        Beside b{accanto.sql, accanto.params, writeGeneration(), schemaGeneration(), {}};
        readRows(letti.front(), b.result);
        beside_ = std::move(b);
    }
    for (PGresult* r : letti)
        PQclear(r);
    return true;
}

} // namespace qrv
