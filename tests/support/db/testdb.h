#pragma once
// A database of its own for one test, on either engine: an SQLite file in a
// temporary data folder, or a database created on the PostgreSQL test server
// named by QRV_TEST_PG (a libpq connection string) and dropped at the end.
// Every layer whose tests reach the database builds its fixture on this.

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

#include "database/unidb.h"

namespace qrv {
// An engine prints by name: gtest shows it after each parametrised test
// ("GetParam() = SQLite"), in the names CTest lists and in failure messages.
// Every unit that instantiates an engine suite sees it through this header.
void PrintTo(DbEngine engine, std::ostream* os);
} // namespace qrv

namespace qrvtest {

using qrv::DbEngine;

// "SQLite" or "PostgreSQL": the suffix of every test of an engine suite.
std::string engineLabel(const ::testing::TestParamInfo<DbEngine>& info);

// Server parameters of an engine for tests; false (with a reason) when the
// engine is not available here.
bool serverParams(DbEngine engine, const QString& dataFolder, TServerParams* out, QString* why);

// Why the engine's tests cannot run here; empty when they can.
QString engineMissing(DbEngine engine);
// The run requires every engine (QRV_REQUIRE_PG=1, as in CI): a missing
// server fails the test instead of skipping it.
bool engineRequired();

// A database of one engine, created and dropped around one test. At the end
// the locks are released and the process's database object is cleared when
// it is this one.
class TestDatabase {
public:
    explicit TestDatabase(DbEngine engine);
    ~TestDatabase();
    bool ok() const { return ok_; }
    const QString& why() const { return why_; }
    TUniDB* db() const { return db_.get(); }
    const QString& name() const { return name_; }
    const TServerParams& params() const { return params_; }
    QString dataFolder() const { return dir_.path(); }

private:
    DbEngine engine_;
    QTemporaryDir dir_;
    std::unique_ptr<TUniDB> db_;
    TServerParams params_;
    QString name_;
    bool ok_ = false;
    QString why_;
};

// The one value of a query on the process's database ("<query failed>" when
// it fails, null when it gives no row).
QVariant scalarOf(const QString& sql);

} // namespace qrvtest

// In a SetUp: skips the test when its engine is not available here, or fails
// it when the run requires every engine.
#define QRV_REQUIRE_ENGINE(engine)                                                        \
    do {                                                                                  \
        const QString qrvWhy_ = qrvtest::engineMissing(engine);                           \
        if (!qrvWhy_.isEmpty()) {                                                         \
            if (qrvtest::engineRequired())                                                \
                FAIL() << "QRV_REQUIRE_PG=1 but " << qrvWhy_.toStdString();               \
            GTEST_SKIP() << qrvWhy_.toStdString();                                        \
        }                                                                                 \
    } while (0)

// The suite's tests once per engine, named by engine.
#define QRV_DB_SUITE(Suite)                                                                                    \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(qrv::DbEngine::SQLite, qrv::DbEngine::PostgreSQL), \
                             qrvtest::engineLabel)
