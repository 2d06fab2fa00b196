// The database object's databases: choosing, creating, emptying and dropping
// them, their collation and the size and growth of their files.
#include "database/unidb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/pgconnection.h"
#include "database/sqliteconnection.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/dialogs.h"

using namespace qrv;

namespace {

// A database on a PostgreSQL server, its name compared without regard to
// case, as on the server the program was made for.
const QString kNomeSulServer = QStringLiteral("select datname from pg_database where lower(datname) = lower($1)");

} // namespace

// ================================================================ databases

QString TUniDB::GetDatabase()
{
    try {
        return conn_ ? currentDb_ : QString();
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetNomeDatabase"));
        return QString();
    }
}

QString TUniDB::nomeSulServer(const QString& nome)
{
    const ResultSet rs = run(kNomeSulServer, {nome});
    return rs.rows.empty() ? QString() : rs.rows[0][0].toString();
}

void TUniDB::riapri(const QString& database)
{
    SvuotaListaItem();
    // The server's connection that is already a session on this database
    // goes on as its connection.
    std::unique_ptr<DbConnection> stessa;
    if (!sessioneSuDatabase_.isEmpty() && sessioneSuDatabase_ == database && conn_ && conn_->isOpen() &&
        !conn_->inTransaction())
        stessa = std::move(conn_);
    sessioneSuDatabase_.clear();
    conn_.reset();
    depth_ = 0;
    doomed_ = false;
    levelCommitted_.clear();
    levelSavepoint_.clear();
    blocco_ = false;
    senzaAttesaAttiva_ = false;
    if (stessa)
        usaConnessione(std::move(stessa), database);
    else
        openConnection(database, false);
}

bool TUniDB::ConnettiDatabase(const QString& NomeDatabase)
{
    if (!requireConnected())
        return false;
    try {
        // on a server the name as the server writes it
        const QString nome = nomeEsistente(NomeDatabase);
        if (nome.isEmpty())
            throw DbError(DbErrorKind::UndefinedObject, QStringLiteral("Database inesistente: %1").arg(NomeDatabase));
        riapri(nome);
        if (!senzaAttesaDisco_.isEmpty() && !dialetto().SessioneSenzaAttesaDisco.isEmpty() &&
            senzaAttesaDisco_.compare(nome, Qt::CaseInsensitive) == 0) {
            run(dialetto().SessioneSenzaAttesaDisco, {});
            senzaAttesaAttiva_ = true;
        }
        if (!CheckDatabaseCollate(nome, QStringLiteral("Latin1_General_CI_AS")))
            ChangeDatabaseCollate(nome, QStringLiteral("Latin1_General_CI_AS"));
        ImpostaPropietaFileDatabase(nome);
        ImpostaPropietaFileDatabaseTempDB();
        FSPID = GetSPID();
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ConnettiDatabase"), {QStringLiteral("Nome database: ") + NomeDatabase});
        // Stay usable on the server connection.
        try {
            if (!conn_)
                openConnection(QString(), false);
        } catch (...) {
            FConnesso = false;
        }
        return false;
    }
}

void TUniDB::PreparaSenzaAttesaDisco(const QString& NomeDatabase)
{
    senzaAttesaDisco_ = NomeDatabase.trimmed();
    if (senzaAttesaDisco_.isEmpty() || dialetto().DatabaseSuFile || dialetto().SessioneSenzaAttesaDisco.isEmpty())
        return;
    // On a server, the start's own session on the database, with the text
    // type of its columns installed, and the sessions that will make its
    // tables are opened side by side while the start goes on to it. The
    // type is installed on that one session alone: two installing it at
    // once could collide, and the others need it only once the start has
    // made the domains on it.
    QStringList prima;
    if (const QString estensione = dialetto().SqlEstensioneCollazione; !estensione.isEmpty())
        prima << QStringLiteral("create extension if not exists ") + estensione;
    DbConnection::prepare(ParametriConnessione(params_, senzaAttesaDisco_), prima);
    PreparaSessioniTabelle(senzaAttesaDisco_);
}

void TUniDB::ConcludiPreparazione()
{
    senzaAttesaDisco_.clear();
    // A start that ends before it created the tables made for it (a failure,
    // a carry-over that must wait for the disk) leaves none of them.
    ScartaTabellePreparate();
    if (!senzaAttesaAttiva_)
        return;
    try {
        if (conn_ && conn_->isOpen()) {
            run(dialetto().SessioneConAttesaDisco, {});
            // A rollback of the transaction would undo it.
            if (!TransazioneAperta())
                senzaAttesaAttiva_ = false;
        } else {
            senzaAttesaAttiva_ = false;
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("ConcludiPreparazione"));
    }
}

bool TUniDB::DisconnettiDatabase()
{
    if (!requireConnected())
        return false;
    try {
        riapri(QString());
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("DisconnettiDatabase"));
        return false;
    }
}

bool TUniDB::EsisteDatabase(const QString& NomeDatabase)
{
    return !nomeEsistente(NomeDatabase).isEmpty();
}

