// The PostgreSQL engine over libpq: dates in and out as day/month/year or
// ISO, text columns of the case-insensitive type, a lock time-out so that a
// blocked statement fails (and is repeated by the caller) instead of hanging,
// and one savepoint per statement inside a transaction.
#include "database/pgconnection.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <type_traits>
#include <libpq-fe.h>

#include "database/dbvalue.h"
#include "database/libpq.h"

namespace qrv {

namespace {

enum : unsigned {
    kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26, kTid = 27,
    kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTimestamp = 1114,
    kTimestampTz = 1184, kNumeric = 1700,
    // the server's own types come before; a database's (an extension's) from here on
    kPrimoTipoDefinito = 16384,
};

// The savepoint that guards each statement inside a transaction: set, or
// moved past the statement before (released and set again), and gone back
// to when the statement fails. Its texts are made from one name.
#define QRV_SAVEPOINT "qrv_sp"
constexpr const char* kApriSavepoint = "SAVEPOINT " QRV_SAVEPOINT;
constexpr const char* kRilasciaSavepoint = "RELEASE SAVEPOINT " QRV_SAVEPOINT;
constexpr const char* kSpostaSavepoint = "RELEASE SAVEPOINT " QRV_SAVEPOINT "; SAVEPOINT " QRV_SAVEPOINT;
// Put before a statement without values that goes in the same message.
constexpr const char* kSpostaSavepointPrima = "RELEASE SAVEPOINT " QRV_SAVEPOINT "; SAVEPOINT " QRV_SAVEPOINT "; ";
constexpr const char* kTornaAlSavepoint = "ROLLBACK TO SAVEPOINT " QRV_SAVEPOINT;
#undef QRV_SAVEPOINT
const char* savepointDa(bool aperto) { return aperto ? kSpostaSavepoint : kApriSavepoint; }

DbErrorKind classify(const QString& state)
{
    static const struct {
        const char* code;
        DbErrorKind kind;
    } table[] = {
        {"55P03", DbErrorKind::LockTimeout},     {"40P01", DbErrorKind::Deadlock},
        {"40001", DbErrorKind::Deadlock},        {"23505", DbErrorKind::UniqueViolation},
        {"23514", DbErrorKind::CheckViolation},  {"22001", DbErrorKind::CheckViolation},
        {"23502", DbErrorKind::NotNullViolation}, {"42601", DbErrorKind::Syntax},
        {"42P01", DbErrorKind::UndefinedObject}, {"42703", DbErrorKind::UndefinedObject},
        {"42883", DbErrorKind::UndefinedObject}, {"3D000", DbErrorKind::UndefinedObject},
        {"42704", DbErrorKind::UndefinedObject}, {"22007", DbErrorKind::InvalidValue},
        {"22008", DbErrorKind::InvalidValue},    {"22P02", DbErrorKind::InvalidValue},
        {"22003", DbErrorKind::InvalidValue},    {"22018", DbErrorKind::InvalidValue},
        {"57P01", DbErrorKind::ConnectionLost},  {"57P02", DbErrorKind::ConnectionLost},
        {"57P03", DbErrorKind::ConnectionLost},
    };
    for (const auto& e : table)
        if (state == QLatin1String(e.code))
            return e.kind;
    if (state.startsWith(QLatin1String("08")))
        return DbErrorKind::ConnectionLost;
    return DbErrorKind::Generic;
}

QByteArray paramText(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    if (v.typeId() == QMetaType::QByteArray)
        return QByteArrayLiteral("\\x") + v.toByteArray().toHex();
    return testoSqlValore(v).toUtf8();
}

} // namespace

PgConnection::PgConnection(const ConnectParams& p)
    : DbConnection(p, DbEngine::PostgreSQL), prepared_(kPreparedKept, [this](QByteArray& name) { dropPrepared(name); })
{
    connectDb();
}

PgConnection::~PgConnection()
{
    prepared_.forget();
    if (conn_) {
        attendiCarico();
        PQfinish(conn_);
    }
}

bool PgConnection::isOpen() const
{
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

void PgConnection::connectDb()
{
    QList<QByteArray> keys, values;
    auto add = [&](const char* k, const QString& v) {
        if (!v.isEmpty()) {
            keys << QByteArray(k);
            values << v.toUtf8();
        }
    };
    add("host", params_.host);
    if (params_.port > 0)
        add("port", QString::number(params_.port));
    add("dbname", params_.database.isEmpty() ? QStringLiteral("postgres") : params_.database);
    if (!params_.osAuthentication) {
        add("user", params_.user);
        add("password", params_.password);
    }
    add("application_name", params_.applicationName.isEmpty() ? QStringLiteral("qrv") : params_.applicationName);
    add("connect_timeout", QString::number(params_.connectTimeoutSeconds));
    add("client_encoding", QStringLiteral("UTF8"));
    add("keepalives", QStringLiteral("1"));
    add("keepalives_idle", QStringLiteral("5"));
    add("keepalives_interval", QStringLiteral("2"));
    add("keepalives_count", QStringLiteral("3"));
    std::vector<const char*> k, v;
    for (int i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    // Without the client library no server can be reached: said as a failed connection.
    QString senzaClient;
    if (!libpq::load(&senzaClient))
        throw DbError(DbErrorKind::ConnectionLost, senzaClient, QStringLiteral("08001"));
    QElapsedTimer tempo;
    tempo.start();
    conn_ = PQconnectdbParams(k.data(), v.data(), 0);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        // A server that did not answer in the time given is told apart (by
        // the system's own code for it) from one that answered with a refusal:
        // asking it again would make the person wait as long again.
        const bool senzaRisposta = tempo.elapsed() >= qint64(params_.connectTimeoutSeconds) * 1000 - 100;
        QString msg = conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QStringLiteral("out of memory");
        if (conn_)
            PQfinish(conn_);
        conn_ = nullptr;
        const bool missingDb = msg.contains(QLatin1String("does not exist")) && msg.contains(QLatin1String("database"));
        throw DbError(missingDb ? DbErrorKind::UndefinedObject : DbErrorKind::ConnectionLost, msg,
                      missingDb ? QStringLiteral("3D000") : QStringLiteral("08001"), senzaRisposta ? ETIMEDOUT : 0);
    }
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    setupSession();
}

void PgConnection::setupSession()
{
    savepointOpen_ = false;
    prepared_.forget();  // a new session knows none of the old one's statements
    // In one round trip. The program's tables live in public whatever the
    // login is called: with the default path a schema named after the user
    // would take them.
    simple(QStringLiteral("SET client_min_messages = warning; SET DateStyle = 'ISO, DMY'; "
                          "SET standard_conforming_strings = on; SET search_path = public; SET lock_timeout = %1")
               .arg(lockTimeoutMs_)
               .toUtf8()
               .constData());
    if (params_.tipiColonne)
        refreshTypes();
}

void PgConnection::refreshTypes()
{
    ResultSet rs = exec(QStringLiteral("select oid from pg_type where typname = 'citext'"));
    citextOid_ = rs.rows.empty() ? 0u : unsigned(rs.rows[0][0].toLongLong());
    tableTypes_.clear();
    otherTypes_.clear();
}

bool PgConnection::isCitext(unsigned type)
{
    if (citextOid_ != 0)
        return type == citextOid_;
    // The extension may have come after this session looked for it, made by
    // another program: a workstation that prepares a new database while this
    // one starts. A type of the database's own not seen before is asked for
    // once; taken for another type, the program's text columns would read as
    // texts of no length.
    if (!params_.tipiColonne || !conn_ || type < kPrimoTipoDefinito || otherTypes_.contains(type))
        return false;
    const QByteArray oid = QByteArray::number(type);
    const char* vals[] = {oid.constData()};
    attendiCarico();
    PGresult* r = PQexecParams(conn_, "select typname from pg_type where oid = $1::oid", 1, nullptr, vals, nullptr,
                               nullptr, 0);
    const bool letto = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
    const bool citext = letto && qstrcmp(PQgetvalue(r, 0, 0), "citext") == 0;
    PQclear(r);
    if (citext)
        citextOid_ = type;
    else if (letto)
        otherTypes_.insert(type);
    return citext;
}

void PgConnection::setKeepalives(int idle, int interval, int count)
{
    simple(QStringLiteral("SET tcp_keepalives_idle = %1; SET tcp_keepalives_interval = %2; SET tcp_keepalives_count = %3")
               .arg(idle)
               .arg(interval)
               .arg(count)
               .toUtf8()
               .constData());
}

void PgConnection::simple(const char* sql)
{
    attendiCarico();
    if (!conn_)
        throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("Database non connesso"), QStringLiteral("08003"));
    PGresult* r = PQexec(conn_, sql);
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        fail(r, QString::fromUtf8(sql));
    PQclear(r);
}

namespace {

// The server's "permission denied ..." in the program's words.
QString dirittoMancante(const QString& utente, const QString& database, const QString& messaggio)
{
    static const QRegularExpression perOggetto(QStringLiteral("permission denied for (schema|database|table|relation|sequence) "
                                                              "\"?([^\"\\s]+)\"?"));
    const QString u = QStringLiteral("L'utente ") + utente;
    if (messaggio.contains(QLatin1String("permission denied to create database")))
        return u + QStringLiteral(" non ha il diritto di creare database sul server (CREATEDB).");
    if (messaggio.contains(QLatin1String("permission denied to create role")))
        return u + QStringLiteral(" non ha il diritto di creare ruoli sul server (CREATEROLE).");
    const auto m = perOggetto.match(messaggio);
    if (m.hasMatch()) {
        const QString tipo = m.captured(1), nome = m.captured(2);
        if (tipo == QLatin1String("schema"))
            return u + QStringLiteral(" non ha il diritto di creare tabelle nello schema ") + nome +
                   QStringLiteral(" del database ") + database + QStringLiteral(" (CREATE).");
        if (tipo == QLatin1String("database"))
            return u + QStringLiteral(" non ha il diritto di creare schemi nel database ") + nome + QStringLiteral(" (CREATE).");
        return u + QStringLiteral(" non ha i diritti sulla tabella ") + nome + QStringLiteral(" del database ") + database +
               QStringLiteral(" (SELECT, INSERT, UPDATE, DELETE).");
    }
    if (messaggio.contains(QLatin1String("must be owner of")))
        return u + QStringLiteral(" non è il proprietario dell'oggetto da modificare nel database ") + database +
               QStringLiteral(": ") + messaggio.section('\n', 0, 0).section(QStringLiteral("must be owner of "), 1);
    return u + QStringLiteral(" non ha i diritti necessari nel database ") + database + QStringLiteral(": ") +
           messaggio.section('\n', 0, 0);
}

} // namespace

void PgConnection::fail(PGresult* res, const QString& sql)
{
    QString state = res ? QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QString();
    QString msg = res ? QString::fromUtf8(PQresultErrorMessage(res)).trimmed() : QString();
    if (msg.isEmpty() && conn_)
        msg = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    if (res)
        PQclear(res);
    DbErrorKind kind = classify(state);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        kind = DbErrorKind::ConnectionLost;
        if (state.isEmpty())
            state = QStringLiteral("08006");
    }
    // A missing right is said in one sentence that names it: the statement
    // that met it says nothing more to the user (its caller lists it in the
    // report's detail).
    if (state == QLatin1String("42501") && conn_)
        throw DbError(kind, dirittoMancante(QString::fromUtf8(PQuser(conn_)), QString::fromUtf8(PQdb(conn_)), msg), state);
    throw DbError(kind, msg + (sql.isEmpty() ? QString() : QStringLiteral("\nSQL: ") + sql), state);
}

