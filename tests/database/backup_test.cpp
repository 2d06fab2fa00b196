// The database object's native backup and restore, the daily, on-demand and
// exit backup with its retention, and the count of connected programs, on
// both engines.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTemporaryDir>
#include <csignal>

#include "database/backup.h"
#include "database/backup_engine.h"
#include "database/locks.h"
#include "database/serverinfo.h"
#include "framework/globals.h"
#include "framework/services.h"
#include "framework/startupchecks.h"
#include "support/faultfs.h"
#include "tests/database/dbfixture.h"

using namespace qrvtest;

namespace {

class Backup : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        salvato_ = PrgConf;
        PrgConf.Dirs.App = app_.path() + '/';
        PrgConf.AppInfo.UserName = "mario";
        auto& imp = PrgConf.Impostazioni;
        imp.SuDisco.EseguiBackup = true;
        imp.Globale = {};
        imp.Globale.GiorniBackup = 7;
        imp.Globale.BackupDiTuttiIDatabase = false;
        // The sessions list names each program by the mark its locks carry:
        // set here, whatever a start run by an earlier test of the process left.
        identita_ = IdentitaLocks();
        TLockIdentita id = identita_;
        id.Sigla = QStringLiteral("RSC");
        SetIdentitaLocks(id);
        ASSERT_TRUE(InitLocks(tdb_->name()));
        creaTabellaSezione("rf");
        exec(R"(insert into rf (key1, key2, rf002) values ("RSSMRA80A01H501U", 1, "l'anno ""x"""), ("BNCLGU70B02F205X", 2, "due"))");
    }
    void TearDown() override
    {
        PrgConf = salvato_;
        SetIdentitaLocks(identita_);
        DbTest::TearDown();
    }
    QStringList righe() { return {scalar("select count(*) from rf").toString(), scalar("select max(rf002) from rf").toString()}; }
    QStringList bak(const QString& cartella) { return QDir(cartella).entryList({"*.bak"}, QDir::Files, QDir::Name); }
    QString oggi() const { return QDate::currentDate().toString("yyyyMMdd"); }
    QString nomeBackup(const QString& data) const { return qrv::backup::backupFileName(GetNomeIstanza(), tdb_->name(), data); }
    // The worker arguments for this test's database.
    QStringList motore()
    {
        if (sqlite())
            return {"sqlite", QFileInfo(db()->FileDatabase(tdb_->name())).absolutePath(), tdb_->name(), "", "0", ""};
        const auto& p = tdb_->params();
        return {"postgresql", "", tdb_->name(), p.Server, QString::number(p.Port), p.Utente};
    }

    TPrgConf salvato_;
    TLockIdentita identita_;
    QTemporaryDir app_;
};

} // namespace

TEST_P(Backup, BackupAndRestoreOfTheCurrentDatabase)
{
    const QString cartella = GetDirectoryBackup();
    ASSERT_FALSE(cartella.isEmpty());
    EXPECT_TRUE(cartella.endsWith("/Backup/"));
    EXPECT_TRUE(QFileInfo(cartella).isDir());
    const QString file = cartella + nomeBackup("20250314");
    const QStringList prima = righe();
    ASSERT_TRUE(BackupDatabase(tdb_->name(), file, "Backup", "Descrizione", true));
    EXPECT_TRUE(EsisteFileBackup(file));
    exec("delete from rf");
    ASSERT_TRUE(RestoreDatabase(tdb_->name(), file));
    // The program goes on on the restored database, locks included.
    EXPECT_EQ(righe(), prima);
    EXPECT_EQ(GetNomeDatabase(), tdb_->name());
    EXPECT_TRUE(StartLock("RSSMRA80A01H501U", ltKey, "prova", false));
    EXPECT_TRUE(EndLock("RSSMRA80A01H501U", ltKey));
}

TEST_P(Backup, RestoreOfACutFileIsRefusedAndChangesNothing)
{
    const QString file = GetDirectoryBackup() + nomeBackup("20250314");
    ASSERT_TRUE(BackupDatabase(tdb_->name(), file, "B", "D", true));
    exec(R"(insert into rf (key1, key2) values ("DOPO", 3))");
    const QStringList ora = righe();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.resize(f.size() / 2);
    f.close();
    expectReport("RestoreDatabase");
    EXPECT_FALSE(RestoreDatabase(tdb_->name(), file));
    EXPECT_EQ(righe(), ora);
    // An unknown database is never restored.
    expectReport("RestoreDatabase");
    EXPECT_FALSE(RestoreDatabase("qrv_nessuno", file));
}

