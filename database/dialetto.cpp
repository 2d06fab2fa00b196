/*
 * Picks between two records; whatever is not SQLite gets the PostgreSQL one.
 */
#include "database/dialetto.h"

#include "database/pgconnection.h"
#include "database/sqliteconnection.h"

namespace qrv {

const TDialetto& Dialetto(DbEngine engine)
{
    return engine == DbEngine::SQLite ? SqliteConnection::dialetto() : PgConnection::dialetto();
}

} // namespace qrv