int PgConnection::varcharSize(unsigned tableOid, int column)
{
    auto it = tableTypes_.find(tableOid);
    if (it == tableTypes_.end() && varcharSource_) {
        QHash<int, int> known;
        if (varcharSource_(tableOid, known))
            it = tableTypes_.insert(tableOid, known);
    }
    if (it == tableTypes_.end()) {
        static const QRegularExpression domainRe(QStringLiteral("^qrv_varchar_(\\d+)$"));
        const QByteArray oid = QByteArray::number(tableOid);
        const char* vals[] = {oid.constData()};
        attendiCarico();
        PGresult* r = PQexecParams(conn_,
                                   "select a.attnum, t.typname from pg_attribute a join pg_type t on t.oid = a.atttypid "
                                   "where a.attrelid = $1::oid and a.attnum > 0",
                                   1, nullptr, vals, nullptr, nullptr, 0);
        QHash<int, int> cols;
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
            for (int i = 0; i < PQntuples(r); ++i)
                if (auto m = domainRe.match(QString::fromUtf8(PQgetvalue(r, i, 1))); m.hasMatch())
                    cols.insert(atoi(PQgetvalue(r, i, 0)), m.captured(1).toInt());
        PQclear(r);
        it = tableTypes_.insert(tableOid, cols);
    }
    return it->value(column, -1);
}