TEST_P(Backup, MissingNamesAreRefusedWithTheirMessages)
{
    dialogs().expect("Funzione BackupDatabase: Nome database non assegnato");
    EXPECT_FALSE(BackupDatabase("", "x.bak", "N", "D", true));
    dialogs().expect("Funzione BackupDatabase: Backup file non assegnato");
    EXPECT_FALSE(BackupDatabase(tdb_->name(), "", "N", "D", true));
}

TEST_P(Backup, DailyRunsOnceADayOnDemandAddsAStampedFileAndOldSetsGo)
{
    auto& glb = PrgConf.Impostazioni.Globale;
    const QString cartella = GetDirectoryBackup();
    QTemporaryDir extra;
    glb.PathBackupSupp[1] = extra.path();
    glb.AbilitaGiorniBackupSupp[1] = true;
    glb.GiorniBackupSupp[1] = 30;

    // Old sets (a real backup's content under older dates) and a stranger's file.
    const QString modello = cartella + "modello.tmp";
    ASSERT_TRUE(BackupDatabase(tdb_->name(), modello, "", "", true));
    const QDate d = QDate::currentDate();
    const QString vecchio = nomeBackup(d.addDays(-30).toString("yyyyMMdd"));
    const QString recente = nomeBackup(d.addDays(-3).toString("yyyyMMdd"));
    const QString limite = nomeBackup(d.addDays(-7).toString("yyyyMMdd"));
    for (const QString& n : {vecchio, recente, limite})
        ASSERT_TRUE(QFile::copy(modello, cartella + n));
    ASSERT_TRUE(QFile::copy(modello, extra.filePath(nomeBackup(d.addDays(-40).toString("yyyyMMdd")))));
    ASSERT_TRUE(QFile::copy(modello, extra.filePath(nomeBackup(d.addDays(-20).toString("yyyyMMdd")))));
    QFile::remove(modello);
    QFile estraneo(cartella + "backup__altro_20000101.bak");
    ASSERT_TRUE(estraneo.open(QIODevice::WriteOnly));
    estraneo.write("non nostro");
    estraneo.close();

    ASSERT_TRUE(EseguiBackupGiornaliero(MODO_BACKUP_GIORNALIERO));
    const QString diOggi = nomeBackup(oggi());
    QStringList attesi{diOggi, recente, limite, "backup__altro_20000101.bak"};
    attesi.sort();
    EXPECT_EQ(bak(cartella), attesi);
    EXPECT_EQ(bak(extra.path()), QStringList({nomeBackup(d.addDays(-20).toString("yyyyMMdd")), diOggi}));
    const QDateTime scritto = QFileInfo(cartella + diOggi).lastModified();

    // The same day again: nothing is backed up.
    ASSERT_TRUE(EseguiBackupGiornaliero(MODO_BACKUP_GIORNALIERO));
    EXPECT_EQ(QFileInfo(cartella + diOggi).lastModified(), scritto);
    EXPECT_EQ(bak(cartella).size(), 4);

    // On demand: one more file, named to the second.
    ASSERT_TRUE(EseguiBackupGiornaliero(MODO_BACKUP_SU_RICHIESTA));
    const QStringList dopo = bak(cartella);
    ASSERT_EQ(dopo.size(), 5);
    int stampati = 0;
    for (const QString& n : dopo)
        stampati += n.contains(QRegularExpression("_" + oggi() + "\\d{6}\\.bak$"));
    EXPECT_EQ(stampati, 1);

    // The daily backup restores into an equal database.
    const QStringList prima = righe();
    exec("delete from rf");
    ASSERT_TRUE(RestoreDatabase(tdb_->name(), cartella + diOggi));
    EXPECT_EQ(righe(), prima);

    // Today's backup made by a former release, under the name with an empty
    // instance part, counts as today's: no second one.
    const QString vecchioNome = "backup__" + tdb_->name().toLower() + "_" + oggi() + ".bak";
    ASSERT_TRUE(QFile::rename(cartella + diOggi, cartella + vecchioNome));
    ASSERT_TRUE(EseguiBackupGiornaliero(MODO_BACKUP_GIORNALIERO));
    EXPECT_FALSE(QFileInfo::exists(cartella + diOggi));
    EXPECT_TRUE(QFileInfo::exists(cartella + vecchioNome));
}

