#pragma once
// What the sources of the SQLite connection share beyond its header.

#include <sqlite3.h>

namespace qrv {

// A statement in use: a kept one is reset for its next use, any other finalized.
struct StatementUse {
    sqlite3_stmt* st;
    bool kept;
    ~StatementUse()
    {
        if (!kept) {
            sqlite3_finalize(st);
            return;
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

} // namespace qrv