void PgConnection::describe(PGresult* res, ResultSet& rs)
{
    const int n = PQnfields(res);
    rs.columns.resize(size_t(n));
    for (int c = 0; c < n; ++c) {
        ColumnInfo& ci = rs.columns[size_t(c)];
        ci.name = QString::fromUtf8(PQfname(res, c));
        describeColumn(ci, PQftype(res, c), PQfmod(res, c), PQftable(res, c), PQftablecol(res, c));
    }
}

void PgConnection::describeColumn(ColumnInfo& ci, unsigned type, int mod, unsigned table, int col)
{
    {
        switch (type) {
        case kBool: ci.kind = FieldKind::Boolean; break;
        case kBytea: ci.kind = FieldKind::Bytes; break;
        case kInt2: case kInt4: case kInt8: case kOid: ci.kind = FieldKind::Integer; break;
        case kFloat4: case kFloat8: ci.kind = FieldKind::Float; break;
        case kText: ci.kind = FieldKind::Memo; break;
        case kVarchar: case kBpchar:
            ci.kind = mod > 4 ? FieldKind::String : FieldKind::Memo;
            ci.size = mod > 4 ? mod - 4 : 0;
            break;
        case kName: ci.kind = FieldKind::String; ci.size = 63; break;
        case kDate: ci.kind = FieldKind::Date; break;
        case kTimestamp: case kTimestampTz: ci.kind = FieldKind::DateTime; break;
        case kTid: ci.kind = FieldKind::String; ci.rowId = ci.name == QLatin1String("qrv_rid"); break;
        case kNumeric:
            if (mod >= 4) {
                ci.precision = ((mod - 4) >> 16) & 0xffff;
                ci.scale = (mod - 4) & 0xffff;
                ci.kind = (ci.scale <= 4 && ci.precision <= 14) ? FieldKind::BCD : FieldKind::FMTBCD;
                ci.size = ci.scale;
            } else {
                ci.kind = FieldKind::Float;  // a computed number: no declared scale
            }
            break;
        default:
            if (isCitext(type)) {
                ci.kind = FieldKind::Memo;
                if (table != 0 && col > 0) {
                    if (const int size = varcharSize(table, col); size >= 0) {
                        ci.kind = FieldKind::String;
                        ci.size = size;
                    }
                }
            } else {
                ci.kind = FieldKind::String;
            }
            break;
        }
    }
}