QString TUniDB::nomeEsistente(const QString& NomeDatabase)
{
    if (!requireConnected())
        return QString();
    const QString name = NomeDatabase.trimmed();
    QString sql;
    try {
        if (name.isEmpty())
            return QString();
        if (dialetto().DatabaseSuFile)
            return QFileInfo::exists(FileDatabase(name)) ? name : QString();
        sql = kNomeSulServer;
        return nomeSulServer(name);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("EsisteDatabase"), {QStringLiteral("SQL: ") + sql});
        return QString();
    }
}

bool TUniDB::CreaDatabase(const QString& NomeDatabase)
{
    const QString name = NomeDatabase.trimmed();
    QString sql;
    try {
        if (name.isEmpty()) {
            ViewMessaggioTesto(QStringLiteral("Nome database non assegnato"), QString(), mtInformation);
            return false;
        }
        if (!requireConnected())
            return false;
        if (EsisteDatabase(name)) {
            DbConnection::databaseAppeared();
            return true;
        }
        if (!NomeValido(name))
            throw DbError(DbErrorKind::Usage, QStringLiteral("Nome database non valido: %1").arg(name));
        bool ok = true;
        if (dialetto().DatabaseSuFile) {
            sql = QStringLiteral("create database ") + name;
            // Made under another name and renamed once its header is written:
            // a file under the database's name always holds a database, so an
            // empty one is damage, never a creation cut short.
            ConnectParams cp;
            cp.engine = params_.Engine;
            const QString finale = FileDatabase(name);
            cp.file = finale + QStringLiteral(".nuovo");
            for (const char* lato : {"", "-wal", "-shm"})
                QFile::remove(cp.file + QLatin1String(lato));
            cp.create = true;
            DbConnection::open(cp).reset();  // WAL is set by the connection
            if (::rename(QFile::encodeName(cp.file).constData(), QFile::encodeName(finale).constData()) != 0)
                throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("Impossibile creare il database: ") + finale);
        } else {
            sql = QStringLiteral("create database \"%1\" encoding 'UTF8' template template0").arg(name);
            int rows = 0;
            ok = eseguiNativo({sql}, {}, rows, QString(), QString(), true, sql);
            DbConnection::databaseAppeared();
        }
        ImpostaPropietaFileDatabase(name);
        ImpostaPropietaFileDatabaseTempDB();
        return ok;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaDatabase"), {QStringLiteral("SQL: ") + sql});
        return false;
    }
}

bool TUniDB::EliminaDatabase(const QString& NomeDatabase)
{
    if (!requireConnected())
        return false;
    const QString name = NomeDatabase.trimmed();
    try {
        if (name.compare(currentDb_, Qt::CaseInsensitive) == 0)
            throw DbError(DbErrorKind::Generic, QStringLiteral("Impossibile eliminare il database in uso: %1").arg(name));
        if (dialetto().DatabaseSuFile) {
            const QString file = FileDatabase(name);
            if (!QFileInfo::exists(file))
                throw DbError(DbErrorKind::UndefinedObject, QStringLiteral("Database inesistente: %1").arg(name));
            // Removed under another workstation, its files would go on
            // taking that program's work, lost at its end without a word.
            if (SqliteConnection::fileInUso(file))
                throw DbError(DbErrorKind::Generic,
                              QStringLiteral("Impossibile eliminare il database in uso da un'altra connessione: %1").arg(name));
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(file + suffix);
            return !QFileInfo::exists(file);
        }
        QString real = nomeSulServer(name);
        if (real.isEmpty())
            real = name;
        // The name as the server keeps it, quoted but not folded.
        run(QStringLiteral("drop database \"%1\"").arg(real.replace('"', QLatin1String("\"\""))), {});
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("EliminaDatabase"), {QStringLiteral("Database: ") + name});
        return false;
    }
}

bool TUniDB::SvuotaDatabase(const QString& NomeDatabase)
{
    if (!requireConnected())
        return false;
    QString current;
    try {
        if (NomeDatabase.compare(currentDb_, Qt::CaseInsensitive) != 0)
            return false;
        bool ok = false;
        const QStringList tables = GetListaTabelle(QString(), false, &ok);
        if (!ok)
            return false;
        for (const QString& t : tables) {
            current = t;
            if (!EliminaTabella(t))
                return false;
        }
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("SvuotaDatabase"),
                               {QStringLiteral("Database: ") + NomeDatabase, QStringLiteral("Nome tabella: ") + current});
        return false;
    }
}

// The case-insensitive comparison of texts is what the collation gives on a
// server; here it is the text type of the columns (citext on PostgreSQL,
// NOCASE on SQLite). The check is that the database can have it.
bool TUniDB::CheckDatabaseCollate(const QString& NomeDatabase, const QString& Collate)
{
    if (!requireConnected())
        return false;
    try {
        Q_UNUSED(Collate);
        const QString estensione = dialetto().SqlEstensioneCollazione;
        if (estensione.isEmpty())
            return true;
        if (NomeDatabase.compare(currentDb_, Qt::CaseInsensitive) != 0)
            return false;
        return !run(QStringLiteral("select 1 from pg_extension where extname = $1"), {estensione}).rows.empty();
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CheckDatabaseCollate"), {QStringLiteral("SQL: select extname from pg_extension")});
        return false;
    }
}

