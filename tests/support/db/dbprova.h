#pragma once
// A database of its own for one test or benchmark, on either engine: an
// SQLite file in a temporary data folder, or a database created on the
// PostgreSQL test server named by QRV_TEST_PG (a libpq connection string) and
// dropped at the end. Header-only and free of GoogleTest, so that the
// benchmarks, which link no test support, build their databases the same way
// as the tests (tests/support/db/testdb.h adds the suites' part).

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>
#include <libpq-fe.h>
#include <memory>

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/unidb.h"

namespace qrvtest {

using qrv::DbEngine;

// Server parameters of an engine for tests; false (with a reason) when the
// engine is not available here.
inline bool serverParams(DbEngine engine, const QString& dataFolder, TServerParams* out, QString* why)
{
    TServerParams p;
    p.Engine = engine;
    if (engine == DbEngine::SQLite) {
        p.Server = dataFolder;
        *out = p;
        return true;
    }
    const QByteArray conninfo = qgetenv("QRV_TEST_PG");
    if (conninfo.isEmpty()) {
        *why = QStringLiteral("QRV_TEST_PG is not set");
        return false;
    }
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.constData(), &err);
    if (!opts) {
        *why = QStringLiteral("QRV_TEST_PG is not a connection string: ") + QString::fromUtf8(err ? err : "");
        PQfreemem(err);
        return false;
    }
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString v = QString::fromUtf8(o->val);
        if (qstrcmp(o->keyword, "host") == 0)
            p.Server = v;
        else if (qstrcmp(o->keyword, "port") == 0)
            p.Port = v.toInt();
        else if (qstrcmp(o->keyword, "user") == 0)
            p.Utente = v;
        else if (qstrcmp(o->keyword, "password") == 0)
            p.Password = v;
    }
    PQconninfoFree(opts);
    *out = p;
    return true;
}

// Why the engine's tests cannot run here; empty when they can.
inline QString engineMissing(DbEngine engine)
{
    if (engine == DbEngine::PostgreSQL && qgetenv("QRV_TEST_PG").isEmpty())
        return QStringLiteral("QRV_TEST_PG is not set");
    return QString();
}

// A database of one engine, created and dropped around one test. At the end
// the locks are released and the process's database object is cleared when
// it is this one.
class TestDatabase {
public:
    // How long a statement waits for a lock another session holds: briefly,
    // as the tests want it, or as long as the program does.
    enum class Waits { Short, Program };

    // With `modello`, the database starts as a copy of that one: the file
    // of an SQLite database, or a database on the server.
    explicit TestDatabase(DbEngine engine, Waits waits = Waits::Short, const QString& modello = QString())
        : engine_(engine)
    {
        if (!serverParams(engine, dir_.path(), &params_, &why_))
            return;
        db_ = std::make_unique<TUniDB>();
        if (waits == Waits::Short) {
            db_->SetLockTimeout(500);
            db_->SetRetryInterval(50);
        }
        if (!db_->ConnettiServer(params_)) {
            why_ = QStringLiteral("cannot connect to the server");
            return;
        }
        name_ = QStringLiteral("qrv_t_%1").arg(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 0, 16);
        if (engine == DbEngine::PostgreSQL && !creaSulServer(modello)) {
            why_ = QStringLiteral("cannot create the test database");
            return;
        }
        if (engine == DbEngine::SQLite && !modello.isEmpty() &&
            !QFile::copy(modello, TUniDB::FileDatabase(dir_.path(), name_))) {
            why_ = QStringLiteral("cannot copy the database ") + modello;
            return;
        }
        if (!db_->CreaDatabase(name_) || !db_->ConnettiDatabase(name_)) {
            why_ = QStringLiteral("cannot create the test database");
            return;
        }
        ok_ = true;
    }
    ~TestDatabase()
    {
        if (!db_)
            return;
        DoneLocks();
        if (GetUniDB() == db_.get())
            SetUniDB(nullptr);
        db_->DisconnettiServer();
        if (engine_ == DbEngine::PostgreSQL && ok_)
            dropSulServer();
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool ok() const { return ok_; }
    const QString& why() const { return why_; }
    TUniDB* db() const { return db_.get(); }
    const QString& name() const { return name_; }
    const TServerParams& params() const { return params_; }
    QString dataFolder() const { return dir_.path(); }

private:
    // The drop is sent and not waited for: the server carries it out whole
    // after the session has gone (a drop of a database commits before its
    // answer is sent, and nothing of it waits on the client), while the test
    // ends. The test server's own connection string names its maintenance
    // database.
    void dropSulServer()
    {
        PGconn* c = PQconnectdb(qgetenv("QRV_TEST_PG").constData());
        if (PQstatus(c) == CONNECTION_OK)
            PQsendQuery(c, QStringLiteral("drop database if exists \"%1\" with (force)").arg(name_).toUtf8().constData());
        PQfinish(c);
    }

    // A test's database on the server is a copy of the files of `copiaDi`
    // or of an empty one, the test cluster's template with the text type
    // the program installs (tools/pg.sh), or else the server's own empty
    // template: a
    // new session copies them in a fraction of the time it takes to log
    // every page of the copy, which the server does by default. The program
    // makes its own databases as it always does; CreaDatabase then finds
    // this one made.
    bool creaSulServer(const QString& copiaDi)
    {
        try {
            qrv::DbConnection& c = db_->connection();
            QString modello = copiaDi;
            if (modello.isEmpty())
                modello = c.exec(QStringLiteral("select 1 from pg_database where datname = 'qrv_modello' and datistemplate"))
                                  .rows.empty()
                              ? QStringLiteral("template0")
                              : QStringLiteral("qrv_modello");
            c.exec(QStringLiteral("create database \"%1\" encoding 'UTF8' template \"%2\" strategy = file_copy")
                       .arg(name_, modello));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    DbEngine engine_;
    QTemporaryDir dir_;
    std::unique_ptr<TUniDB> db_;
    TServerParams params_;
    QString name_;
    bool ok_ = false;
    QString why_;
};

} // namespace qrvtest