void PgConnection::readRows(PGresult* r, ResultSet& into)
{
    into.columns.clear();
    into.rows.clear();
    describe(r, into);
    const int nrows = PQntuples(r);
    const int ncol = PQnfields(r);
    into.rows.reserve(size_t(nrows));
    for (int i = 0; i < nrows; ++i) {
        Row row(static_cast<size_t>(ncol));
        for (int c = 0; c < ncol; ++c) {
            if (PQgetisnull(r, i, c))
                continue;
            const char* raw = PQgetvalue(r, i, c);
            const int len = PQgetlength(r, i, c);
            switch (into.columns[size_t(c)].kind) {
            case FieldKind::Integer: {
                long long v = 0;
                std::from_chars(raw, raw + len, v);
                row[size_t(c)] = QVariant(qlonglong(v));
                break;
            }
            case FieldKind::BCD:
            case FieldKind::FMTBCD:
            case FieldKind::Float: {
                double v = 0;
                std::from_chars(raw, raw + len, v);
                row[size_t(c)] = v;
                break;
            }
            case FieldKind::Boolean: row[size_t(c)] = raw[0] == 't'; break;
            case FieldKind::Date:
                // yyyy-mm-dd (ISO date style)
                if (len == 10)
                    row[size_t(c)] = QDate(std::atoi(raw), std::atoi(raw + 5), std::atoi(raw + 8));
                else
                    row[size_t(c)] = QDate::fromString(QString::fromLatin1(raw, len), Qt::ISODate);
                break;
            case FieldKind::DateTime: row[size_t(c)] = QDateTime::fromString(QString::fromLatin1(raw, len).left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")); break;
            case FieldKind::Bytes: row[size_t(c)] = QByteArray::fromHex(QByteArray(raw + 2, qMax(0, len - 2))); break;
            default: row[size_t(c)] = QString::fromUtf8(raw, len); break;
            }
        }
        into.rows.push_back(std::move(row));
    }
}

void PgConnection::dropPrepared(QByteArray& name)
{
    attendiCarico();
    // Not in a failed transaction, where the server would refuse it (and the
    // name, never used again, goes with the session).
    if (conn_ && PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_INERROR)
        PQclear(PQexec(conn_, ("DEALLOCATE " + name).constData()));
}

void PgConnection::testiParametri(const std::vector<QVariant>& params, std::vector<QByteArray>& values,
                                  std::vector<const char*>& ptrs)
{
    values.reserve(params.size());
    for (const auto& v : params) {
        if (!v.isValid() || v.isNull()) {
            values.emplace_back();
            ptrs.push_back(nullptr);
        } else {
            values.push_back(paramText(v));
            ptrs.push_back(values.back().constData());
        }
    }
}

PGresult* PgConnection::run(const QString& sql, const std::vector<QVariant>& params, ResultSet* into, bool* kept,
                            const char* prefix, int savepoint, const std::vector<DaLeggere>* accanto)
{
    attendiCarico();
    const QByteArray text = prefix && params.empty() ? QByteArray(prefix) + sql.toUtf8() : sql.toUtf8();
    int ok;
    *kept = false;
    if (params.empty()) {
        ok = PQsendQuery(conn_, text.constData());
    } else {
        std::vector<QByteArray> values;
        std::vector<const char*> ptrs;
        testiParametri(params, values, ptrs);
        // A statement with parameters comes again with other values: the
        // server parses and plans it once, under a name of this session.
        const QByteArray* name = prepared_.find(sql);
        if (savepoint > 0 && name) {
            std::vector<PGresult*> results;
            if (inviaInCoda(*name, ptrs, savepoint, results, sql)) {
                *kept = true;
                return leggiRisultati(results, into);
            }
        }
        if (savepoint > 0)
            simple(savepointDa(savepoint > 1));
        if (!name) {
            const QByteArray fresh = "qrv_p" + QByteArray::number(++preparedSeq_);
            PGresult* r = PQprepare(conn_, fresh.constData(), text.constData(), int(params.size()), nullptr);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                return r;
            PQclear(r);
            name = &prepared_.insert(sql, fresh);
        }
        *kept = true;
        if (accanto) {
            std::vector<PGresult*> results;
            if (inviaConAccanto(*name, ptrs, results, *accanto))
                return leggiRisultati(results, into);
        }
        ok = PQsendQueryPrepared(conn_, name->constData(), int(params.size()), ptrs.data(), nullptr, nullptr, 0);
    }
    if (!ok)
        fail(nullptr, sql);
    // Every result is read before any is looked at: describing a column may
    // ask the server about its table.
    std::vector<PGresult*> results;
    while (PGresult* r = PQgetResult(conn_))
        results.push_back(r);
    return leggiRisultati(results, into);
}

bool PgConnection::inviaInCoda(const QByteArray& name, const std::vector<const char*>& values, int savepoint,
                               std::vector<PGresult*>& results, const QString& sql)
{
    if (PQenterPipelineMode(conn_) != 1)
        return false;
    const bool rilascia = savepoint > 1;
    const bool inviati =
        (!rilascia || PQsendQueryParams(conn_, kRilasciaSavepoint, 0, nullptr, nullptr, nullptr, nullptr, 0)) &&
        PQsendQueryParams(conn_, kApriSavepoint, 0, nullptr, nullptr, nullptr, nullptr, 0) &&
        PQsendQueryPrepared(conn_, name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0) &&
        PQpipelineSync(conn_);
    // Each statement's results end with a null; the pipeline's end follows.
    // A statement after one that failed is not run ("aborted").
    PGresult* erroreSavepoint = nullptr;
    const int statements = rilascia ? 3 : 2;
    for (int i = 0; inviati && i < statements; ++i)
        while (PGresult* r = PQgetResult(conn_)) {
            if (i == statements - 1)
                results.push_back(r);
            else if (!erroreSavepoint && PQresultStatus(r) != PGRES_COMMAND_OK)
                erroreSavepoint = r;
            else
                PQclear(r);
        }
    for (int i = 0; i < 4 && PQexitPipelineMode(conn_) != 1; ++i)
        while (PGresult* r = PQgetResult(conn_))
            PQclear(r);
    if (!inviati || erroreSavepoint) {
        for (PGresult* r : results)
            PQclear(r);
        results.clear();
        if (erroreSavepoint)
            fail(erroreSavepoint, QString::fromLatin1(savepointDa(rilascia)));
        fail(nullptr, sql);
    }
    return true;
}

PGresult* PgConnection::leggiRisultati(std::vector<PGresult*>& results, ResultSet* into)
{
    PGresult* error = nullptr;
    for (PGresult* r : results) {
        const auto st = PQresultStatus(r);
        if (error || (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK)) {
            if (!error)
                error = r;
            else
                PQclear(r);
            continue;
        }
        const char* n = PQcmdTuples(r);
        if (n && *n)
            into->rowsAffected += QByteArray(n).toLongLong();
        if (st == PGRES_TUPLES_OK)
            readRows(r, *into);
        PQclear(r);
    }
    return error;
}

ResultSet PgConnection::exec(const QString& sql, const std::vector<QVariant>& params)
{
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("Connessione al server persa"), QStringLiteral("08003"));
    const quint64 scritture = writeGeneration();
    monitor(sql, params);
    registra(sql, params);
    // A select read beside goes with any statement that may write (its rows
    // would not be taken after it anyway).
    if (writeGeneration() != scritture)
        beside_.clear();
    const bool guard = savepoints_ && inTransaction();
    // The selects asked to be read beside the next go with this one when it
    // is a lone select (it changed no count of writes) outside a transaction.
    std::vector<DaLeggere> accanto = std::exchange(daLeggereAccanto_, {});
    if (guard || inTransaction() || params.empty() || writeGeneration() != scritture)
        accanto.clear();
    for (int attempt = 0;; ++attempt) {
        // A statement without parameters carries the move of the savepoint
        // in its own round trip: the savepoint is set before it runs.
        // One with parameters carries it in its pipeline (run sets it
        // apart when the statement is new or no pipeline can be had).
        const bool insieme = guard && savepointOpen_ && params.empty();
        const int spostamento = guard && !insieme ? (savepointOpen_ ? 2 : 1) : 0;
        if (spostamento > 0 && params.empty())
            simple(savepointDa(spostamento > 1));
        ResultSet rs;
        bool kept = false;
        PGresult* error = run(sql, params, &rs, &kept, insieme ? kSpostaSavepointPrima : nullptr,
                              params.empty() ? 0 : spostamento, attempt == 0 && !accanto.empty() ? &accanto : nullptr);
        if (guard)
            savepointOpen_ = true;
        if (!error) {
            if (changesSchema(sql)) {
                // A pass that creates hundreds of tables keeps its prepared
                // statements and the column types it read.
                if (!onlyCreates(sql)) {
                    tableTypes_.clear();
                    forgetPrepared();
                }
                schemaChanged();
                schemaInTransaction_ = schemaInTransaction_ || inTransaction();
            }
            return rs;
        }
        if (guard && PQstatus(conn_) == CONNECTION_OK) {
            PGresult* r = PQexec(conn_, kTornaAlSavepoint);
            PQclear(r);
        }
        // A kept statement whose table changed its columns since (another
        // session altered it) is prepared again, once, where the failure
        // has not spoilt the transaction.
        const bool stale = kept && qstrcmp(PQresultErrorField(error, PG_DIAG_SQLSTATE), "0A000") == 0;
        if (stale)
            prepared_.remove(sql);
        if (stale && attempt == 0 && (guard || !inTransaction())) {
            PQclear(error);
            continue;
        }
        fail(error, sql);
    }
}

