// Selects read beside another statement: all go to the server in one
// pipeline, so that one round trip answers them, and each select's rows
// wait for the caller that asked for them (takeBeside).
#include <libpq-fe.h>

#include <algorithm>

#include "database/pgconnection.h"

namespace qrv {

namespace {

// Plans the statements after it, to the end of the transaction, once for any values.
constexpr const char* kPianoUnico = "select set_config('plan_cache_mode', 'force_generic_plan', true)";

} // namespace

void PgConnection::readBeside(const QString& sql, const std::vector<QVariant>& params)
{
    daLeggereAccanto_.push_back(DaLeggere{sql, params});
}

void PgConnection::forgetBeside()
{
    DbConnection::forgetBeside();
    daLeggereAccanto_.clear();
}

bool PgConnection::inviaConAccanto(const QByteArray& name, const std::vector<const char*>& values,
                                   std::vector<PGresult*>& results, const std::vector<DaLeggere>& accanto)
{
    if (PQenterPipelineMode(conn_) != 1)
        return false;
    // Each select's name on the server and the values it is sent with; one
    // not kept yet is prepared in the same pipeline. The setting below is
    // the first of them.
    struct Inviata {
        QString sql;
        QByteArray nome;
        bool nuova = false;
        std::vector<QByteArray> testi;
        std::vector<const char*> valori;
        std::vector<PGresult*> preparazione, letti;
    };
    std::vector<Inviata> inviate(accanto.size() + 1);
    inviate[0].sql = QString::fromLatin1(kPianoUnico);
    for (size_t i = 0; i < accanto.size(); ++i) {
        monitor(accanto[i].sql, accanto[i].params);
        registra(accanto[i].sql, accanto[i].params);
        inviate[i + 1].sql = accanto[i].sql;
        testiParametri(accanto[i].params, inviate[i + 1].testi, inviate[i + 1].valori);
    }
    for (size_t i = 0; i < inviate.size(); ++i) {
        Inviata& v = inviate[i];
        const auto prima = std::find_if(inviate.begin(), inviate.begin() + qsizetype(i),
                                        [&v](const Inviata& a) { return a.sql == v.sql; });
        if (prima != inviate.begin() + qsizetype(i))
            v.nome = prima->nome;
        else if (const QByteArray* tenuto = prepared_.find(v.sql))
            v.nome = *tenuto;
        else {
            v.nome = "qrv_p" + QByteArray::number(++preparedSeq_);
            v.nuova = true;
        }
    }
    // The selects read beside are planned once for any values: the server
    // would otherwise plan each afresh for each of its first executions (the
    // frontispiece's carry-in, over some thirty tables, for milliseconds
    // each), and their plans do not hang on the values. The setting holds
    // only to the pipeline's end, which ends its implicit transaction; the
    // statement before it is planned as ever.
    bool inviati = PQsendQueryPrepared(conn_, name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0);
    for (size_t i = 0; inviati && i < inviate.size(); ++i)
        if (inviate[i].nuova)
            inviati = PQsendPrepare(conn_, inviate[i].nome.constData(), inviate[i].sql.toUtf8().constData(),
                                    int(inviate[i].valori.size()), nullptr);
    for (size_t i = 0; inviati && i < inviate.size(); ++i)
        inviati = PQsendQueryPrepared(conn_, inviate[i].nome.constData(), int(inviate[i].valori.size()),
                                      inviate[i].valori.data(), nullptr, nullptr, 0);
    inviati = inviati && PQpipelineSync(conn_);
    // Each statement's results end with a null; the pipeline's end follows.
    // A statement after one that failed is not run ("aborted").
    std::vector<std::vector<PGresult*>*> gruppi{&results};
    for (Inviata& v : inviate)
        if (v.nuova)
            gruppi.push_back(&v.preparazione);
    for (Inviata& v : inviate)
        gruppi.push_back(&v.letti);
    for (size_t i = 0; inviati && i < gruppi.size(); ++i)
        while (PGresult* r = PQgetResult(conn_))
            gruppi[i]->push_back(r);
    for (int i = 0; i < 4 && PQexitPipelineMode(conn_) != 1; ++i)
        while (PGresult* r = PQgetResult(conn_))
            PQclear(r);
    const auto riuscito = [](const std::vector<PGresult*>& r, ExecStatusType atteso) {
        return r.size() == 1 && PQresultStatus(r.front()) == atteso;
    };
    // Not sent whole: the statement is sent alone, as it would have been
    // (a connection that broke fails there).
    if (!inviati) {
        for (PGresult* r : results)
            PQclear(r);
        results.clear();
    }
    // Only now, out of the pipeline: a kept statement pushed out is dropped
    // on the server, and describing a column may ask the server.
    beside_.clear();
    for (size_t i = 0; i < inviate.size(); ++i) {
        Inviata& v = inviate[i];
        if (inviati && v.nuova && riuscito(v.preparazione, PGRES_COMMAND_OK))
            prepared_.insert(v.sql, v.nome);
        if (inviati && i > 0 && riuscito(results, PGRES_TUPLES_OK) && riuscito(v.letti, PGRES_TUPLES_OK)) {
            Beside b{accanto[i - 1].sql, accanto[i - 1].params, writeGeneration(), schemaGeneration(), {}};
            readRows(v.letti.front(), b.result);
            beside_.push_back(std::move(b));
        }
        for (std::vector<PGresult*>* g : {&v.preparazione, &v.letti})
            for (PGresult* r : *g)
                PQclear(r);
    }
    return inviati;
}

} // namespace qrv
