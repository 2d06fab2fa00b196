#pragma once
// The benchmarks' companies written in transactions of 500: `riga` writes
// company i and answers whether it could; the first that cannot undoes its
// block. SQLite's log is then written into the database's file. One transaction per block, not one for all: on PostgreSQL every
// statement of a transaction runs under a savepoint of its own, and a
// transaction with more subtransactions than the server keeps in memory
// makes every other session's visibility checks read them from disk (the
// lock table's session crawled at 10,000 companies).

#include <functional>

#include "database/dataapi.h"
#include "database/dbconnection.h"
#include "database/unidb.h"

namespace qrvbench {

inline bool RiempiInTransazione(int aziende, const std::function<bool(int)>& riga)
{
    constexpr int kBlocco = 500;
    for (int inizio = 0; inizio < aziende; inizio += kBlocco) {
        InizioTransazione();
        for (int i = inizio; i < aziende && i < inizio + kBlocco; ++i)
            if (!riga(i)) {
                FineTransazione();
                return false;
            }
        ConsolidaTransazione();
        FineTransazione();
    }
    // The rows where an installation holds them: in SQLite's database file,
    // not in the log of the transactions that have just written them all
    // (the measured work would otherwise copy them into the file as it goes).
    if (TUniDB* db = GetUniDB(); db && db->connection().engine() == qrv::DbEngine::SQLite)
        db->connection().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return true;
}

} // namespace qrvbench
