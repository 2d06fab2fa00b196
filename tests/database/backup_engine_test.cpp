// Native backup and restore of whole databases on both engines: a backup
// restores into an equal database; a cut or foreign file is refused and
// changes nothing; a restore that cannot finish leaves the database as it was.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <libpq-fe.h>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

#include "database/backup_engine.h"
#include "platform/errors.h"
#include "tests/support/db/testdb.h"
#include "support/blocchiposix.h"

using namespace qrv;
using namespace qrv::backup;

namespace {

// The PostgreSQL test server of QRV_TEST_PG; false when it is not set.
bool pgServer(PgServer& s)
{
    TServerParams p;
    QString why;
    if (!qrvtest::serverParams(DbEngine::PostgreSQL, QString(), &p, &why))
        return false;
    s.host = p.Server;
    s.port = p.Port;
    s.user = p.Utente;
    s.password = p.Password;
    return true;
}

// A tiny engine-neutral handle for the fixtures.
class Fixture {
public:
    virtual ~Fixture() = default;
    virtual void exec(const QString& sql) = 0;
    virtual QStringList rows(const QString& sql) = 0;  // each row joined with '|'
    virtual void backup(const QString& file) = 0;
    virtual void restore(const QString& file) = 0;
    virtual void closeConnection() = 0;
};

class SqliteFixture : public Fixture {
public:
    explicit SqliteFixture(const QString& dir) : file_(dir + "/qrvtest.db")
    {
        open();
        exec("pragma journal_mode=wal");
    }
    ~SqliteFixture() override { sqlite3_close_v2(db_); }
    void open()
    {
        sqlite3_open(QFile::encodeName(file_).constData(), &db_);
        sqlite3_busy_timeout(db_, 5000);
    }
    void exec(const QString& sql) override
    {
        if (!db_)
            open();
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            ADD_FAILURE() << err << " in " << sql.toStdString();
            sqlite3_free(err);
        }
    }
    QStringList rows(const QString& sql) override
    {
        if (!db_)
            open();
        QStringList out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList r;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            out << r.join('|');
        }
        sqlite3_finalize(st);
        return out;
    }
    void backup(const QString& f) override { sqliteBackup(file_, f); }
    void restore(const QString& f) override { sqliteRestore(file_, f); }
    void closeConnection() override
    {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }

private:
    QString file_;
    sqlite3* db_ = nullptr;
};

class PgFixture : public Fixture {
public:
    explicit PgFixture(const PgServer& s) : s_(s)
    {
        db_ = QStringLiteral("qrv_bck_%1").arg(getpid());
        admin("drop database if exists " + db_);
        admin("create database " + db_);
        connect();
    }
    ~PgFixture() override
    {
        PQfinish(c_);
        admin("drop database if exists " + db_);
    }
    void admin(const QString& sql)
    {
        PGconn* a = open("postgres");
        PQclear(PQexec(a, sql.toUtf8().constData()));
        PQfinish(a);
    }
    PGconn* open(const QString& db)
    {
        const QString ci = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4").arg(s_.host).arg(s_.port).arg(s_.user, db);
        return PQconnectdb(ci.toUtf8().constData());
    }
    void connect() { c_ = open(db_); }
    void exec(const QString& sql) override
    {
        if (!c_)
            connect();
        PGresult* r = PQexec(c_, sql.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            ADD_FAILURE() << PQresultErrorMessage(r) << " in " << sql.toStdString();
        PQclear(r);
    }
    QStringList rows(const QString& sql) override
    {
        if (!c_)
            connect();
        QStringList out;
        PGresult* r = PQexec(c_, sql.toUtf8().constData());
        for (int i = 0; i < PQntuples(r); ++i) {
            QStringList row;
            for (int j = 0; j < PQnfields(r); ++j)
                row << QString::fromUtf8(PQgetvalue(r, i, j));
            out << row.join('|');
        }
        PQclear(r);
        return out;
    }
    void backup(const QString& f) override { pgBackup(s_, db_, f); }
    void restore(const QString& f) override { pgRestore(s_, db_, f); }
    void closeConnection() override
    {
        PQfinish(c_);
        c_ = nullptr;
    }
    QString name() const { return db_; }

private:
    PgServer s_;
    QString db_;
    PGconn* c_ = nullptr;
};

class BackupEngine : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (QString(GetParam()) == "sqlite") {
            fx_ = std::make_unique<SqliteFixture>(dir_.path());
        } else {
            QRV_REQUIRE_ENGINE(DbEngine::PostgreSQL);
            ASSERT_TRUE(pgServer(pg_));
            fx_ = std::make_unique<PgFixture>(pg_);
        }
        fx_->exec("create table rf (key1 varchar(16) not null, key2 integer, importo numeric(15,2), note text)");
        fx_->exec("insert into rf values ('RSSMRA80A01H501U', 1, 1234.56, 'l''anno \"x\"'), ('BNCLGU70B02F205X', 2, -0.01, null)");
    }
    QTemporaryDir dir_;
    PgServer pg_;
    std::unique_ptr<Fixture> fx_;
    const QString sel = "select key1, key2, importo, note from rf order by key1";
};

} // namespace