// The first start's daily run leaves out the database the start created and
// backs up the others as every day; the next start of the day backs it up.
TEST_P(Backup, FirstStartLeavesTheNewDatabaseToTheNextStart)
{
    const QString cartella = GetDirectoryBackup();
    // Every database of the embedded engine's data folder is this test's
    // own; on a server, every test's: there the current one alone is asked for.
    const QString altro = tdb_->name() + "_altro";
    if (sqlite()) {
        ASSERT_TRUE(CreaDatabase(altro));
        PrgConf.Impostazioni.Globale.BackupDiTuttiIDatabase = true;
    }
    EXPECT_TRUE(EseguiBackupGiornaliero(MODO_BACKUP_PRIMO_AVVIO));
    const QStringList primo = bak(cartella);
    EXPECT_FALSE(primo.contains(nomeBackup(oggi())));
    if (sqlite())
        EXPECT_TRUE(primo.contains(qrv::backup::backupFileName(GetNomeIstanza(), altro, oggi()))) << primo.join(' ').toStdString();
    ASSERT_TRUE(EseguiBackupGiornaliero(MODO_BACKUP_GIORNALIERO));
    EXPECT_TRUE(bak(cartella).contains(nomeBackup(oggi())));
    // Off in the settings, it is off on the first start too.
    for (const QString& n : bak(cartella))
        QFile::remove(cartella + n);
    PrgConf.Impostazioni.SuDisco.EseguiBackup = false;
    EXPECT_FALSE(EseguiBackupGiornaliero(MODO_BACKUP_PRIMO_AVVIO));
    EXPECT_TRUE(bak(cartella).isEmpty());
    if (sqlite())
        EliminaDatabase(altro);
}

TEST_P(Backup, SettingsDecideWhetherItRuns)
{
    auto& imp = PrgConf.Impostazioni;
    const QString cartella = GetDirectoryBackup();
    imp.SuDisco.EseguiBackup = false;
    imp.Globale.BackupUscita = true;
    EXPECT_FALSE(EseguiBackupGiornaliero(MODO_BACKUP_GIORNALIERO));
    EXPECT_FALSE(EseguiBackupGiornaliero(MODO_BACKUP_USCITA));
    EXPECT_TRUE(bak(cartella).isEmpty());
    imp.SuDisco.EseguiBackup = true;
    imp.Globale.BackupUscita = false;
    EXPECT_FALSE(EseguiBackupGiornaliero(MODO_BACKUP_USCITA));
    imp.Globale.BackupUscita = true;
    EXPECT_TRUE(EseguiBackupGiornaliero(MODO_BACKUP_USCITA));
    EXPECT_EQ(bak(cartella), QStringList{nomeBackup(oggi())});
}

namespace {

// A wait window that hands each new first line to the test.
struct AttesaSpia : TWaitForm {
    std::function<void(const QString&)> primaRiga;
    void AggiornaRiga(int Riga) override
    {
        if (Riga == 1 && primaRiga)
            primaRiga(Righe().at(0));
    }
};

} // namespace

