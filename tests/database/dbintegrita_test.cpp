// An existing database file that is damaged is never replaced nor taken for
// a new installation; the start names it, offers the newest backup that
// reads back whole, and keeps the damaged file aside when restoring.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "database/backup.h"
#include "database/backup_engine.h"
#include "database/dbconnection.h"
#include "database/dbintegrita.h"
#include "database/dbstartup.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "tests/database/dbfixture.h"
#include "support/blocchiposix.h"

namespace {

using qrv::DialogService;

QByteArray leggiByte(const QString& f)
{
    QFile x(f);
    x.open(QIODevice::ReadOnly);
    return x.readAll();
}

void scriviFile(const QString& f, const QByteArray& b)
{
    QFile x(f);
    ASSERT_TRUE(x.open(QIODevice::WriteOnly | QIODevice::Truncate));
    x.write(b);
}

int righe(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, "select count(*) from righe", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// A data folder with one database of 300 rows and its backups.
struct Cartella {
    QTemporaryDir dir;
    QString nome = QStringLiteral("Studio");
    QString file, backupBuono, backupVecchio;

    Cartella()
    {
        file = dir.filePath("Studio.db");
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        sqlite3_exec(db,
                     "pragma journal_mode=wal; create table righe(id integer primary key, testo text);"
                     "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
                     "insert into righe select i, printf('riga %d %.200c', i, 'x') from n;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QDir().mkpath(dir.filePath("Backup"));
        backupVecchio = dir.filePath("Backup/backup__studio_20250101.bak");
        backupBuono = dir.filePath("Backup/backup_studio_20250301.bak");
        qrv::backup::sqliteBackup(file, backupVecchio);
        qrv::backup::sqliteBackup(file, backupBuono);
        // The newest one is cut short: it is not offered.
        qrv::backup::sqliteBackup(file, dir.filePath("Backup/backup_studio_20250302.bak"));
        QFile::resize(dir.filePath("Backup/backup_studio_20250302.bak"), 4096);

        TDBParams& p = PrgConf.DBParams;
        p = TDBParams{};
        p.Engine = deSQLite;
        p.CartellaDati = dir.path() + '/';
        p.Database = nome;
        PrgConf.Dirs.Configs.UserConfig = dir.path() + "/Configs/";
        PrgConf.NomeFileLogEccezioni = dir.path() + "/Configs/ErrorLog_QRV_2025.txt";
        QDir().mkpath(PrgConf.Dirs.Configs.UserConfig);
        InstallaServiziDatabase();
    }
    ~Cartella()
    {
        qrv::services().FreeConnessioneSQLServer();
        qrv::services() = qrv::Services();
    }
    // Start-up steps 40 to 60; the result of step 60.
    bool avvia(bool& creato)
    {
        auto& s = qrv::services();
        if (!s.CreaConnessioneSQLServer())
            return false;
        return s.VerificaDatabase(nome, creato);
    }
};

struct Guasto {
    const char* nome;
    std::function<void(const QString&)> danneggia;
    const char* motivo;
};

const Guasto kGuasti[] = {
    {"vuoto", [](const QString& f) { QFile::resize(f, 0); }, "il file è vuoto"},
    {"troncato", [](const QString& f) { QFile::resize(f, QFileInfo(f).size() / 2); }, "il file è incompleto (troncato)"},
    {"spazzatura", [](const QString& f) { scriviFile(f, QByteArray(20000, 'z')); }, "il file non è un database"},
};

TEST(DatabaseDanneggiato, RefusedNamedAndLeftAsItIs)
{
    for (const Guasto& g : kGuasti) {
        SCOPED_TRACE(g.nome);
        Cartella c;
        g.danneggia(c.file);
        const QByteArray danneggiato = leggiByte(c.file);
        qrv::DialogAnswer no;
        no.result = mrNo;
        DialogService::instance().expect(QStringLiteral("Il database Studio è danneggiato: ") + g.motivo, no);
        bool creato = true;
        EXPECT_FALSE(c.avvia(creato));
        const auto& d = DialogService::instance().shown().back();
        EXPECT_TRUE(d.text.contains("File: " + c.file)) << d.text.toStdString();
        EXPECT_TRUE(d.text.contains("Ultimo backup verificato: " + c.backupBuono)) << d.text.toStdString();
        // Written to the error log as well, for a run nobody watched.
        const QString log = QString::fromUtf8(leggiByte(PrgConf.NomeFileLogEccezioni));
        EXPECT_TRUE(log.contains(QStringLiteral("Il database Studio è danneggiato: ") + g.motivo)) << log.toStdString();
        EXPECT_TRUE(log.contains("Ultimo backup verificato: " + c.backupBuono));
        // Nothing was created or replaced: the file is what it was.
        EXPECT_EQ(leggiByte(c.file), danneggiato);
        EXPECT_EQ(QDir(c.dir.path()).entryList({"*.danneggiato-*"}, QDir::Files).size(), 0);
    }
}

TEST(DatabaseDanneggiato, RestoredFromTheNewestVerifiedBackupKeepingTheDamagedFile)
{
    for (const Guasto& g : kGuasti) {
        SCOPED_TRACE(g.nome);
        Cartella c;
        g.danneggia(c.file);
        const QByteArray danneggiato = leggiByte(c.file);
        qrv::DialogAnswer si;
        si.result = mrYes;
        DialogService::instance().expect(QStringLiteral("Il database Studio è danneggiato"), si);
        DialogService::instance().expect(QStringLiteral("Database Studio ripristinato dal backup: ") + c.backupBuono);
        bool creato = true;
        ASSERT_TRUE(c.avvia(creato));
        EXPECT_FALSE(creato);
        EXPECT_EQ(righe(c.file), 300);
        const QStringList conservati =
            QDir(c.dir.path()).entryList({"Studio.db.danneggiato-??????????????"}, QDir::Files);
        ASSERT_EQ(conservati.size(), 1);
        EXPECT_EQ(leggiByte(c.dir.filePath(conservati[0])), danneggiato);
        ASSERT_TRUE(qrv::services().ConnettiDatabase(c.nome));
    }
}

TEST(DatabaseDanneggiato, WithoutABackupTheStartStopsAndSaysSo)
{
    Cartella c;
    QDir(c.dir.filePath("Backup")).removeRecursively();
    QFile::resize(c.file, 0);
    DialogService::instance().expect("Nessun backup verificato del database in: " + c.dir.path() + "/Backup/");
    bool creato = true;
    EXPECT_FALSE(c.avvia(creato));
    EXPECT_EQ(QFileInfo(c.file).size(), 0);
}

// Damage inside the pages is looked for after a run that ended badly, and
// a backup names the database, not its own file, when the database is bad.
TEST(DatabaseDanneggiato, DamagedPagesAfterABadEndAndBeforeABackup)
{
    Cartella c;
    {
        QFile f(c.file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(4096 + 8));  // the second page's cells
        f.write(QByteArray(3000, '\xff'));
    }
    try {
        qrv::backup::sqliteBackup(c.file, c.dir.filePath("Backup/nuovo.bak"));
        ADD_FAILURE() << "backup of a damaged database";
    } catch (const qrv::EEccezione& e) {
        EXPECT_TRUE(e.message().startsWith("Database danneggiato: " + c.file)) << e.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(c.dir.filePath("Backup/nuovo.bak")));

    // A clean previous run: the cheap checks only, the start goes on.
    bool creato = true;
    ASSERT_TRUE(c.avvia(creato));
    const QString segno = PrgConf.Dirs.Configs.UserConfig + "esecuzione_in_corso.txt";
    EXPECT_TRUE(QFileInfo::exists(segno));
    qrv::services().FreeConnessioneSQLServer();  // a clean end takes the mark away
    EXPECT_FALSE(QFileInfo::exists(segno));
    ASSERT_TRUE(c.avvia(creato));
    qrv::services().FreeConnessioneSQLServer();
    // A run killed half-way leaves its mark, and the next start reads every page.
    scriviFile(segno, "2025-03-01T10:00:00\n");
    qrv::DialogAnswer no;
    no.result = mrNo;
    DialogService::instance().expect("Il database Studio è danneggiato: il contenuto è danneggiato", no);
    EXPECT_FALSE(c.avvia(creato));
}

// A damaged file that another program still has open is not swapped for
// its backup: that program would go on writing into the file set aside.
// The start says so and ends; the file stays as it is.
TEST(DatabaseDanneggiato, NotRestoredUnderAnotherProgramThatHasItOpen)
{
    Cartella c;
    {
        QFile f(c.file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(4096 + 8));  // the second page's cells; the first still reads
        f.write(QByteArray(3000, '\xff'));
    }
    sqlite3* altro = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(c.file).constData(), &altro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(altro, "select count(*) from sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
    const QByteArray danneggiato = leggiByte(c.file);
    scriviFile(PrgConf.Dirs.Configs.UserConfig + "esecuzione_in_corso.txt", "2025-03-01T10:00:00\n");
    DialogService::instance().expect("Il database è aperto da un altro programma: chiuderlo prima di ripristinare il backup.");
    bool creato = true;
    EXPECT_FALSE(c.avvia(creato));
    EXPECT_TRUE(DialogService::instance().shown().back().text.contains("Ultimo backup verificato: " + c.backupBuono));
    EXPECT_EQ(leggiByte(c.file), danneggiato);
    EXPECT_EQ(QDir(c.dir.path()).entryList({"*.danneggiato-*"}, QDir::Files).size(), 0);
    sqlite3_close(altro);
}

// The start's check reads the live file through the engine, after a clean
// end and after a bad one: the shared lock that the program's own connection
// holds on it stays. Without it another program ending its session takes
// the write-ahead log for abandoned and deletes it under this one.
TEST(DatabaseDanneggiato, TheStartsCheckLeavesTheProgramsLockOnTheFile)
{
    for (const bool fineBrusca : {false, true}) {
        SCOPED_TRACE(fineBrusca ? "dopo una fine brusca" : "dopo una fine regolare");
        Cartella c;
        qrv::ConnectParams cp;
        cp.file = c.file;
        const auto aperta = qrv::DbConnection::open(cp);  // as the start opens it ahead
        aperta->exec(QStringLiteral("select count(*) from righe"));
        const qint64 pid = QCoreApplication::applicationPid();
        // The shared lock a connection in WAL mode keeps between its
        // transactions (a passing write lock of its opening aside).
        // A lock the listing shows twice (caught while the engine takes it
        // again) is one lock: what counts is that it stays.
        const auto letture = [&] {
            QStringList l = qrvtest::blocchiPosix(pid, c.file).filter(" READ ");
            l.removeDuplicates();
            return l;
        };
        const QStringList prima = letture();
        ASSERT_FALSE(prima.isEmpty());
        if (fineBrusca)
            scriviFile(PrgConf.Dirs.Configs.UserConfig + "esecuzione_in_corso.txt", "2025-03-01T10:00:00\n");
        bool creato = true;
        ASSERT_TRUE(c.avvia(creato));
        EXPECT_FALSE(creato);
        EXPECT_EQ(letture().join('\n').toStdString(), prima.join('\n').toStdString());
        EXPECT_TRUE(QFileInfo::exists(c.file + "-wal"));
    }
}

} // namespace
