/*
 * Checks the lock on a semaphore file at three levels: LockFile by itself, StartSemaforo and
 * EndSemaforo on top of it, and the service slots that hand both to other code. Contention comes
 * from a second lock object in the same process, from a timer that releases while the code under
 * test waits, or from helper processes, one of which is killed. The semaphore tests share global
 * state: the path and handle in PrgConf.FileSemaforo, the flag ApplicazioneInizializzata, the
 * longest windowless wait and the DialogService. Dialogs expected by a test must be registered
 * before the call that shows them.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <csignal>
#include <memory>

#include "framework/appinfo.h"
#include "framework/globals.h"
#include "framework/services.h"
#include "framework/messages.h"
#include "framework/semaforo.h"
#include "platform/dialogs.h"
#include "platform/filelock.h"
#include "support/faultfs.h"
#include "helpers.h"
#include "support/fixturesemaforo.h"

using namespace qrv;

namespace {

// Built beside the test executables (tests/crash/).
QString helper() { return QCoreApplication::applicationDirPath() + "/crash/qrv_crash"; }

// Reads the helper's output until a line beginning with `prefix` arrives.
QString attendiRiga(QProcess& p, const QString& prefix, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        // Buffered lines are drained before waiting again. Lines that don't match are consumed
        // too, so a later call can't find them.
        while (p.canReadLine()) {
            const QString l = QString::fromUtf8(p.readLine()).trimmed();
            if (l.startsWith(prefix))
                return l;
        }
        // Short waits let the loop look at the deadline again; a silent helper overruns it by
        // about 100 ms at most.
        p.waitForReadyRead(100);
    }
    // A null string on timeout equals no expected line, so the caller's comparison fails.
    return {};
}

} // namespace

TEST(LockFile, HeldFileIsBusyForOthersAndGoneAfterRelease)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("semaforo.txt");
    LockFile a, b;
    ASSERT_EQ(a.tryAcquire(f), LockFile::Esito::Preso);
    EXPECT_TRUE(QFileInfo::exists(f));
    // The blanks around the number keep pid 12 from matching inside pid 123.
    EXPECT_TRUE(LockFile::holderOf(f).contains(QString(" pid %1 ").arg(getpid())));
    // A second open in the same process is a different holder: it must wait.
    EXPECT_EQ(b.tryAcquire(f), LockFile::Esito::Occupato);
    EXPECT_FALSE(b.held());
    a.release();
    EXPECT_FALSE(QFileInfo::exists(f));
    EXPECT_EQ(b.tryAcquire(f), LockFile::Esito::Preso);
    a.release();  // not held: nothing
    // The file now belongs to b: a release by an object that holds nothing must not delete it.
    EXPECT_TRUE(QFileInfo::exists(f));
}

TEST(LockFile, FileLeftByADeadHolderIsTakenOver)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("semaforo.txt");
    QFile left(f);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    // Pid 1 is normally a running process, yet the file is taken over: what counts is the lock,
    // not the file's presence or the holder written in it.
    left.write("qualcuno@altro pid 1\n");
    left.close();
    LockFile a;
    EXPECT_EQ(a.tryAcquire(f), LockFile::Esito::Preso);
}

TEST(LockFile, UnusableFolderIsAnError)
{
    LockFile a;
    // Nothing can be created under /proc, even by root, so this must be told apart from Occupato,
    // which would invite a wait.
    EXPECT_EQ(a.tryAcquire("/proc/qrv-non-scrivibile/semaforo.txt"), LockFile::Esito::Errore);
    EXPECT_FALSE(a.error().isEmpty());
}

TEST(LockFile, FileInUseMeansLockedByAnother)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("x.dat");
    EXPECT_FALSE(FileInUso(f));  // missing
    QFile plain(f);
    // Opening for writing creates the file, so from here on it exists and has an open handle but
    // still carries no lock.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    EXPECT_FALSE(FileInUso(f));  // open, not locked
    LockFile l;
    ASSERT_EQ(l.tryAcquire(f), LockFile::Esito::Preso);
    EXPECT_TRUE(FileInUso(f));
}

TEST(LockFile, WaitWithoutWindowCountsAttemptsAndGivesUp)
{
    int n = 0, ultimo = 0;
    // The condition counts its own calls, 1, 2, 3, and turns true on the third; the callback
    // receives the number of the attempt.
    EXPECT_TRUE(attendiSenzaFinestra([&] { return ++n == 3; }, 10, 5000, [&](int t) { ultimo = t; }));
    EXPECT_EQ(ultimo, 3);  // the successful attempt counts too
    // This condition never holds, so only the time limit can end the call.
    EXPECT_FALSE(attendiSenzaFinestra([] { return false; }, 10, 50));
}

// Two processes contend; the holder is killed; the waiter gets the semaphore
// at its next attempt, within a few seconds.
TEST(LockFile, KilledHolderReleasesTheSemaphoreToTheWaiter)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("semaforo.txt");
    QProcess holder, waiter;
    holder.start(helper(), {"hold-semaforo", f});
    // The waiter starts only after the holder reports the lock; otherwise it could find the file
    // free and take it first.
    ASSERT_EQ(attendiRiga(holder, "PRESO"), "PRESO") << helper().toStdString();
    waiter.start(helper(), {"wait-semaforo", f, "30"});
    ASSERT_EQ(attendiRiga(waiter, "OCCUPATO"), "OCCUPATO");
    // The result is dropped because the call serves as a pause that lets failed attempts add up.
    // Were the waiter to get the lock here, its line would be consumed and the later search for it
    // would fail.
    attendiRiga(waiter, "PRESO", 2500);  // still waiting while the holder lives
    ::kill(pid_t(holder.processId()), SIGKILL);
    // Once the process has ended, the kernel has dropped its locks, so the time measured below is
    // the waiter's alone.
    holder.waitForFinished();
    EXPECT_TRUE(QFileInfo::exists(f));  // the dead holder left its file
    QElapsedTimer t;
    t.start();
    const QString got = attendiRiga(waiter, "PRESO", 10000);
    EXPECT_TRUE(got.startsWith("PRESO ")) << got.toStdString();
    EXPECT_LT(t.elapsed(), 3000);
    // Skips the six characters of "PRESO " to read the attempt count: "PRESO 4" gives 4. A missing
    // number gives 0 and fails.
    EXPECT_GE(got.mid(6).toInt(), 3);
    waiter.waitForFinished();
    EXPECT_EQ(waiter.exitCode(), 0);
}

using qrvtest::SemaforoTest;

TEST_F(SemaforoTest, StartAndEndWhenFree)
{
    EndSemaforo();  // not held: nothing
    ASSERT_TRUE(StartSemaforo("Scrittura file: x"));
    EXPECT_NE(PrgConf.FileSemaforo.HandleFile, 0);
    EXPECT_TRUE(QFileInfo::exists(nome()));
    EndSemaforo();
    EXPECT_EQ(PrgConf.FileSemaforo.HandleFile, 0);
    EXPECT_FALSE(QFileInfo::exists(nome()));
    EXPECT_TRUE(DialogService::instance().shown().empty());
}

TEST_F(SemaforoTest, BusySemaphoreIsWaitedForWithoutAWindowAndLogged)
{
    const QString log = dir_.filePath("dialoghi.log");
    qputenv("QRV_DIALOG_LOG", log.toUtf8());
    LockFile altro;
    ASSERT_EQ(altro.tryAcquire(nome()), LockFile::Esito::Preso);
    // The timer runs in this same thread, so it fires only if StartSemaforo keeps processing
    // events while it waits.
    QTimer::singleShot(1500, [&] { altro.release(); });
    EXPECT_TRUE(StartSemaforo("Lettura file: Impostazioni_2025.txt"));
    EXPECT_NE(PrgConf.FileSemaforo.HandleFile, 0);
    EndSemaforo();

    // Nobody releases: the wait gives up after its longest time.
    ASSERT_EQ(altro.tryAcquire(nome()), LockFile::Esito::Preso);
    // Lowered only now, because the first wait had to last until the release at 1500 ms.
    setAttesaMassimaSenzaFinestra(1);
    EXPECT_FALSE(StartSemaforo("Lettura file: y"));
    EXPECT_EQ(PrgConf.FileSemaforo.HandleFile, 0);
    qunsetenv("QRV_DIALOG_LOG");
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("Lettura file: Impostazioni_2025.txt")) << text.toStdString();
    // The wait that succeeded and the one that gave up must leave different answers in the log.
    EXPECT_TRUE(text.contains("answer=1")) << text.toStdString();
    EXPECT_TRUE(text.contains("answer=2")) << text.toStdString();
}

// A semaphore file that cannot be made (read-only folder, full disk) has no
// holder to wait for: the start is told why, in the error log too, at once.
TEST_F(SemaforoTest, UnusableFolderIsNamedAndNotWaitedFor)
{
    // The logs live apart from the folder under test, which can't be written to in either case.
    QTemporaryDir logDir;
    PrgConf.NomeFileLogEccezioni = logDir.filePath("ErrorLog_QRV_2025.txt");
    ApplicazioneInizializzata = true;
    // A long limit makes a wait begun by mistake stand out instead of ending quickly.
    setAttesaMassimaSenzaFinestra(600);
    const QString dialoghi = logDir.filePath("dialoghi.log");
    qputenv("QRV_DIALOG_LOG", dialoghi.toUtf8());
    struct Caso {
        const char* nome;
        const char* motivo;
    };
    for (const Caso& c : {Caso{"sola lettura", "la cartella è in sola lettura o senza diritti di scrittura"},
                          Caso{"disco pieno", "Spazio su disco esaurito"}}) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir cartella;
        // Declared after cartella, so both guards are destroyed before the temporary folder is
        // removed.
        std::unique_ptr<qrv::test::SolaLettura> ro;
        std::unique_ptr<qrv::test::PiccoloDisco> disco;
        if (QByteArray(c.nome) == "sola lettura") {
            ro = std::make_unique<qrv::test::SolaLettura>(cartella.path());
            if (!ro->ok())
                GTEST_SKIP() << "mount not permitted here";
            PrgConf.FileSemaforo.NomeFile = cartella.filePath("semaforo.txt");
        } else {
            disco = std::make_unique<qrv::test::PiccoloDisco>(64);
            if (!disco->ok())
                GTEST_SKIP() << "mount not permitted here";
            // With no space left, creating the semaphore fails although the folder itself is
            // writable.
            disco->riempi();
            PrgConf.FileSemaforo.NomeFile = disco->path() + "/semaforo.txt";
        }
        // Built after NomeFile is set, since it contains the path. Path and reason differ in each
        // case, so the first case's log entry can't satisfy the second's check.
        const QString atteso = "Impossibile creare il file di semaforo: " + nome() + " (" + c.motivo + ")";
        DialogService::instance().expect(atteso);
        EXPECT_FALSE(StartSemaforo("Lettura file: Impostazioni_2025.txt"));
        EXPECT_EQ(PrgConf.FileSemaforo.HandleFile, 0);
        const QString log = leggiFile(PrgConf.NomeFileLogEccezioni);
        EXPECT_TRUE(log.contains(atteso)) << log.toStdString();
        EXPECT_TRUE(log.contains("Lettura file: Impostazioni_2025.txt"));
    }
    // No wait was begun.
    EXPECT_FALSE(leggiFile(dialoghi).contains("Attendere completamento operazioni"));
    qunsetenv("QRV_DIALOG_LOG");
}

TEST_F(SemaforoTest, FileInUseWaitsAndChecks)
{
    const QString f = dir_.filePath("dati.txt");
    EXPECT_FALSE(CheckFileInUso(f));  // missing: free at once
    FileLock tenuto(f);
    ASSERT_TRUE(tenuto.lock());
    // Before the framework is up nothing waits.
    EXPECT_TRUE(CheckFileInUso(f));
    EXPECT_TRUE(FileInUsoRiprova(f, {}, false));
    EXPECT_TRUE(DialogService::instance().shown().empty());

    // From here on a busy file is waited for, so the timer's unlock turns the answer to false,
    // meaning free.
    ApplicazioneInizializzata = true;
    QTimer::singleShot(1200, [&] { tenuto.unlock(); });
    EXPECT_FALSE(CheckFileInUso(f, {"riga"}));
    ASSERT_TRUE(tenuto.lock());
    setAttesaMassimaSenzaFinestra(1);
    EXPECT_TRUE(FileInUseWF(f, 1));
    tenuto.unlock();
}

TEST_F(SemaforoTest, RetryQuestionUntilTheUserGivesUp)
{
    const QString f = dir_.filePath("modello.pdf");
    FileLock tenuto(f);
    ASSERT_TRUE(tenuto.lock());
    ApplicazioneInizializzata = true;
    auto& d = DialogService::instance();
    // The answers are used in order: Retry finds the file still locked and asks again, then Cancel
    // ends the loop with true, still in use. Hence exactly two dialogs.
    d.expectButton("Il file: \"modello.pdf\" è già in uso da un altro utente o programma.", mrRetry);
    d.expectButton("Il file: \"modello.pdf\"", mrCancel);
    EXPECT_TRUE(FileInUsoRiprova(f, {"Stampa del modello"}, true));
    ASSERT_EQ(d.shown().size(), 2u);
    const QString testo = d.shown()[0].text;
    EXPECT_TRUE(testo.contains("Chiudere il programma che sta utilizzando il file, quindi riprovare.")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Stampa del modello"));
    QStringList captions;
    for (const auto& b : d.shown()[0].buttons)
        captions << b.caption;
    EXPECT_EQ(captions, (QStringList{"Riprova", "Annulla"}));
    tenuto.unlock();
    // A free file returns false without a question; no further answer has been prepared.
    EXPECT_FALSE(FileInUsoRiprova(f, {}, true));
}

// The rewrite of the installation's shared files runs under the semaphore
// once the slots are filled.
TEST_F(SemaforoTest, SharedFilesAreRewrittenUnderTheSemaphore)
{
    // The slots are global, so their earlier content is kept here and put back at the end for the
    // tests that follow.
    const TSemaforoLavoro prima = SemaforoLavoro();
    installaServiziSemaforo();
    ASSERT_TRUE(SemaforoLavoro().Start);
    ASSERT_TRUE(SemaforoLavoro().Start("Scrittura file: x"));
    EXPECT_TRUE(QFileInfo::exists(nome()));
    // Existence alone would also hold for a leftover file; this shows that the lock is really
    // held.
    EXPECT_TRUE(FileInUso(nome()));
    SemaforoLavoro().End();
    EXPECT_FALSE(QFileInfo::exists(nome()));
    EXPECT_TRUE(services().EndSemaforo);
    // The slot's sense is the reverse of the CheckFileInUso function, which returns false for a
    // free file.
    EXPECT_TRUE(services().CheckFileInUso(dir_.filePath("libero.txt"), {}));  // free: true
    SemaforoLavoro() = prima;
}