// A database dropped by someone else after the run has listed it, and a name
// that is no longer there, are skipped, not failed: the others are backed
// up, the run succeeds, and one warning names what it skipped. The window's
// first line names the database just before its copy begins.
TEST_P(Backup, ADatabaseDroppedDuringTheRunIsSkippedAndNamed)
{
    const QString via = tdb_->name() + "_via", mai = tdb_->name() + "_mai";
    struct ServiziSalvati {
        qrv::Services s = qrv::services();
        ~ServiziSalvati() { qrv::services() = s; }
    } salvati;
    int eliminati = 0;
    qrv::services().CreaWaitForm = [&] {
        auto* w = new AttesaSpia;
        w->primaRiga = [&](const QString& riga) {
            if (riga == "Backup database " + via + " in corso...")
                eliminati += EliminaDatabase(via);
        };
        return w;
    };
    const QString cartella = GetDirectoryBackup();
    struct Caso {
        const char* nome;
        bool soloFile;       // the data folder holds this test's databases only; a server, every test's
        QString saltati;     // the warning's lines
        std::function<bool()> esegui;
    };
    const Caso casi[] = {
        {"given databases", false, mai + "\r\n" + via,
         [&] { return EseguiBackupDatabase(MODO_BACKUP_GIORNALIERO, {mai, via, tdb_->name()}); }},
        {"every database", true, via,
         [&] {
             PrgConf.Impostazioni.Globale.BackupDiTuttiIDatabase = true;
             return EseguiBackupGiornaliero(MODO_BACKUP_GIORNALIERO);
         }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        if (c.soloFile && !sqlite())
            continue;
        for (const QString& n : bak(cartella))
            QFile::remove(cartella + n);
        eliminati = 0;
        ASSERT_TRUE(CreaDatabase(via));
        dialogs().expect("Backup non eseguito dei database eliminati durante il backup:\r\n" + c.saltati);
        EXPECT_TRUE(c.esegui());
        EXPECT_EQ(eliminati, 1);
        EXPECT_EQ(bak(cartella), QStringList{nomeBackup(oggi())});
        EXPECT_EQ(dialogs().pendingExpectations(), 0);
        if (EsisteDatabase(via))
            EliminaDatabase(via);
    }
}

// The exit backup runs only for the database's only program: the program's
// own lock session is not another user; a second program is.
TEST_P(Backup, ConnectedProgramsCountEachProgramOnce)
{
    EXPECT_EQ(GetNumeroUtentiConnessi(QString()), 1);
    ASSERT_EQ(GetListaUtentiConnessi().size(), 1u);
    // A program named by its full path is compared by its file name only.
    const QString nome = GetListaUtentiConnessi()[0].ProgramName;
    ASSERT_FALSE(nome.isEmpty());
    EXPECT_EQ(GetNumeroUtentiConnessi("C:\\Programmi\\App\\" + nome), 1);
    EXPECT_EQ(GetNumeroUtentiConnessi("/opt/app/" + nome.toUpper()), 1);
    EXPECT_EQ(GetNumeroUtentiConnessi("C:\\Programmi\\App\\altro.exe"), 0);
    QProcess altro;
    altro.start(QCoreApplication::applicationDirPath() + "/crash/qrv_crash", QStringList{"sessione"} + motore());
    ASSERT_TRUE(altro.waitForReadyRead(30000));
    ASSERT_EQ(QString::fromUtf8(altro.readLine()).trimmed(), "PRONTO") << altro.readAllStandardError().toStdString();
    EXPECT_EQ(GetNumeroUtentiConnessi(QString()), 2);
    ::kill(pid_t(altro.processId()), SIGKILL);
    altro.waitForFinished();
    // A dead program is no longer counted (a server notices its session ends).
    for (int i = 0; i < 50 && GetNumeroUtentiConnessi(QString()) != 1; ++i)
        QThread::msleep(100);
    EXPECT_EQ(GetNumeroUtentiConnessi(QString()), 1);
}

TEST_P(Backup, ServerInformation)
{
    const QStringList p = GetServerProperty();
    EXPECT_TRUE(p.contains(sqlite() ? "Motore=SQLite" : "Motore=PostgreSQL")) << p.join(',').toStdString();
    EXPECT_TRUE(p.contains("Database=" + tdb_->name()));
    int mb = 0;
    EXPECT_TRUE(GetDiskFree(app_.path(), mb));
    EXPECT_GT(mb, 0);
    EXPECT_TRUE(GetDiskFree("C:\\", mb));
    EXPECT_EQ(mb, -1);
    EXPECT_TRUE(GetDataOraServer().isValid());
    EXPECT_TRUE(GetListaDatabase().contains(tdb_->name(), Qt::CaseInsensitive));
}

// The free space comes from the file system itself, so a folder the mount
// table does not list still answers; only what is not a folder gives -1.
TEST_P(Backup, DiskFreeAsksTheFileSystem)
{
    qrv::test::PiccoloDisco disco(8 * 1024);
    if (!disco.ok())
        GTEST_SKIP() << "mount not permitted here";
    QFile file(disco.path() + "/un_file.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        QString percorso;
        int minimo, massimo;
    } casi[] = {
        {disco.path(), 7, 8},
        {disco.path() + "/", 7, 8},
        {disco.path() + "/un_file.txt", -1, -1},
        {disco.path() + "/non_esiste", -1, -1},
    };
    for (const auto& c : casi) {
        int mb = 0;
        EXPECT_TRUE(GetDiskFree(c.percorso, mb)) << c.percorso.toStdString();
        EXPECT_GE(mb, c.minimo) << c.percorso.toStdString();
        EXPECT_LE(mb, c.massimo) << c.percorso.toStdString();
    }
    disco.riempi();
    int mb = -1;
    EXPECT_TRUE(GetDiskFree(disco.path(), mb));
    EXPECT_EQ(mb, 0);
}

QRV_DB_SUITE(Backup);

TEST(BackupSelezione, EveryDatabaseButTheRegistryArchive)
{
    const QStringList server{"Fiscali", "QZANAGRAARC", "qzaltro", "QBL_2025", "Archivio"};
    using qrv::backup::databaseDaSalvare;
    // Only the archive itself is left out, not the databases sharing its first letters.
    EXPECT_EQ(databaseDaSalvare(server, "fiscali", true), (QStringList{"Fiscali", "qzaltro", "QBL_2025", "Archivio"}));
    EXPECT_EQ(databaseDaSalvare(server, "fiscali", false), (QStringList{"Fiscali", "QBL_2025"}));
    EXPECT_EQ(databaseDaSalvare(server, "qzanagraarc", false), (QStringList{"QBL_2025"}));
    EXPECT_TRUE(databaseDaSalvare({}, "x", true).isEmpty());
}

// The same on a real data folder with several databases.
TEST(BackupSelezione, EveryDatabaseOfTheDataFolderIsBackedUp)
{
    TestDatabase tdb(qrv::DbEngine::SQLite);
    ASSERT_TRUE(tdb.ok());
    SetUniDB(tdb.db());
    const TPrgConf salvato = PrgConf;
    PrgConf.Impostazioni.SuDisco.EseguiBackup = true;
    PrgConf.Impostazioni.Globale = {};
    PrgConf.Impostazioni.Globale.BackupDiTuttiIDatabase = true;
    ASSERT_TRUE(InitLocks(tdb.name()));
    for (const char* altro : {"QZANAGRAARC", "qzaltro", "archivio"})
        ASSERT_TRUE(CreaDatabase(altro));
    ASSERT_TRUE(EseguiBackupGiornaliero(MODO_BACKUP_SU_RICHIESTA));
    QStringList salvati;
    for (const QString& n : QDir(GetDirectoryBackup()).entryList({"*.bak"}, QDir::Files))
        salvati << n.section('_', 1, -2);  // the default instance has no part of its own
    salvati.sort();
    QStringList attesi{"archivio", "qzaltro", tdb.name().toLower()};
    attesi.sort();
    EXPECT_EQ(salvati, attesi);
    PrgConf = salvato;
}

// The exit backup of shut-down: only with its setting, only for the
// database's only program, never after a fatal stop.
TEST_P(Backup, ExitBackupOnlyForTheLastProgram)
{
    auto& s = qrv::services();
    const qrv::Services salvati = s;
    s.EsisteConnessione = [] { return EsisteConnessione(); };
    s.GetNumeroUtentiConnessi = [] { return GetNumeroUtentiConnessi(QString()); };
    InstallaServiziBackup();
    const QString cartella = GetDirectoryBackup();

    EseguiBackupUscita();  // BackupUscita off
    EXPECT_TRUE(bak(cartella).isEmpty());
    PrgConf.Impostazioni.Globale.BackupUscita = true;

    QProcess altro;
    altro.start(QCoreApplication::applicationDirPath() + "/crash/qrv_crash", QStringList{"sessione"} + motore());
    ASSERT_TRUE(altro.waitForReadyRead(30000));
    EseguiBackupUscita();  // another program is still on the database
    EXPECT_TRUE(bak(cartella).isEmpty());
    ::kill(pid_t(altro.processId()), SIGKILL);
    altro.waitForFinished();
    for (int i = 0; i < 50 && GetNumeroUtentiConnessi(QString()) != 1; ++i)
        QThread::msleep(100);

    ApplicazioneTerminata = true;
    EseguiBackupUscita();
    EXPECT_TRUE(bak(cartella).isEmpty());
    ApplicazioneTerminata = false;

    EseguiBackupUscita();
    EXPECT_EQ(bak(cartella), QStringList{nomeBackup(oggi())});
    s = salvati;
}
