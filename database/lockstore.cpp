#include "database/lockstore.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <unistd.h>

#include "database/pgconnection.h"
#include "database/sqliteconnection.h"
#include "database/unidb.h"

namespace qrv {

namespace {

// Advisory locks of the program are (kNamespace, n): n = 0 serialises the
// changes of the lock list, n > 0 is the life of session n.
constexpr int kNamespace = 1364350464;

QString statStartTime(const QString& path, QChar* state = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QString line = QString::fromLatin1(f.readAll());
    const int close = int(line.lastIndexOf(')'));
    if (close < 0)
        return QString();
    const QStringList parts = line.mid(close + 2).split(' ');
    // after the command: state is field 3, start time field 22
    if (parts.size() < 20)
        return QString();
    if (state)
        *state = parts[0].isEmpty() ? QChar() : parts[0].at(0);
    return parts[19];
}

TLockRiga rigaDa(const Row& r)
{
    TLockRiga x;
    x.Tipo = r[0].toString();
    x.Nome = r[1].toString();
    x.Shared = r[2].toBool() || r[2].toInt() != 0;
    x.Sessione = r[3].toLongLong();
    x.NomeUtente = r[4].toString();
    x.Computer = r[5].toString();
    x.Sigla = r[6].toString();
    x.Applicazione = r[7].toString();
    x.Anno = r[8].toString();
    x.Info = r[9].toString();
    return x;
}

const char* const kSelect = "select kind, name, shared, session_id, username, computer, sigla, applicazione, anno, info ";

// ---------------------------------------------------------------- SQLite

class SqliteLockStore : public LockStore {
public:
    explicit SqliteLockStore(const QString& file)
    {
        ConnectParams p;
        p.engine = DbEngine::SQLite;
        p.file = file;
        p.create = true;
        conn_ = std::make_unique<SqliteConnection>(p);
        conn_->setCanaleRegistrazione(DbConnection::kCanaleBlocchi);
    }

    void open(const TLockIdentita& id) override
    {
        identita_ = id;
        me_ = ProcessIdentity::current();
        conn_->setLockTimeout(5000);
        conn_->exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            conn_->exec(QStringLiteral(
                "create table if not exists lock_sessions (id integer primary key autoincrement, host text, pid integer, "
                "started text, boot_id text, username text, computer text, sigla text, since text default current_timestamp);"
                "create table if not exists locks (session_id integer not null, kind text not null, name text not null, "
                "shared integer not null default 0, username text, computer text, sigla text, applicazione text, anno text, "
                "info text, primary key (session_id, kind, name, shared));"
                "create index if not exists locks_name on locks (name);"));
            conn_->exec(QStringLiteral("insert into lock_sessions (host, pid, started, boot_id, username, computer, sigla) "
                                       "values (?, ?, ?, ?, ?, ?, ?)"),
                        {me_.host, me_.pid, me_.startTime, me_.bootId, id.NomeUtente, id.Computer, id.Sigla});
            session_ = conn_->exec(QStringLiteral("select last_insert_rowid()")).rows[0][0].toLongLong();
            conn_->exec(QStringLiteral("COMMIT"));
        } catch (...) {
            conn_->rollback();
            throw;
        }
    }

    qint64 session() const override { return session_; }

    bool begin(int attempts) override
    {
        conn_->setLockTimeout(0);
        for (int i = 0; i < attempts; ++i) {
            try {
                conn_->exec(QStringLiteral("BEGIN IMMEDIATE"));
                return true;
            } catch (const DbError& e) {
                if (!e.isLockTimeout())
                    throw;
            }
            if (i + 1 < attempts)
                QThread::msleep(50);
        }
        return false;
    }

    void commit() override { conn_->exec(QStringLiteral("COMMIT")); }
    void rollback() override { conn_->rollback(); }

    void purgeDead() override
    {
        ResultSet rs = conn_->exec(QStringLiteral("select id, host, pid, started, boot_id from lock_sessions where id <> ?"),
                                   {session_});
        for (const Row& r : rs.rows) {
            ProcessIdentity p;
            p.host = r[1].toString();
            p.pid = r[2].toLongLong();
            p.startTime = r[3].toString();
            p.bootId = r[4].toString();
            if (p.alive())
                continue;
            conn_->exec(QStringLiteral("delete from locks where session_id = ?"), {r[0]});
            conn_->exec(QStringLiteral("delete from lock_sessions where id = ?"), {r[0]});
        }
    }