void PgConnection::insertRows(const QString& table, const QStringList& columns, const std::vector<Row>& rows, size_t& done)
{
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("Connessione al server persa"), QStringLiteral("08003"));
    if (done >= rows.size())
        return;
    attendiCarico();
    carico_ = {};
    inviaCopia(table, columns, rows, done);
    attendiCarico();
    if (std::exception_ptr e = std::exchange(carico_.errore, nullptr))
        std::rethrow_exception(e);
    done = rows.size();
}

void PgConnection::iniziaInserimento(const QString& table, const QStringList& columns, const std::vector<Row>& rows)
{
    attendiCarico();
    carico_ = {};
    if (rows.empty())
        return;
    try {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
            throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("Connessione al server persa"), QStringLiteral("08003"));
        inviaCopia(table, columns, rows, 0);
    } catch (...) {
        carico_.errore = std::current_exception();
    }
}

void PgConnection::concludiInserimento(size_t& done)
{
    attendiCarico();
    if (std::exception_ptr e = std::exchange(carico_.errore, nullptr))
        std::rethrow_exception(e);
    done = carico_.attese;
    carico_ = {};
}

void PgConnection::inviaCopia(const QString& table, const QStringList& columns, const std::vector<Row>& rows, size_t da)
{
    const QString sql = QStringLiteral("copy %1 (%2) from stdin").arg(table, columns.join(QStringLiteral(", ")));
    monitor(sql);
    const bool guard = savepoints_ && inTransaction();
    if (guard) {
        simple(savepointDa(savepointOpen_));
        savepointOpen_ = true;
    }
    auto fallita = [&](PGresult* error) {
        if (guard && PQstatus(conn_) == CONNECTION_OK)
            PQclear(PQexec(conn_, kTornaAlSavepoint));
        fail(error, sql);
    };
    PGresult* r = PQexec(conn_, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_COPY_IN)
        fallita(r);
    PQclear(r);
    // The rows in the text form of the copy: each value as a parameter would
    // carry it (cut at a NUL, where a parameter's text ends), with backslash,
    // tab and line ends escaped; \N for a null.
    QByteArray dati;
    const qsizetype blocco = 256 * 1024;
    dati.reserve(blocco + 4096);
    // One escaped character: its letter after the backslash; 0 for one copied as it is.
    auto escape = [](char16_t c) -> char {
        switch (c) {
        case u'\\': return '\\';
        case u'\t': return 't';
        case u'\n': return 'n';
        case u'\r': return 'r';
        default: return 0;
        }
    };
    // Single-byte characters (ASCII letters of a text, or the bytes of a
    // parameter's text) written straight into the buffer, escaped, up to a
    // NUL: no append per character (a definition file is tens of kilobytes).
    auto scrivi = [&](auto p, const auto e) {
        const qsizetype prima = dati.size();
        dati.resize(prima + 2 * (e - p));
        char* o = dati.data() + prima;
        for (; p < e && *p != 0; ++p) {
            const auto c = static_cast<char16_t>(static_cast<std::make_unsigned_t<std::remove_cvref_t<decltype(*p)>>>(*p));
            if (const char x = escape(c)) {
                *o++ = '\\';
                *o++ = x;
            } else {
                *o++ = char(c);
            }
        }
        dati.resize(o - dati.constData());
    };
    // A text all of ASCII goes straight in (thousands of rows at a first start).
    auto testoAscii = [&](QStringView t) {
        const char16_t* p = t.utf16();
        const char16_t* const e = p + t.size();
        for (const char16_t* q = p; q < e; ++q)
            if (*q >= 0x80)
                return false;
        scrivi(p, e);
        return true;
    };
    bool inviati = true;
    for (size_t i = da; i < rows.size(); ++i) {
        const Row& riga = rows[i];
        for (size_t c = 0; c < riga.size(); ++c) {
            if (c > 0)
                dati += '\t';
            const QVariant& v = riga[c];
            if (!v.isValid() || v.isNull()) {
                dati += "\\N";
                continue;
            }
            if (v.typeId() == QMetaType::QString && testoAscii(*static_cast<const QString*>(v.constData())))
                continue;
            // a date's text (yyyy-MM-dd) is ASCII too
            if (v.typeId() == QMetaType::QDate && testoAscii(testoSqlValore(v)))
                continue;
            // Any other value as its parameter's bytes.
            const QByteArray t = paramText(v);
            scrivi(t.constData(), t.constData() + t.size());
        }
        dati += '\n';
        if (dati.size() >= blocco) {
            inviati = PQputCopyData(conn_, dati.constData(), int(dati.size())) == 1;
            dati.clear();
            if (!inviati)
                break;
        }
    }
    if (inviati && !dati.isEmpty())
        inviati = PQputCopyData(conn_, dati.constData(), int(dati.size())) == 1;
    // A copy that could not be sent whole is ended with an error, so that
    // the server keeps none of it.
    if (PQputCopyEnd(conn_, inviati ? nullptr : "copia interrotta") != 1) {
        // The results still pending are read first, so that the rollback of
        // the failure does not meet a connection still inside the copy.
        while (PGresult* res = PQgetResult(conn_))
            PQclear(res);
        fallita(nullptr);
    }
    carico_.inCorso = true;
    carico_.inviato = inviati;
    carico_.guard = guard;
    carico_.sql = sql;
    carico_.attese = rows.size() - da;
}

