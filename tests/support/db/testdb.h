#pragma once
// The database tests' suites: a database of its own per test on either engine
// (TestDatabase, tests/support/db/dbprova.h), instantiated once per engine
// and named by it. Every layer whose tests reach the database builds its
// fixture on this.

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

#include "database/unidb.h"
#include "tests/support/db/dbprova.h"

namespace qrv {
// An engine prints by name: gtest shows it after each parametrised test
// ("GetParam() = SQLite"), in the names CTest lists and in failure messages.
// Every unit that instantiates an engine suite sees it through this header.
void PrintTo(DbEngine engine, std::ostream* os);
} // namespace qrv

namespace qrvtest {

// "SQLite" or "PostgreSQL": the suffix of every test of an engine suite.
std::string engineLabel(const ::testing::TestParamInfo<DbEngine>& info);

// The run requires every engine (QRV_REQUIRE_PG=1, as in CI): a missing
// server fails the test instead of skipping it.
bool engineRequired();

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
