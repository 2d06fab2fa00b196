// The engine's dialect, whether a database file is in use by another connection
// (see sqliteconnection.h), and what a connection tells of itself and of its tables.
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <unistd.h>

#include "database/sqliteconnection.h"

namespace qrv {

const TDialetto& SqliteConnection::dialetto()
{
    static const TDialetto d = [] {
        TDialetto d;
        d.Nome = QStringLiteral("SQLite");
        d.RowId = QStringLiteral("rowid");
        d.DatabaseSuFile = true;
        // The library is the engine: its version is the "server's" too.
        d.Versioni = {QStringLiteral("SQLite"), QStringLiteral("SQLite"), 3, 35, 3, 35,
                      QStringLiteral("Installare SQLite 3.35 o superiore"),
                      QStringLiteral("Installare SQLite 3.35 o superiore")};
        // SQLite keeps what it is given: the checks keep a number a number
        // and a text within its length. Of the kinds a value can be (blob,
        // integer, null, real, text), a number's are those from integer to
        // real in their alphabetical order: one comparison of a range, short
        // to parse at every opening of the file (thousands of columns) and
        // with no list of constants to look up at every write.
        d.ColonnaNumero = QStringLiteral("%1 %2 default 0 check (typeof(%1) between 'integer' and 'real')");
        d.ColonnaTesto = QStringLiteral("%1 varchar(%2) collate nocase default '' check (length(%1) <= %2)");
        d.ColonnaMemo = QStringLiteral("%1 text collate nocase default ''");
        d.TipoBinario = QStringLiteral("blob");
        d.TriggerDate = true;
        d.VincoliRicostruendo = true;
        d.Reindex = QStringLiteral("reindex ");
        d.Adesso = QStringLiteral("datetime('now','localtime')");
        // The embedded engine has no server: its clock is the one of the
        // machine that runs the statement.
        d.AdessoMs = QStringLiteral("cast((julianday() - 2440587.5) * 86400000.0 as bigint)");
        d.ParteData = QStringLiteral("cast(strftime('%1',");
        d.ParteNomi = {{QStringLiteral("year"), QStringLiteral("%Y")},
                       {QStringLiteral("month"), QStringLiteral("%m")},
                       {QStringLiteral("day"), QStringLiteral("%d")}};
        d.Posizione = QStringLiteral("instr(lower(%1), lower(%2))");
        // Dates are kept as yyyy-mm-dd texts.
        d.DataComeTesto = QStringLiteral("(substr(%1, 9, 2) || \"/\" || substr(%1, 6, 2) || \"/\" || substr(%1, 1, 4))");
        d.SqlEsisteTabella = QStringLiteral(
            "select 1 from sqlite_master where type = 'table' and name = ?1 collate nocase "
            "union all select 1 from sqlite_temp_master where type = 'table' and name = ?1 collate nocase");
        d.SqlIndici = QStringLiteral(
            "select '\"' || replace(name, '\"', '\"\"') || '\"' from sqlite_master where type = 'index' and sql is not null "
            "and tbl_name = ?1 collate nocase union all select '\"' || replace(name, '\"', '\"\"') || '\"' "
            "from sqlite_temp_master where type = 'index' and sql is not null and tbl_name = ?1 collate nocase");
        d.SqlElencoTabelle = QStringLiteral(
            "select name from sqlite_master where type = 'table' and name not like 'sqlite\\_%' escape '\\' "
            "and name <> 'sysdiagrams'");
        d.OrdineElencoTabelle = QStringLiteral(" order by name collate nocase asc");
        d.SqlNumeroDefault = QStringLiteral("select count(*) from pragma_table_info(?1) where dflt_value is not null");
        d.SqlPredefiniti = QStringLiteral("select name, dflt_value from pragma_table_info(?1)");
        d.SqlSchema = QStringLiteral(
            "select tbl_name, type, name, sql from sqlite_master where sql is not null order by tbl_name, type, name");
        return d;
    }();
    return d;
}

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

bool SqliteConnection::scrittureAltruiEscluse() const
{
    // A transaction begun deferred that has only read holds no write lock.
    return db_ && sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE;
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

bool SqliteConnection::tabellaInMemoria(const QString& sql, const std::vector<QVariant>& params, ResultSet& result)
{
    if (params.size() != 1 || sql != dialetto().SqlEsisteTabella)
        return false;
    if (sqlite3_txn_state(db_, "main") != SQLITE_TXN_WRITE) {
        // Outside a write transaction a statement on the catalogue that
        // reads no row makes the library compare the structure it holds
        // with the file's (and read it again when another connection
        // changed it): that structure answers then, as the statement's scan
        // of the whole catalogue would, at a fraction of its cost.
        static const QString verifica = QStringLiteral("select 1 from sqlite_master limit 0");
        eseguiPreparata(verifica, {});
    } else if (schemaVerificato_ != transazioni_) {
        // asked by the statement once in the transaction: the structure
        // the library holds is then the file's, and nobody else can
        // change it before the transaction ends
        result = eseguiPreparata(sql, params);
        if (sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE)
            schemaVerificato_ = transazioni_;
        return true;
    }
    const QString nome = params[0].toString();
    // the catalogue's own tables are no rows of it
    if (nome.isEmpty() || nome.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return false;
    const QByteArray n = nome.toUtf8();
    bool esiste = false;
    for (const char* schema : {"main", "temp"}) {
        const int rc = sqlite3_table_column_metadata(db_, schema, n.constData(), nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr);
        if (rc == SQLITE_OK) {
            esiste = true;
            break;
        }
        // anything but a table that is not there is asked of the catalogue
        if (rc != SQLITE_ERROR || !QByteArray(sqlite3_errmsg(db_)).startsWith("no such table column"))
            return false;
    }
    // the rows and columns the statement gives
    result = ResultSet();
    ColumnInfo uno;
    uno.name = QStringLiteral("1");
    uno.kind = esiste ? FieldKind::Integer : FieldKind::String;
    result.columns.push_back(uno);
    if (esiste)
        result.rows.push_back(Row{QVariant(qlonglong(1))});
    return true;
}

} // namespace qrv
