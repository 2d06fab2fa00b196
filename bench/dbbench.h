#pragma once
// A database of each engine for the database benchmarks, built as the tests
// build theirs (tests/support/db/dbprova.h): an SQLite file in a temporary
// folder, or a database of its own on the PostgreSQL server named by
// QRV_TEST_PG (absent: the PostgreSQL benchmarks are skipped). The program's
// lock waits are kept, and the database is the process's once made.

#include "bench/rawpg.h"
#include "database/dataapi.h"
#include "platform/dialogs.h"
#include "tests/support/db/dbprova.h"

namespace qrvbench {

class Database : public qrvtest::TestDatabase {
public:
    explicit Database(qrv::DbEngine e) : TestDatabase(e, Waits::Program)
    {
        if (ok())
            SetUniDB(db());
    }
};

inline const char* engineName(qrv::DbEngine e)
{
    return e == qrv::DbEngine::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace qrvbench
