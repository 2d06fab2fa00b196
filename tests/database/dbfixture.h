#pragma once
// The fixture every database test runs under, once per engine: a fresh
// database (an SQLite file in a temporary data folder, or a database of its
// own on the PostgreSQL test server named by QRV_TEST_PG), the process's
// database object set on it, and no dataset left open at the end.

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "database/dataapi.h"
#include "platform/dialogs.h"

namespace qrvtest {

using qrv::DbEngine;

// Server parameters of an engine for tests; false (with a reason) when the
// engine is not available here.
bool serverParams(DbEngine engine, const QString& dataFolder, TServerParams* out, QString* why);

// A database of one engine, created and dropped around one test.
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

class DbTest : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override;
    void TearDown() override;

    TUniDB* db() const { return tdb_->db(); }
    bool sqlite() const { return GetParam() == DbEngine::SQLite; }
    // Runs a statement that must succeed.
    void exec(const QString& sql);
    // The one value of a query.
    QVariant scalar(const QString& sql);
    // A table with the usual section columns: key1 (16), key2, rf001, rf002 (text 20), rf003 (date), rf004 (memo).
    void creaTabellaSezione(const QString& name);
    qrv::DialogService& dialogs() { return qrv::DialogService::instance(); }
    // Lets the next error report through (it is shown as a dialog in tests).
    void expectReport(const QString& match) { dialogs().expect(match); }

    std::unique_ptr<TestDatabase> tdb_;
};

std::string engineLabel(const ::testing::TestParamInfo<DbEngine>& info);

#define QRV_DB_SUITE(Suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(qrv::DbEngine::SQLite, qrv::DbEngine::PostgreSQL), \
                             qrvtest::engineLabel)

} // namespace qrvtest