TEST_P(BackupEngine, BackupRestoresIntoAnEqualDatabase)
{
    const QStringList before = fx_->rows(sel);
    const QString f = dir_.filePath("backup__qrvtest_20250101.bak");
    fx_->backup(f);
    EXPECT_TRUE(QFileInfo::exists(f));
    EXPECT_FALSE(QFileInfo::exists(f + ".tmp"));
    fx_->exec("delete from rf where key2 = 1");
    fx_->exec("create table extra (a integer)");
    fx_->closeConnection();  // a restore needs the database to itself on PostgreSQL
    fx_->restore(f);
    EXPECT_EQ(fx_->rows(sel), before);
    EXPECT_EQ(before.size(), 2);
    EXPECT_TRUE(before.join(',').contains("l'anno \"x\""));
    EXPECT_TRUE(fx_->rows(QString(GetParam()) == "sqlite" ? "select name from sqlite_master where name = 'extra'"
                                                           : "select tablename from pg_tables where tablename = 'extra'")
                    .isEmpty());
}

TEST_P(BackupEngine, CutOrForeignFileIsRefusedAndChangesNothing)
{
    const QString f = dir_.filePath("full.bak");
    fx_->backup(f);
    fx_->exec("insert into rf values ('NUOVO', 3, 1, 'dopo')");
    const QStringList now = fx_->rows(sel);

    QFile in(f);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray all = in.readAll();
    const QString cut = dir_.filePath("cut.bak"), junk = dir_.filePath("junk.bak");
    for (const auto& [name, bytes] : {std::pair{cut, all.left(all.size() * 2 / 3)}, std::pair{junk, QByteArray("not a backup")}}) {
        QFile o(name);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly));
        o.write(bytes);
    }
    fx_->closeConnection();
    for (const QString& bad : {cut, junk, dir_.filePath("missing.bak")}) {
        EXPECT_THROW(fx_->restore(bad), EEccezione) << bad.toStdString();
        EXPECT_EQ(fx_->rows(sel), now) << bad.toStdString();
        fx_->closeConnection();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BackupEngine, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& i) { return std::string(i.param); });