bool TUniDB::ChangeDatabaseCollate(const QString& NomeDatabase, const QString& Collate)
{
    if (!requireConnected())
        return false;
    const QString estensione = dialetto().SqlEstensioneCollazione;
    const QString sql = QStringLiteral("create extension if not exists ") + estensione;
    try {
        Q_UNUSED(Collate);
        if (estensione.isEmpty())
            return true;
        if (NomeDatabase.compare(currentDb_, Qt::CaseInsensitive) != 0)
            return false;
        run(sql, {});
        if (auto* pg = dynamic_cast<PgConnection*>(conn_.get()))
            pg->refreshTypes();
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ChangeDatabaseCollate"), {QStringLiteral("SQL: ") + sql});
        return false;
    }
}

bool TUniDB::ModificaLinguaDatabase()
{
    if (!requireConnected())
        return false;
    try {
        // Dates typed day/month/year are read as such on every connection.
        if (const QString sql = dialetto().SqlLinguaDatabase; !sql.isEmpty() && !currentDb_.isEmpty())
            run(sql.arg(currentDb_), {});
        return true;
    } catch (...) {
        GestisciEccezione(QStringLiteral("ModificaLinguaDatabase"));
        return false;
    }
}

// The files of a database: the data file bears its name, the log file its
// name followed by "_log" (on SQLite the write-ahead log).
namespace {
enum class FileDb { Nessuno, Dati, Log };
FileDb fileDatabase(const QString& NomeDatabase, const QString& NomeFile)
{
    if (NomeDatabase.trimmed().isEmpty())
        return FileDb::Nessuno;
    if (NomeFile.compare(NomeDatabase, Qt::CaseInsensitive) == 0)
        return FileDb::Dati;
    if (NomeFile.compare(NomeDatabase + QStringLiteral("_log"), Qt::CaseInsensitive) == 0)
        return FileDb::Log;
    return FileDb::Nessuno;
}
} // namespace

double TUniDB::GetSizeDatabaseFile(const QString& NomeDatabase, const QString& NomeFile)
{
    try {
        const FileDb quale = fileDatabase(NomeDatabase, NomeFile);
        if (quale == FileDb::Nessuno)
            return 0;
        if (dialetto().DatabaseSuFile) {
            const QString file = FileDatabase(NomeDatabase);
            const QString path = quale == FileDb::Log ? file + QStringLiteral("-wal") : file;
            return double(QFileInfo(path).size()) / (1024.0 * 1024.0);
        }
        // The server keeps one log for all its databases: none of its own.
        if (!requireConnected() || quale == FileDb::Log)
            return 0;
        ResultSet rs = run(QStringLiteral("select pg_database_size($1)"), {NomeDatabase});
        return rs.rows.empty() ? 0 : rs.rows[0][0].toDouble() / (1024.0 * 1024.0);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetSizeDatabaseFile"),
                               {QStringLiteral("Nome database: ") + NomeDatabase, QStringLiteral("Nome file: ") + NomeFile});
        return 0;
    }
}

double TUniDB::GetMaxSizeDatabaseFile(const QString& NomeDatabase, const QString& NomeFile)
{
    // The engines set no limit on their files: an unlimited file is -1 page.
    TGrowthType tipo = gtInMB;
    int valore = 0;
    return GetGrowthDatabaseFile(NomeDatabase, NomeFile, tipo, valore) ? -8.0 / 1024.0 : 0;
}

bool TUniDB::GetGrowthDatabaseFile(const QString& NomeDatabase, const QString& NomeFile, TGrowthType& GrowthType,
                                   int& Valore)
{
    // The engines grow their files by themselves: reported as 10 %.
    Valore = 0;
    GrowthType = gtInMB;
    if (fileDatabase(NomeDatabase, NomeFile) == FileDb::Nessuno)
        return false;
    try {
        if (dialetto().DatabaseSuFile) {
            if (!QFileInfo::exists(FileDatabase(NomeDatabase)))
                return false;
        } else if (!requireConnected() || nomeSulServer(NomeDatabase.trimmed()).isEmpty()) {
            return false;
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetGrowthDatabaseFile"));
        return false;
    }
    Valore = 10;
    GrowthType = gtInPerc;
    return true;
}

bool TUniDB::ChangeGrowthDatabaseFile(const QString&, const QString&, int, TGrowthType)
{
    return requireConnected();
}

void TUniDB::ImpostaPropietaFileDatabase(const QString& NomeDatabase)
{
    // The write-ahead log of SQLite stands for the transaction log: past
    // 120 MB it is folded back into the database.
    if (!dialetto().DatabaseSuFile || !requireConnected())
        return;
    if (GetSizeDatabaseFile(NomeDatabase, NomeDatabase + QStringLiteral("_log")) > 120 &&
        NomeDatabase.compare(currentDb_, Qt::CaseInsensitive) == 0) {
        try {
            run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), {});
        } catch (...) {
            GestisciEccezione(QStringLiteral("ImpostaPropietaFileDatabase"));
        }
    }
}

void TUniDB::ImpostaPropietaFileDatabaseTempDB() {}