void PgConnection::attendiCarico()
{
    if (!carico_.inCorso)
        return;
    carico_.inCorso = false;
    PGresult* error = nullptr;
    // The rows the server says it copied: a row a trigger passed over is not counted.
    size_t copiate = 0;
    while (PGresult* res = PQgetResult(conn_)) {
        if (!error && PQresultStatus(res) != PGRES_COMMAND_OK) {
            error = res;
            continue;
        }
        if (!error)
            copiate += size_t(std::strtoull(PQcmdTuples(res), nullptr, 10));
        PQclear(res);
    }
    carico_.copiate = copiate;
    try {
        if (error || !carico_.inviato || copiate != carico_.attese) {
            if (carico_.guard && PQstatus(conn_) == CONNECTION_OK)
                PQclear(PQexec(conn_, kTornaAlSavepoint));
            if (error || !carico_.inviato)
                fail(error, carico_.sql);
            throw DbError(DbErrorKind::Generic, caricoIncompleto(copiate, carico_.attese));
        }
    } catch (...) {
        carico_.errore = std::current_exception();
    }
}

std::vector<ResultSet> PgConnection::execBatch(const QString& sql)
{
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("Connessione al server persa"), QStringLiteral("08003"));
    attendiCarico();
    monitor(sql);
    if (!PQsendQuery(conn_, sql.toUtf8().constData()))
        fail(nullptr, sql);
    std::vector<PGresult*> results;
    while (PGresult* r = PQgetResult(conn_))
        results.push_back(r);
    std::vector<ResultSet> out;
    PGresult* error = nullptr;
    for (PGresult* r : results) {
        const auto st = PQresultStatus(r);
        if (error || (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK)) {
            if (!error)
                error = r;
            else
                PQclear(r);
            continue;
        }
        ResultSet rs;
        if (const char* n = PQcmdTuples(r); n && *n)
            rs.rowsAffected = QByteArray(n).toLongLong();
        if (st == PGRES_TUPLES_OK)
            readRows(r, rs);
        PQclear(r);
        out.push_back(std::move(rs));
    }
    if (changesSchema(sql)) {
        schemaChanged();
        schemaInTransaction_ = schemaInTransaction_ || inTransaction();
    }
    if (error)
        fail(error, sql);
    return out;
}