TEST(BackupEnginePg, RestoreRefusedWhileAnotherSessionUsesTheDatabase)
{
    PgServer s;
    QRV_REQUIRE_ENGINE(DbEngine::PostgreSQL);
    ASSERT_TRUE(pgServer(s));
    PgFixture fx(s);
    fx.exec("create table t (a integer)");
    fx.exec("insert into t values (1)");
    QTemporaryDir dir;
    const QString f = dir.filePath("b.bak");
    pgBackup(s, fx.name(), f);
    fx.exec("insert into t values (2)");
    // fx keeps its connection open: the swap cannot happen. The grace for
    // sessions that are closing is shortened from its 5 seconds (in a process
    // where no restore read it yet).
    qputenv("QRV_ATTESA_SESSIONI", "1000");
    QElapsedTimer attesa;
    attesa.start();
    EXPECT_THROW(pgRestore(s, fx.name(), f), EEccezione);
    EXPECT_GE(attesa.elapsed(), 1000);
    EXPECT_EQ(fx.rows("select a from t order by a"), (QStringList{"1", "2"}));
    // No work database is left behind, and work databases are never listed.
    PGconn* a = fx.open("postgres");
    PGresult* r = PQexec(a, QString("select count(*) from pg_database where datname like '%1$%%'").arg(fx.name()).toUtf8().constData());
    EXPECT_STREQ(PQgetvalue(r, 0, 0), "0");
    PQclear(r);
    PQfinish(a);
    EXPECT_TRUE(pgDatabases(s).contains(fx.name()));
}

TEST(BackupEnginePg, PasswordReachesTheToolsOnlyThroughAPrivateFile)
{
    PgServer s;
    QRV_REQUIRE_ENGINE(DbEngine::PostgreSQL);
    ASSERT_TRUE(pgServer(s));
    s.password = "s3gr:eto\\x";
    // Wrappers in place of the tools record what they were given.
    QTemporaryDir bin;
    const QString real = qEnvironmentVariable("QRV_PG_BIN", "/usr/bin");
    for (const char* t : {"pg_dump", "pg_restore"}) {
        QFile w(bin.filePath(t));
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write(QString("#!/bin/sh\necho \"$0 $*\" >> '%1/args'\ncat \"$PGPASSFILE\" >> '%1/pass'\n"
                        "stat -L -c %a \"$PGPASSFILE\" >> '%1/mode'\nls -A \"$TMPDIR\" >> '%1/tmp'\n"
                        "exec '%2/%3' \"$@\"\n")
                    .arg(bin.path(), real, t)
                    .toUtf8());
        w.close();
        w.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    s.binDir = bin.path();
    PgFixture fx(s);
    fx.exec("create table t (a integer)");
    fx.closeConnection();
    QTemporaryDir dir;
    // Nothing of the password is on disk while a tool runs: a run killed
    // meanwhile would leave it there.
    QTemporaryDir tmp;
    const QByteArray tmpPrima = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toUtf8());
    pgBackup(s, fx.name(), dir.filePath("b.bak"));
    if (tmpPrima.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpPrima);
    auto read = [&](const char* n) {
        QFile f(bin.filePath(n));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    };
    EXPECT_TRUE(read("args").contains("pg_dump"));
    EXPECT_TRUE(read("args").contains("pg_restore"));
    EXPECT_FALSE(read("args").contains("s3gr"));
    EXPECT_TRUE(read("pass").contains("*:*:*:qrv:s3gr\\:eto\\\\x")) << read("pass").toStdString();
    EXPECT_TRUE(read("mode").startsWith("600")) << read("mode").toStdString();
    EXPECT_FALSE(read("tmp").contains("pgpass")) << read("tmp").toStdString();
}

namespace {

// A database file made by `sql`, closed; its connection kept open (its
// write-ahead log unmerged) when `aperta`.
struct FileSqlite {
    QString file;
    sqlite3* db = nullptr;
    FileSqlite(const QString& f, const char* sql, bool aperta) : file(f)
    {
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK)
            ADD_FAILURE() << err;
        sqlite3_free(err);
        if (!aperta)
            chiudi();
    }
    ~FileSqlite() { chiudi(); }
    void chiudi()
    {
        sqlite3_close_v2(db);
        db = nullptr;
    }
};

