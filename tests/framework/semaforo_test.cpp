#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#include "framework/semaforo.h"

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
        while (p.canReadLine()) {
            const QString l = QString::fromUtf8(p.readLine()).trimmed();
            if (l.startsWith(prefix))
                return l;
        }
        p.waitForReadyRead(100);
    }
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
    EXPECT_TRUE(LockFile::holderOf(f).contains(QString(" pid %1 ").arg(getpid())));
    // A second open in the same process is a different holder: it must wait.
    EXPECT_EQ(b.tryAcquire(f), LockFile::Esito::Occupato);
    EXPECT_FALSE(b.held());
    a.release();
    EXPECT_FALSE(QFileInfo::exists(f));
    EXPECT_EQ(b.tryAcquire(f), LockFile::Esito::Preso);
    a.release();  // not held: nothing
    EXPECT_TRUE(QFileInfo::exists(f));
}

TEST(LockFile, FileLeftByADeadHolderIsTakenOver)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("semaforo.txt");
    QFile left(f);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("qualcuno@altro pid 1\n");
    left.close();
    LockFile a;
    EXPECT_EQ(a.tryAcquire(f), LockFile::Esito::Preso);
}

TEST(LockFile, UnusableFolderIsAnError)
{
    LockFile a;
    EXPECT_EQ(a.tryAcquire("/proc/qrv-non-scrivibile/semaforo.txt"), LockFile::Esito::Errore);
    EXPECT_FALSE(a.error().isEmpty());
}

TEST(LockFile, FileInUseMeansLockedByAnother)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("x.dat");
    EXPECT_FALSE(fileInUso(f));  // missing
    QFile plain(f);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    EXPECT_FALSE(fileInUso(f));  // open, not locked
    LockFile l;
    ASSERT_EQ(l.tryAcquire(f), LockFile::Esito::Preso);
    EXPECT_TRUE(fileInUso(f));
}

TEST(LockFile, WaitWithoutWindowCountsAttemptsAndGivesUp)
{
    int n = 0, ultimo = 0;
    EXPECT_TRUE(attendiSenzaFinestra([&] { return ++n == 3; }, 10, 5000, [&](int t) { ultimo = t; }));
    EXPECT_EQ(ultimo, 3);  // the successful attempt counts too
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
    ASSERT_EQ(attendiRiga(holder, "PRESO"), "PRESO") << helper().toStdString();
    waiter.start(helper(), {"wait-semaforo", f, "30"});
    ASSERT_EQ(attendiRiga(waiter, "OCCUPATO"), "OCCUPATO");
    attendiRiga(waiter, "PRESO", 2500);  // still waiting while the holder lives
    ::kill(pid_t(holder.processId()), SIGKILL);
    holder.waitForFinished();
    EXPECT_TRUE(QFileInfo::exists(f));  // the dead holder left its file
    QElapsedTimer t;
    t.start();
    const QString got = attendiRiga(waiter, "PRESO", 10000);
    EXPECT_TRUE(got.startsWith("PRESO ")) << got.toStdString();
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_GE(got.mid(6).toInt(), 3);
    waiter.waitForFinished();
    EXPECT_EQ(waiter.exitCode(), 0);
}