void PgConnection::inviaGruppi(const std::vector<QStringList>& gruppi)
{
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("Connessione al server persa"), QStringLiteral("08003"));
    if (PQenterPipelineMode(conn_) != 1)
        fail(nullptr, QString());
    for (const QStringList& g : gruppi) {
        for (const QString& sql : g) {
            monitor(sql);
            if (!PQsendQueryParams(conn_, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
                fail(nullptr, sql);
        }
        if (PQpipelineSync(conn_) != 1)
            fail(nullptr, QString());
    }
}

bool PgConnection::esitoGruppo()
{
    bool ok = true;
    int vuoti = 0;
    for (;;) {
        PGresult* r = PQgetResult(conn_);
        if (!r) {
            // one between the statements' results; more in a row: nothing comes
            if (++vuoti > 1 && PQstatus(conn_) != CONNECTION_OK)
                throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("Connessione al server persa"),
                              QStringLiteral("08003"));
            if (vuoti > 2)
                throw DbError(DbErrorKind::Generic, QStringLiteral("Nessun esito dal server"));
            continue;
        }
        vuoti = 0;
        const auto st = PQresultStatus(r);
        PQclear(r);
        if (st == PGRES_PIPELINE_SYNC) {
            schemaChanged();
            return ok;
        }
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
            ok = false;
    }
}