    std::vector<TLockRiga> read() override
    {
        std::vector<TLockRiga> out;
        for (const Row& r : conn_->exec(QString::fromLatin1(kSelect) + QStringLiteral("from locks order by rowid")).rows)
            out.push_back(rigaDa(r));
        return out;
    }

    std::vector<TLockRiga> readFor(const QString& name) override
    {
        if (name.isEmpty())
            return read();
        std::vector<TLockRiga> out;
        for (const Row& r : conn_->exec(QString::fromLatin1(kSelect) +
                                            QStringLiteral("from locks where name = ? or kind = 'FULL' order by rowid"),
                                        {name})
                                .rows)
            out.push_back(rigaDa(r));
        return out;
    }

    // A lock taken when nothing stands on its name: the look and the row in
    // one statement, which SQLite runs as a transaction of its own holding
    // the file's write lock from the look to the row (waited for up to
    // `timeout` ms), so no other process can list a lock in between. A save
    // takes its table's lock this way with one write of the list's file
    // instead of a transaction of four statements.
    int takeIfFree(const TLockRiga& x, const QString& name, int timeout) override
    {
        conn_->setLockTimeout(qMax(timeout, 1));
        try {
            const ResultSet rs = conn_->exec(
                name.isEmpty()
                    ? QStringLiteral("insert or replace into locks (session_id, kind, name, shared, username, computer, "
                                     "sigla, applicazione, anno, info) select ?, ?, ?, ?, ?, ?, ?, ?, ?, ? "
                                     "where not exists (select 1 from locks)")
                    : QStringLiteral("insert or replace into locks (session_id, kind, name, shared, username, computer, "
                                     "sigla, applicazione, anno, info) select ?, ?, ?, ?, ?, ?, ?, ?, ?, ? "
                                     "where not exists (select 1 from locks where name = ? or kind = 'FULL')"),
                name.isEmpty() ? std::vector<QVariant>{session_, x.Tipo, x.Nome, x.Shared ? 1 : 0, x.NomeUtente, x.Computer,
                                                       x.Sigla, x.Applicazione, x.Anno, x.Info}
                               : std::vector<QVariant>{session_, x.Tipo, x.Nome, x.Shared ? 1 : 0, x.NomeUtente, x.Computer,
                                                       x.Sigla, x.Applicazione, x.Anno, x.Info, name});
            return rs.rowsAffected == 1 ? 1 : 0;
        } catch (const DbError& e) {
            if (e.isLockTimeout())
                return -1;
            throw;
        }
    }

