#pragma once
// The fixture every database test runs under, once per engine (the suite
// instantiated with QRV_DB_SUITE): a fresh database (TestDatabase), the
// process's database object set on it, and no dataset left open at the end.

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "database/dataapi.h"
#include "platform/dialogs.h"
#include "tests/support/db/testdb.h"

namespace qrvtest {

class DbTest : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override;
    void TearDown() override;

    TUniDB* db() const { return tdb_->db(); }
    bool sqlite() const { return GetParam() == DbEngine::SQLite; }
    // Runs a statement that must succeed.
    void exec(const QString& sql);
    // The one value of a query.
    QVariant scalar(const QString& sql) { return scalarOf(sql); }
    // A table with the usual section columns: key1 (16), key2, rf001, rf002 (text 20), rf003 (date), rf004 (memo).
    void creaTabellaSezione(const QString& name);
    qrv::DialogService& dialogs() { return qrv::DialogService::instance(); }
    // Lets the next error report through (it is shown as a dialog in tests).
    void expectReport(const QString& match) { dialogs().expect(match); }

    std::unique_ptr<TestDatabase> tdb_;
};

// The tests of a server's own sessions, on PostgreSQL only: the test
// server's parameters, with a data folder of the test's own.
class SessioniServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        QRV_REQUIRE_ENGINE(DbEngine::PostgreSQL);
        QString why;
        ASSERT_TRUE(serverParams(DbEngine::PostgreSQL, dir.path(), &sp, &why)) << why.toStdString();
    }
    QTemporaryDir dir;
    TServerParams sp;
};

} // namespace qrvtest