QString PgConnection::literal(const QString& value) const
{
    // A NUL cannot travel in a statement's text: it would end it there.
    QByteArray v = value.toUtf8();
    v.replace('\0', QByteArray());
    char* quoted = conn_ ? PQescapeLiteral(conn_, v.constData(), size_t(v.size())) : nullptr;
    if (!quoted)
        throw DbError(DbErrorKind::InvalidValue, QStringLiteral("Valore non valido: %1").arg(value));
    const QString out = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return out;
}

void PgConnection::forgetPrepared()
{
    attendiCarico();
    if (prepared_.size() == 0)
        return;
    prepared_.forget();
    if (PQtransactionStatus(conn_) != PQTRANS_INERROR)
        PQclear(PQexec(conn_, "DEALLOCATE ALL"));
}

void PgConnection::begin()
{
    registra(QStringLiteral("BEGIN"));
    simple("BEGIN");
    savepointOpen_ = false;
}

void PgConnection::endTransaction()
{
    savepointOpen_ = false;
    // What other sessions read of the structure changes only now.
    if (schemaInTransaction_)
        schemaChanged();
    schemaInTransaction_ = false;
}

void PgConnection::commit()
{
    attendiCarico();
    endTransaction();
    registra(QStringLiteral("COMMIT"));
    PGresult* r = PQexec(conn_, "COMMIT");
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK)
        fail(r, QStringLiteral("COMMIT"));
    // COMMIT of a transaction in error answers ROLLBACK: the work is gone.
    const bool rolledBack = qstrcmp(PQcmdStatus(r), "ROLLBACK") == 0;
    PQclear(r);
    if (rolledBack)
        throw DbError(DbErrorKind::Generic, QStringLiteral("La transazione è stata annullata dal server"));
}

void PgConnection::rollback()
{
    endTransaction();
    if (conn_ && PQstatus(conn_) == CONNECTION_OK && inTransaction()) {
        registra(QStringLiteral("ROLLBACK"));
        simple("ROLLBACK");
    }
}

bool PgConnection::inTransaction() const
{
    if (!conn_)
        return false;
    const auto s = PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void PgConnection::setLockTimeout(int ms)
{
    lockTimeoutMs_ = ms;
    if (isOpen())
        simple(QStringLiteral("SET lock_timeout = %1").arg(ms).toUtf8().constData());
}

QString PgConnection::serverVersion() const
{
    if (!conn_)
        return QString();
    const int v = PQserverVersion(conn_);
    return QStringLiteral("%1.%2").arg(v / 10000).arg(v % 10000);
}

QString PgConnection::clientVersion() const
{
    const int v = PQlibVersion();
    return QStringLiteral("%1.%2").arg(v / 10000).arg(v % 10000);
}

QString PgConnection::currentDatabase() const
{
    return conn_ ? QString::fromUtf8(PQdb(conn_)) : QString();
}

int PgConnection::sessionId() const
{
    return conn_ ? PQbackendPID(conn_) : 0;
}

bool PgConnection::reconnect()
{
    if (!conn_)
        return false;
    carico_ = {};
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
        return false;
    try {
        setupSession();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace qrv