QByteArray contenuto(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a backup of `source` was when the copy left its write-ahead log by
// the journal pragma.
QByteArray copiaConPragma(const QString& source, const QString& file)
{
    sqlite3 *src = nullptr, *dst = nullptr;
    sqlite3_open_v2(QFile::encodeName(source).constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open(QFile::encodeName(file).constData(), &dst);
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    EXPECT_EQ(sqlite3_backup_step(b, -1), SQLITE_DONE);
    sqlite3_backup_finish(b);
    EXPECT_EQ(sqlite3_exec(dst, "pragma journal_mode=delete", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(dst);
    sqlite3_close_v2(src);
    return contenuto(file);
}

} // namespace

// A backup of a SQLite database is the file a copy of its pages gives once it
// leaves the write-ahead log, byte for byte, with nothing beside it.
TEST(BackupEngineSqlite, TheBackupIsTheCopyWithoutItsLogAndNothingBesideIt)
{
    const char* righe = "create table rf (key1 varchar(16), note text); create index rf_k on rf (key1);"
                        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 500) "
                        "insert into rf select printf('K%05d', i), printf('%.300c', 'x') from n;";
    const std::string wal = std::string("pragma journal_mode=wal;") + righe;
    const std::string pagine = std::string("pragma page_size=1024; pragma journal_mode=wal;") + righe;
    struct Caso {
        const char* nome;
        std::string sql;
        bool aperta;
    } casi[] = {
        {"a database in WAL mode", wal, false},
        {"its last changes still in the log", wal, true},
        {"pages of another size", pagine, false},
        {"a database with a rollback journal", righe, false},
        {"an empty database", "pragma journal_mode=wal; create table t (a);", false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        FileSqlite db(dir.filePath("studio.db"), c.sql.c_str(), c.aperta);
        QDir().mkpath(dir.filePath("Backup"));
        const QString bak = dir.filePath("Backup/backup__studio_20250101.bak");
        sqliteBackup(db.file, bak);
        const QByteArray atteso = copiaConPragma(db.file, dir.filePath("pragma.db"));
        ASSERT_FALSE(atteso.isEmpty());
        const QByteArray fatto = contenuto(bak);
        EXPECT_EQ(fatto.size(), atteso.size());
        EXPECT_TRUE(fatto == atteso);
        EXPECT_EQ(int(fatto[18]), 1);
        EXPECT_EQ(int(fatto[19]), 1);
        EXPECT_EQ(QDir(dir.filePath("Backup")).entryList(QDir::Files), QStringList{"backup__studio_20250101.bak"});
        sqliteVerify(bak);
    }
}

// The live database, or one of its working files, chosen as the backup to
// restore is refused before anything reads it: read as a file, it would
// drop the program's locks on the database (and on its shared memory, which
// the next program to open it would then rebuild under this one).
TEST(BackupEngineSqlite, TheLiveDatabaseOrItsWorkingFilesAreNoBackup)
{
    QTemporaryDir dir;
    FileSqlite db(dir.filePath("studio.db"),
                  "pragma journal_mode=wal; create table rf (key1 varchar(16)); insert into rf values ('K1');"
                  "select count(*) from rf;",
                  true);
    const qint64 pid = QCoreApplication::applicationPid();
    for (const char* lato : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(lato);
        const QString scelto = db.file + QLatin1String(lato);
        const QStringList prima = qrvtest::blocchiPosix(pid, db.file), primaShm = qrvtest::blocchiPosix(pid, db.file + "-shm");
        ASSERT_FALSE(prima.isEmpty());
        ASSERT_FALSE(primaShm.isEmpty());
        try {
            sqliteRestore(db.file, scelto);
            ADD_FAILURE() << "restore made";
        } catch (const EEccezione& e) {
            EXPECT_EQ(e.message(), "Il file scelto è il database in uso o un suo file di lavoro, non un backup: " + scelto);
        }
        EXPECT_EQ(qrvtest::blocchiPosix(pid, db.file).join('\n').toStdString(), prima.join('\n').toStdString());
        EXPECT_EQ(qrvtest::blocchiPosix(pid, db.file + "-shm").join('\n').toStdString(), primaShm.join('\n').toStdString());
    }
}

// A backup of a damaged SQLite database says so, naming the database, with
// what its check finds, and leaves no file behind; a database whose check
// passes and whose copy does not is told by the copy's verification.
TEST(BackupEngineSqlite, ADamagedDatabaseIsNamedAndLeavesNoFile)
{
    struct Caso {
        const char* nome;
        std::function<void(const QString&)> danneggia;
        bool danneggiato;  // the database's check finds it; else only the copy's verification
    } casi[] = {
        {"pages overwritten",
         [](const QString& f) {
             QFile d(f);
             ASSERT_TRUE(d.open(QIODevice::ReadWrite));
             ASSERT_TRUE(d.seek(4096 + 8));
             d.write(QByteArray(3000, '\xff'));
         },
         true},
        {"cut short", [](const QString& f) { QFile::resize(f, QFileInfo(f).size() - 4096 * 3); }, true},
        {"the structure unreadable",
         [](const QString& f) {
             FileSqlite s(f, "pragma writable_schema=on; update sqlite_master set sql = 'create table rf (' where name = 'rf';", false);
         },
         true},
        {"an index that disagrees with its table",
         [](const QString& f) {
             FileSqlite s(f, "pragma writable_schema=on; update sqlite_master set sql = 'create index rf_k on rf (note)' "
                             "where name = 'rf_k';", false);
         },
         false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        FileSqlite db(dir.filePath("studio.db"),
                      "create table rf (key1 varchar(16), note text); create index rf_k on rf (key1);"
                      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
                      "insert into rf select printf('K%05d', i), printf('%.300c', 'x') from n;",
                      false);
        c.danneggia(db.file);
        // what the database's own check finds
        QString trovato;
        {
            sqlite3* s = nullptr;
            sqlite3_open_v2(QFile::encodeName(db.file).constData(), &s, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(s, "pragma quick_check", -1, &st, nullptr) != SQLITE_OK) {
                trovato = QStringLiteral("Istruzione non riuscita: pragma quick_check (") + QString::fromUtf8(sqlite3_errmsg(s)) + ')';
            } else {
                QStringList r;
                int rc;
                while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                    r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                trovato = rc == SQLITE_DONE ? r.mid(0, 3).join(QStringLiteral("; "))
                                            : QStringLiteral("Lettura non riuscita: pragma quick_check (") +
                                                  QString::fromUtf8(sqlite3_errmsg(s)) + ')';
            }
            sqlite3_finalize(st);
            sqlite3_close_v2(s);
        }
        EXPECT_EQ(trovato != QLatin1String("ok"), c.danneggiato) << trovato.toStdString();
        QDir().mkpath(dir.filePath("Backup"));
        const QString bak = dir.filePath("Backup/backup__studio_20250101.bak");
        try {
            sqliteBackup(db.file, bak);
            ADD_FAILURE() << "backup made";
        } catch (const EEccezione& e) {
            if (c.danneggiato)
                EXPECT_EQ(e.message(), "Database danneggiato: " + db.file + " (" + trovato + ")");
            else
                EXPECT_TRUE(e.message().startsWith("File di backup non valido o incompleto: " + bak + ".tmp (row "))
                    << e.message().toStdString();
        }
        EXPECT_EQ(QDir(dir.filePath("Backup")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST(BackupFiles, NamesDatesAndRetentionTouchOnlyOurFiles)
{
    // The default instance has no name: no empty part in the file's name.
    EXPECT_EQ(backupFileName("", "QRV_2025", "20250314"), "backup_qrv_2025_20250314.bak");
    EXPECT_EQ(backupFileNames("", "QRV_2025", "20250314"),
              (QStringList{"backup_qrv_2025_20250314.bak", "backup__qrv_2025_20250314.bak"}));
    EXPECT_EQ(backupFileNames("Srv", "Db", "20250314"), QStringList{"backup_srv_db_20250314.bak"});
    EXPECT_EQ(backupFileDate("backup_qrv_2025_20250314.bak"), QDate(2025, 3, 14));
    EXPECT_EQ(backupFileName("Srv", "Db", "20250314103000"), "backup_srv_db_20250314103000.bak");
    EXPECT_EQ(backupFileDate("backup__db_20250314.bak"), QDate(2025, 3, 14));
    EXPECT_EQ(backupFileDate("backup_srv_db_x_20250314103000.bak"), QDate(2025, 3, 14));
    EXPECT_FALSE(backupFileDate("backup__db_2025031.bak").isValid());
    EXPECT_FALSE(backupFileDate("copia_db_20250314.bak").isValid());

    QTemporaryDir dir;
    auto make = [&](const QString& name, const QByteArray& head) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(head);
    };
    const QByteArray sqlite("SQLite format 3\0xxxx", 20), pg("PGDMP....");
    make("backup__db_20250301.bak", sqlite);      // old, ours: goes
    make("backup_db_20250302.bak", sqlite);       // old, ours under today's name: goes
    make("backup__db_20250302120000.bak", pg);    // old on-demand, ours: goes
    make("backup__db_20250310.bak", sqlite);      // on the limit: stays
    make("backup__db_20250314.bak", pg);          // recent: stays
    make("backup__db_20250301.bak.tmp", sqlite);  // not our name: stays
    make("backup__db_20250301x.bak", sqlite);     // not our name: stays
    make("backup__altro_20250101.bak", "MSSQL");  // our name, someone else's content: stays
    make("foto.bak", sqlite);
    QStringList gone = deleteBackupsBefore(dir.path(), QDate(2025, 3, 10));
    gone.sort();
    EXPECT_EQ(gone, (QStringList{"backup__db_20250301.bak", "backup__db_20250302120000.bak", "backup_db_20250302.bak"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 6);

    // A database's backups under either name, newest first; another
    // database's whose name ends the same are not its.
    make("backup_db_20250312.bak", sqlite);
    make("backup_srv_db_20250311103000.bak", sqlite);
    make("backup_xdb_20250320.bak", sqlite);
    QStringList nomi;
    for (const QString& f : backupsOf(dir.path(), "DB"))
        nomi << QFileInfo(f).fileName();
    EXPECT_EQ(nomi, (QStringList{"backup__db_20250314.bak", "backup_db_20250312.bak", "backup_srv_db_20250311103000.bak",
                                 "backup__db_20250310.bak"}));
}

// Tools installed side by side by version: the newest copy that has the tool,
// whatever else lies in the folder.
TEST(BackupEnginePg, TheNewestToolInstalledByVersionIsTaken)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    auto strumento = [&root](const QString& percorso, bool eseguibile) {
        const QString file = root.filePath(percorso);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        f.setPermissions(eseguibile ? QFileDevice::ReadOwner | QFileDevice::ExeOwner : QFileDevice::ReadOwner);
    };
    EXPECT_EQ(qrv::backup::pgToolPerVersione(root.path(), QStringLiteral("pg_dump")), QString());
    strumento(QStringLiteral("9/bin/pg_dump"), true);
    strumento(QStringLiteral("13/bin/pg_dump"), true);
    strumento(QStringLiteral("17/bin/pg_restore"), true);     // another tool only
    strumento(QStringLiteral("18/bin/pg_dump"), false);       // not executable
    strumento(QStringLiteral("common/bin/pg_dump"), true);    // not a version
    EXPECT_EQ(qrv::backup::pgToolPerVersione(root.path(), QStringLiteral("pg_dump")), root.filePath(QStringLiteral("13/bin/pg_dump")));
    EXPECT_EQ(qrv::backup::pgToolPerVersione(root.path(), QStringLiteral("pg_restore")),
              root.filePath(QStringLiteral("17/bin/pg_restore")));
    EXPECT_EQ(qrv::backup::pgToolPerVersione(root.filePath(QStringLiteral("manca")), QStringLiteral("pg_dump")), QString());
}
