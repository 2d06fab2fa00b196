#pragma once
// Native backup and restore of a whole database, one routine per engine.
//
// SQLite: the online backup API copies a consistent image of the live file
// (writers are not stopped) into a temporary file, which is checked and only
// then renamed to the backup's name. A restore checks the backup file first
// and copies it into the live database inside one write transaction: a
// process killed half-way leaves the database as it was.
//
// PostgreSQL: pg_dump in its custom format, read back whole by pg_restore as
// the check; the password reaches the tools through a private password file,
// never a command line. A restore loads the file into a new database and
// swaps the names in one transaction only once the load is complete; the
// work databases carry "$" in their names, which the lists of databases leave
// out.
//
// Every routine throws qrv::EEccezione with the reason on failure.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qrv::backup {

// The connection a PostgreSQL tool needs.
struct PgServer {
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString maintenanceDb = QStringLiteral("postgres");  // where databases are created, renamed, dropped
    QString binDir;  // folder of pg_dump/pg_restore; empty: QRV_PG_BIN, then the newest installed by version, then PATH
    // How long a dump waits for a table another session has locked before
    // it gives up (milliseconds; 0: for as long as the lock is held). A dump
    // that writes nothing for twice that and ten seconds more is stopped.
    int attesaBlocchiMs = 0;
};

// SQLite
// A writer of another connection that keeps the database from being read is
// waited for `attesaBlocchiMs` at most.
void sqliteBackup(const QString& dbFile, const QString& backupFile, int attesaBlocchiMs = 30000);
void sqliteVerify(const QString& backupFile);
void sqliteRestore(const QString& dbFile, const QString& backupFile);
// Why an existing database file cannot be used, in a few words, or empty
// when it can: empty, not a database, shorter than its header says; with
// `thorough` also the engine's quick check of every page.
QString sqliteDamage(const QString& dbFile, bool thorough);

// PostgreSQL
void pgBackup(const PgServer& server, const QString& database, const QString& backupFile);
void pgVerify(const PgServer& server, const QString& backupFile);
// The newest of a tool's copies installed side by side by version
// (<root>/<version>/bin/<name>), as a version-choosing launcher in the path
// would pick it; empty when there is none. Found there, the tool starts
// without that launcher, a script of its own that takes a tenth of a second.
QString pgToolPerVersione(const QString& radice, const QString& name);
void pgRestore(const PgServer& server, const QString& database, const QString& backupFile);
// The SQL dump of one table (drop, create, one insert with column names per
// row) written by pg_dump into `file`; throws on failure.
void pgDumpTable(const PgServer& server, const QString& database, const QString& table, const QString& file);
// Names of the server's user databases (templates, "postgres" and the work
// databases of restores left out), in name order.
QStringList pgDatabases(const PgServer& server);
// Drops the work databases that a restore killed half-way left behind.
void pgCleanupRestores(const PgServer& server, const QString& database);

// The databases a run backs up, in the server's order: every one but the
// registry archive (only that name: the databases that share its first
// letters are the users'), or, unless `tutti`, only the current one and the
// financial-statements product's.
QStringList databaseDaSalvare(const QStringList& lista, const QString& corrente, bool tutti);
inline const QString kDatabaseArchivioAnagrafiche = QStringLiteral("QZANAGRAARC");
inline const QString kDatabaseBilancio = QStringLiteral("QBL_2025");

// The kind of a backup file by its first bytes: 'S' SQLite, 'P' pg_dump
// custom format, 0 anything else.
char backupFileKind(const QString& file);

// Backup file names: "backup_" + instance + "_" + database + "_" + stamp +
// ".bak", lower-cased, with no instance part for the default instance (no
// name); stamp is 8 digits (daily and exit) or 14 (on demand).
QString backupFileName(const QString& instance, const QString& database, const QString& stamp);
// Every name a backup of that stamp may carry, the current one first: the
// default instance's backups were once named "backup__" + database + ...
QStringList backupFileNames(const QString& instance, const QString& database, const QString& stamp);
// The backup files of `database` in `folder` under any of those names,
// newest first.
QStringList backupsOf(const QString& folder, const QString& database);
// The date of one of our backup file names, or an invalid date for any
// other name.
QDate backupFileDate(const QString& fileName);
// Deletes, in `folder`, the program's own backup files (our name pattern and
// a backup's content) dated before `limit`; other files are never touched.
// Returns the names deleted.
QStringList deleteBackupsBefore(const QString& folder, const QDate& limit);

} // namespace qrv::backup
