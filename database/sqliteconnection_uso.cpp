// Whether a database file is in use by another connection (see
// sqliteconnection.h), and what a connection tells of itself.
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <unistd.h>

#include "database/sqliteconnection.h"

namespace qrv {

bool SqliteConnection::fileInUso(const QString& file)
{
    configuraLibreria();
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(h);
        return false;  // nobody can have open what cannot be opened
    }
    sqlite3_busy_timeout(h, 0);
    // In exclusive locking mode a write transaction on a WAL database takes
    // the exclusive lock of the file, which any other open connection's
    // shared lock refuses at once; rolled back, it wrote nothing.
    int rc = sqlite3_exec(h, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(h);
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

bool SqliteConnection::inTransaction() const
{
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

void SqliteConnection::setLockTimeout(int ms)
{
    lockTimeoutMs_ = ms;
    if (db_)
        sqlite3_busy_timeout(db_, ms);
}

QString SqliteConnection::serverVersion() const
{
    return QString::fromLatin1(sqlite3_libversion());
}

QString SqliteConnection::clientVersion() const
{
    return QString::fromLatin1(sqlite3_libversion());
}

QString SqliteConnection::currentDatabase() const
{
    if (params_.file.isEmpty() || params_.file == QLatin1String(":memory:"))
        return QString();
    return QFileInfo(params_.file).completeBaseName();
}

int SqliteConnection::sessionId() const
{
    return int(::getpid());
}

} // namespace qrv
