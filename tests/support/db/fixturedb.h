#pragma once
// The base of a database suite's fixture (the suite instantiated with
// QRV_DB_SUITE): the test's own database on the suite's engine, made the
// process's, and when the test wants them the definition files the program
// ships, held in memory, with the resource list of the return's index.
//
//   void SetUp() override
//   {
//       if (!apriDatabase() || !caricaSpediti())
//           return;  // skipped, or failed with the reason
//       ...
//   }

#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "tests/support/db/fontememoria.h"
#include "tests/support/db/testdb.h"

namespace qrvtest {

class FixtureDatabase : public ::testing::TestWithParam<DbEngine> {
protected:
    // Skips the test when its engine is not available here (fails it when
    // the run requires every engine), otherwise creates its database and
    // makes it the process's; false when the test is not to go on.
    bool apriDatabase();
    // As apriDatabase(), the database a copy of the one the first test with
    // the same `chiave` had `crea` make (tests/support/db/modellodb.h): for
    // tables that every test of a fixture makes alike. After caricaSpediti(),
    // whose definitions count as part of the key.
    bool apriDatabaseDaModello(const QByteArray& chiave, const std::function<QString(TestDatabase&)>& crea);
    // The database with the tables a start makes (CreaTabelleDiPartenza),
    // from a template as apriDatabaseDaModello() makes one.
    bool apriDatabaseDiPartenza();
    // The shipped definition files in `fonte` (then those `aggiungi` adds or
    // replaces), made the definitions' source, the resource services
    // installed and the resource list of "QRV-2025.INF" built; false (a
    // failure) when one of them cannot be.
    bool caricaSpediti(const std::function<void(FonteMemoria&)>& aggiungi = nullptr);
    // The resource list and the definitions' source dropped, the database
    // closed and deleted.
    void TearDown() override;

    std::unique_ptr<TestDatabase> tdb;
    FonteMemoria fonte;

private:
    // Skips the test or fails it as apriDatabase() says; false then.
    bool motoreDisponibile();

    // The shipped definition files, before the test's own were added.
    QMap<QString, QString> spediti_;
};

} // namespace qrvtest