    void insert(const TLockRiga& x) override
    {
        conn_->exec(QStringLiteral("insert or replace into locks (session_id, kind, name, shared, username, computer, sigla, "
                                   "applicazione, anno, info) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {session_, x.Tipo, x.Nome, x.Shared ? 1 : 0, x.NomeUtente, x.Computer, x.Sigla, x.Applicazione, x.Anno, x.Info});
    }

    void remove(const QString& tipo, const QString& nome, bool shared) override
    {
        conn_->exec(QStringLiteral("delete from locks where session_id = ? and kind = ? and name = ? and shared = ?"),
                    {session_, tipo, nome, shared ? 1 : 0});
    }

    void removeAllOwn() override { conn_->exec(QStringLiteral("delete from locks where session_id = ?"), {session_}); }

    bool release(const QString& tipo, const QString& nome, bool shared, int timeout) override
    {
        conn_->setLockTimeout(qMax(timeout, 1));
        try {
            remove(tipo, nome, shared);
            return true;
        } catch (const DbError& e) {
            if (e.isLockTimeout())
                return false;
            throw;
        }
    }

    // All in one transaction: one write of the list's file for all of them.
    int releaseMany(const std::vector<Rilascio>& rilasci, int timeout) override
    {
        if (rilasci.size() < 2)
            return LockStore::releaseMany(rilasci, timeout);
        conn_->setLockTimeout(qMax(timeout, 1));
        try {
            conn_->exec(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const DbError& e) {
            if (e.isLockTimeout())
                return 0;
            throw;
        }
        try {
            for (const Rilascio& r : rilasci)
                remove(r.tipo, r.nome, r.shared);
            conn_->exec(QStringLiteral("COMMIT"));
            return int(rilasci.size());
        } catch (...) {
            conn_->rollback();
            throw;
        }
    }

    int liveSessions() override
    {
        conn_->setLockTimeout(3000);
        conn_->exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            purgeDead();
            const int n = conn_->exec(QStringLiteral("select count(*) from lock_sessions")).rows[0][0].toInt();
            conn_->exec(QStringLiteral("COMMIT"));
            return n;
        } catch (...) {
            conn_->rollback();
            throw;
        }
    }

    void close() override
    {
        try {
            conn_->setLockTimeout(3000);
            conn_->exec(QStringLiteral("delete from locks where session_id = ?"), {session_});
            conn_->exec(QStringLiteral("delete from lock_sessions where id = ?"), {session_});
        } catch (...) {
        }
    }

private:
    std::unique_ptr<SqliteConnection> conn_;
    TLockIdentita identita_;
    ProcessIdentity me_;
    qint64 session_ = 0;
};

// ---------------------------------------------------------------- PostgreSQL

class PgLockStore : public LockStore {
public:
    PgLockStore(const ConnectParams& p, std::unique_ptr<PgConnection> made)
    {
        conn_ = made ? std::move(made) : std::make_unique<PgConnection>(p);
        conn_->setCanaleRegistrazione(DbConnection::kCanaleBlocchi);
        conn_->setStatementSavepoints(false);
        conn_->setLockTimeout(0);
        // A workstation that vanishes without closing its connection is
        // noticed by the server in a few seconds, and its session ends.
        conn_->setKeepalives(2, 1, 3);
        // The lock rows live and die with the sessions of this server: after
        // a crash of the server every session is dead and so is every row.
        // Their tables are unlogged (emptied by the server after a crash) and
        // their commits need not wait for the disk.
        conn_->exec(QStringLiteral("SET synchronous_commit = off"));
    }

    void open(const TLockIdentita& id) override
    {
        // The list is made (or brought up to this version) once; afterwards a
        // start only checks the version mark on the take function.
        const QString sql = sqlVersione();
        std::optional<ResultSet> letta = conn_->takeAhead(sql);
        const ResultSet versione = letta ? std::move(*letta) : conn_->exec(sql);
        if (versione.rows.empty() || versione.rows[0][0].toString() != QLatin1String(kVersione))
            crea();
        // The session's life lock, then its row: a session row is never seen without its lock.
        session_ = conn_->exec(QStringLiteral("select s.n, pg_advisory_lock(%1, s.n) from "
                                              "(select nextval('qrv_locks.lock_session_seq')::integer as n) s")
                                   .arg(kNamespace))
                       .rows[0][0]
                       .toLongLong();
        const ProcessIdentity me = ProcessIdentity::current();
        conn_->exec(QStringLiteral("insert into qrv_locks.lock_sessions (id, host, pid, backend, username, computer, sigla) "
                                   "values ($1, $2, $3, pg_backend_pid(), $4, $5, $6)"),
                    {session_, me.host, me.pid, id.NomeUtente, id.Computer, id.Sigla});
    }

    // The version mark of the list, read by a session prepared ahead as soon
    // as it is open.
    static QString sqlVersione()
    {
        return QStringLiteral("select obj_description(to_regprocedure('%1'), 'pg_proc')").arg(QLatin1String(kTakeIfFree));
    }

    // A server compiles the take function the first time a session calls
    // it, which made the start's first lock wait: a session prepared ahead
    // calls it once in a transaction it rolls back (the row it adds goes with
    // it; the semaphore is waited for a second at most).
    static QString sqlRiscaldamento()
    {
        return QStringLiteral("begin; select qrv_locks.take_if_free(1000, 0, 'AVVIO', 'qrv-avvio', false, '', '', '', '', "
                              "'', '', 'qrv-avvio'); rollback");
    }

    // The list's structure, made in a transaction under the semaphore.
    static QString sqlStruttura()
    {
        return QStringLiteral(
                "create schema if not exists qrv_locks;"
                "create sequence if not exists qrv_locks.lock_session_seq as integer cycle;"
                "create unlogged table if not exists qrv_locks.lock_sessions (id integer primary key, host text, pid integer, "
                "backend integer, username text, computer text, sigla text, since timestamp default localtimestamp);"
                "create unlogged table if not exists qrv_locks.locks (seq bigserial, session_id integer not null, kind text not null, "
                "name text not null, shared boolean not null default false, username text, computer text, sigla text, "
                "applicazione text, anno text, info text, primary key (session_id, kind, name, shared));"
                "create index if not exists locks_name on qrv_locks.locks (name);"
                // Lists made before they were unlogged become so once.
                "do $$ begin "
                "if (select relpersistence from pg_class where oid = 'qrv_locks.locks'::regclass) = 'p' then "
                "alter table qrv_locks.locks set unlogged; end if; "
                "if (select relpersistence from pg_class where oid = 'qrv_locks.lock_sessions'::regclass) = 'p' then "
                "alter table qrv_locks.lock_sessions set unlogged; end if; end $$;"
                // A lock taken when nothing stands on its name: the wait for
                // the semaphore, the look and the row in one call, planned once
                // per session. Each statement of the function has a snapshot of
                // its own, so the look sees every lock committed before the
                // semaphore was obtained.
                "create or replace function qrv_locks.take_if_free(p_timeout integer, p_session integer, p_kind text, "
                "p_name text, p_shared boolean, p_username text, p_computer text, p_sigla text, p_applicazione text, "
                "p_anno text, p_info text, p_in_way text) returns boolean language plpgsql as $f$ begin "
                "perform set_config('lock_timeout', p_timeout::text, true); "
                "perform pg_advisory_xact_lock(%1, 0); "
                "perform set_config('lock_timeout', '0', true); "
                "if p_in_way is null then perform 1 from qrv_locks.locks limit 1; "
                "else perform 1 from qrv_locks.locks where name = p_in_way or kind = 'FULL' limit 1; end if; "
                "if found then return false; end if; "
                "insert into qrv_locks.locks (session_id, kind, name, shared, username, computer, sigla, applicazione, "
                "anno, info) values (p_session, p_kind, p_name, p_shared, p_username, p_computer, p_sigla, p_applicazione, "
                "p_anno, p_info) on conflict (session_id, kind, name, shared) do update set info = excluded.info; "
                "return true; end $f$;"
                "comment on function %2 is '%3'")
                            .arg(kNamespace)
                            .arg(QLatin1String(kTakeIfFree), QLatin1String(kVersione));
    }

    // The list of a database the start has just created, made as soon as
    // the session made ahead is open, while the start connects to the
    // database; open() then finds it at this version.
    static QString sqlCreazione()
    {
        return QStringLiteral("SET synchronous_commit = off; begin; select pg_advisory_xact_lock(%1, 0); ").arg(kNamespace) +
               sqlStruttura() + QStringLiteral("; commit");
    }

    void crea()
    {
        conn_->begin();
        try {
            conn_->exec(QStringLiteral("select pg_advisory_xact_lock(%1, 0)").arg(kNamespace));
            conn_->exec(sqlStruttura());
            conn_->commit();
        } catch (...) {
            conn_->rollback();
            throw;
        }
    }

    qint64 session() const override { return session_; }

    bool begin(int attempts) override
    {
        for (int i = 0; i < attempts; ++i) {
            // the transaction and the first attempt at the semaphore in one round trip
            ResultSet rs = conn_->exec(i == 0 ? QStringLiteral("begin; select pg_try_advisory_xact_lock(%1, 0)").arg(kNamespace)
                                              : QStringLiteral("select pg_try_advisory_xact_lock(%1, 0)").arg(kNamespace));
            if (!rs.rows.empty() && rs.rows[0][0].toBool())
                return true;
            if (i + 1 < attempts)
                QThread::msleep(50);
        }
        conn_->rollback();
        return false;
    }

    void commit() override { conn_->commit(); }
    void rollback() override { conn_->rollback(); }

    void purgeDead() override
    {
        conn_->exec(QStringLiteral(
            "delete from qrv_locks.lock_sessions s where not exists (select 1 from pg_locks l where l.locktype = 'advisory' "
            "and l.granted and l.classid = %1 and l.objid::bigint = s.id and l.objsubid = 2 and l.database = "
            "(select oid from pg_database where datname = current_database()));"
            "delete from qrv_locks.locks k where not exists (select 1 from qrv_locks.lock_sessions s where s.id = k.session_id)")
                        .arg(kNamespace));
    }

    std::vector<TLockRiga> read() override
    {
        std::vector<TLockRiga> out;
        for (const Row& r : conn_->exec(QString::fromLatin1(kSelect) + QStringLiteral("from qrv_locks.locks order by seq")).rows)
            out.push_back(rigaDa(r));
        return out;
    }

    std::vector<TLockRiga> readFor(const QString& name) override
    {
        if (name.isEmpty())
            return read();
        std::vector<TLockRiga> out;
        for (const Row& r : conn_->exec(QString::fromLatin1(kSelect) + QStringLiteral("from qrv_locks.locks where name = $1 "
                                                                                      "or kind = 'FULL' order by seq"),
                                        {name})
                                .rows)
            out.push_back(rigaDa(r));
        return out;
    }

    // Begins the transaction, then tries the semaphore and runs the read in
    // one round trip, up to `attempts` times; the rows read once it is held.
    bool semaforoELettura(int attempts, const QString& read, std::vector<TLockRiga>& rows)
    {
        const QString tryLock = QStringLiteral("select pg_try_advisory_xact_lock(%1, 0)").arg(kNamespace);
        for (int i = 0; i < attempts; ++i) {
            std::vector<ResultSet> rs;
            try {
                rs = conn_->execBatch((i == 0 ? QStringLiteral("begin; ") : QString()) + tryLock + QStringLiteral("; ") + read);
            } catch (...) {
                conn_->rollback();
                throw;
            }
            const ResultSet& got = rs[rs.size() - 2];
            if (!got.rows.empty() && got.rows[0][0].toBool()) {
                rows.clear();
                for (const Row& r : rs.back().rows)
                    rows.push_back(rigaDa(r));
                return true;
            }
            if (i + 1 < attempts)
                QThread::msleep(50);
        }
        conn_->rollback();
        return false;
    }

    // The transaction, the semaphore and the read in one round trip (each
    // statement of the text has a snapshot of its own, so the read sees every
    // change committed before the semaphore was obtained).
    bool beginAndRead(int attempts, const QString& name, std::vector<TLockRiga>& rows) override
    {
        const QString read = QString::fromLatin1(kSelect) + QStringLiteral("from qrv_locks.locks ") +
                             (name.isEmpty() ? QString()
                                             : QStringLiteral("where name = %1 or kind = 'FULL' ").arg(conn_->literal(name))) +
                             QStringLiteral("order by seq");
        return semaforoELettura(attempts, read, rows);
    }

    // The row and the commit in one round trip.
    void insertAndCommit(const TLockRiga& x) override
    {
        conn_->execBatch(QStringLiteral("insert into qrv_locks.locks (%1) values (%2) %3; commit")
                             .arg(QLatin1String(kColonne), valori(x), QLatin1String(kSeGiaPresente)));
        if (conn_->inTransaction())
            throw DbError(DbErrorKind::Generic, QStringLiteral("La transazione è stata annullata dal server"));
    }

    // The transaction, the semaphore and the read of every name in one round trip.
    bool beginAndReadMany(int attempts, const QStringList& names, std::vector<TLockRiga>& rows) override
    {
        if (names.isEmpty())
            return beginAndRead(attempts, QString(), rows);
        QStringList letterali;
        for (const QString& n : names)
            letterali << conn_->literal(n);
        const QString read = QString::fromLatin1(kSelect) + QStringLiteral("from qrv_locks.locks where name in (") +
                             letterali.join(QStringLiteral(", ")) + QStringLiteral(") or kind = 'FULL' order by seq");
        return semaforoELettura(attempts, read, rows);
    }

    // The rows and the commit in one round trip.
    void insertManyAndCommit(const std::vector<TLockRiga>& righe) override
    {
        if (righe.empty()) {
            commit();
            return;
        }
        QStringList valoriRighe;
        for (const TLockRiga& x : righe)
            valoriRighe << QLatin1Char('(') + valori(x) + QLatin1Char(')');
        conn_->execBatch(QStringLiteral("insert into qrv_locks.locks (%1) values %2 %3; commit")
                             .arg(QLatin1String(kColonne), valoriRighe.join(QStringLiteral(", ")), QLatin1String(kSeGiaPresente)));
        if (conn_->inTransaction())
            throw DbError(DbErrorKind::Generic, QStringLiteral("La transazione è stata annullata dal server"));
    }

    // One statement, committed on its own (see take_if_free).
    int takeIfFree(const TLockRiga& x, const QString& name, int timeout) override
    {
        try {
            const ResultSet rs = conn_->exec(
                QStringLiteral("select qrv_locks.take_if_free($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12)"),
                {qMax(timeout, 1), session_, x.Tipo, x.Nome, x.Shared, x.NomeUtente, x.Computer, x.Sigla, x.Applicazione,
                 x.Anno, x.Info, name.isEmpty() ? QVariant() : QVariant(name)});
            return !rs.rows.empty() && rs.rows[0][0].toBool() ? 1 : 0;
        } catch (const DbError& e) {
            if (e.isLockTimeout())
                return -1;
            throw;
        }
    }

    void insert(const TLockRiga& x) override
    {
        conn_->exec(QStringLiteral("insert into qrv_locks.locks (session_id, kind, name, shared, username, computer, sigla, "
                                   "applicazione, anno, info) values ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) "
                                   "on conflict (session_id, kind, name, shared) do update set info = excluded.info"),
                    {session_, x.Tipo, x.Nome, x.Shared, x.NomeUtente, x.Computer, x.Sigla, x.Applicazione, x.Anno, x.Info});
    }

    void remove(const QString& tipo, const QString& nome, bool shared) override
    {
        conn_->exec(QStringLiteral("delete from qrv_locks.locks where session_id = $1 and kind = $2 and name = $3 and shared = $4"),
                    {session_, tipo, nome, shared});
    }

    void removeAllOwn() override { conn_->exec(QStringLiteral("delete from qrv_locks.locks where session_id = $1"), {session_}); }

    bool release(const QString& tipo, const QString& nome, bool shared, int) override
    {
        remove(tipo, nome, shared);
        return true;
    }

    int liveSessions() override
    {
        purgeDead();
        return conn_->exec(QStringLiteral("select count(*) from qrv_locks.lock_sessions")).rows[0][0].toInt();
    }

    void close() override
    {
        try {
            conn_->exec(QStringLiteral("delete from qrv_locks.locks where session_id = $1"), {session_});
            conn_->exec(QStringLiteral("delete from qrv_locks.lock_sessions where id = $1"), {session_});
        } catch (...) {
        }
    }

private:
    static constexpr const char* kTakeIfFree =
        "qrv_locks.take_if_free(integer, integer, text, text, boolean, text, text, text, text, text, text, text)";
    // Changes with every change of the list's tables or functions.
    static constexpr const char* kVersione = "qrv-locks 2";
    static constexpr const char* kColonne =
        "session_id, kind, name, shared, username, computer, sigla, applicazione, anno, info";
    static constexpr const char* kSeGiaPresente = "on conflict (session_id, kind, name, shared) do update set info = excluded.info";

    // A lock's values as literals, in the order of kColonne.
    QString valori(const TLockRiga& x) const
    {
        QStringList v{QString::number(session_)};
        for (const QString* t : {&x.Tipo, &x.Nome})
            v << conn_->literal(*t);
        v << QLatin1String(x.Shared ? "true" : "false");
        for (const QString* t : {&x.NomeUtente, &x.Computer, &x.Sigla, &x.Applicazione, &x.Anno, &x.Info})
            v << conn_->literal(*t);
        return v.join(QStringLiteral(", "));
    }

    std::unique_ptr<PgConnection> conn_;
    qint64 session_ = 0;
};

} // namespace

bool LockStore::beginAndRead(int attempts, const QString& name, std::vector<TLockRiga>& rows)
{
    if (!begin(attempts))
        return false;
    rows = readFor(name);
    return true;
}

bool LockStore::beginAndReadMany(int attempts, const QStringList& names, std::vector<TLockRiga>& rows)
{
    if (!begin(attempts))
        return false;
    rows.clear();
    if (names.isEmpty()) {
        rows = read();
        return true;
    }
    // The exclusive locks once, however many names are read.
    for (const TLockRiga& r : readFor(names.front()))
        rows.push_back(r);
    for (qsizetype i = 1; i < names.size(); ++i)
        for (const TLockRiga& r : readFor(names[i]))
            if (r.Tipo != QLatin1String("FULL"))
                rows.push_back(r);
    return true;
}

void LockStore::insertManyAndCommit(const std::vector<TLockRiga>& righe)
{
    for (const TLockRiga& r : righe)
        insert(r);
    commit();
}

int LockStore::takeIfFree(const TLockRiga&, const QString&, int)
{
    return 0;
}

int LockStore::releaseMany(const std::vector<Rilascio>& rilasci, int timeout)
{
    int fatti = 0;
    for (const Rilascio& r : rilasci) {
        if (!release(r.tipo, r.nome, r.shared, timeout))
            break;
        ++fatti;
    }
    return fatti;
}

void LockStore::insertAndCommit(const TLockRiga& riga)
{
    insert(riga);
    commit();
}

ProcessIdentity ProcessIdentity::current()
{
    ProcessIdentity p;
    p.host = QSysInfo::machineHostName();
    p.pid = ::getpid();
    p.startTime = statStartTime(QStringLiteral("/proc/self/stat"));
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (boot.open(QIODevice::ReadOnly))
        p.bootId = QString::fromLatin1(boot.readAll()).trimmed();
    return p;
}

bool ProcessIdentity::alive() const
{
    static const ProcessIdentity me = current();
    if (host != me.host)
        return true;  // a process of another machine cannot be looked at from here
    if (bootId != me.bootId)
        return false;  // the machine was restarted since
    QChar state;
    const QString start = statStartTime(QStringLiteral("/proc/%1/stat").arg(pid), &state);
    if (start.isEmpty() || state == 'Z' || state == 'X')
        return false;
    return start == startTime;  // the same pid reused by another process is not it
}

namespace {

ConnectParams parametriServer(const TServerParams& sp, const QString& database)
{
    ConnectParams p = ParametriConnessione(sp, database);
    p.applicationName = QStringLiteral("qrv-locks");
    p.tipiColonne = false;  // its own tables, of the server's plain types
    return p;
}

} // namespace

void LockStore::prepare(TUniDB& db, const QString& database, bool databaseNuovo)
{
    // Only a server's lock store has a connection worth opening ahead.
    if (db.dialetto().DatabaseSuFile)
        return;
    prepare(db.ServerParams(), database, databaseNuovo);
}

void LockStore::prepare(const TServerParams& server, const QString& database, bool databaseNuovo)
{
    if (Dialetto(server.Engine).DatabaseSuFile)
        return;
    // The store's session is made beside the start's other sessions; its
    // open below takes it when it is ready.
    QStringList avanti{PgLockStore::sqlVersione(), PgLockStore::sqlRiscaldamento()};
    if (databaseNuovo)
        avanti.prepend(PgLockStore::sqlCreazione());
    DbConnection::prepare(parametriServer(server, database), avanti);
}

std::unique_ptr<LockStore> LockStore::create(TUniDB& db, const QString& database)
{
    const TServerParams& sp = db.ServerParams();
    if (db.dialetto().DatabaseSuFile) {
        const QFileInfo main(db.FileDatabase(database));
        const QString file = main.absolutePath() + QLatin1Char('/') + main.completeBaseName() + QStringLiteral("-locks.db");
        return std::make_unique<SqliteLockStore>(file);
    }
    const ConnectParams p = parametriServer(sp, database);
    std::unique_ptr<PgConnection> fatta;
    if (auto c = DbConnection::takePrepared(p); c && dynamic_cast<PgConnection*>(c.get()))
        fatta.reset(static_cast<PgConnection*>(c.release()));
    return std::make_unique<PgLockStore>(p, std::move(fatta));
}

} // namespace qrv
