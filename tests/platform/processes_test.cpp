#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include "platform/filelock.h"
#include "platform/processes.h"
#include "platform/singleinstance.h"
#include "platform/system.h"

using namespace qrv;

TEST(Processi, CountByNameAndOwnerAndTerminate)
{
    EXPECT_TRUE(sameProgramName("QLM.EXE", "qlm"));
    EXPECT_TRUE(sameProgramName("/usr/bin/qlm", "QLM.exe"));
    EXPECT_FALSE(sameProgramName("qlm2", "qlm"));
    const QString me = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_GE(countProcesses(me, currentUserName()), 1);
    EXPECT_EQ(processOwner(QCoreApplication::applicationPid()), currentUserName());

    // A copy of `sleep` under a name of its own, so that no other process is
    // touched, nor counted when runs go side by side.
    QTemporaryDir dir;
    const QString nome = "qrvprova-attesa-" + QString::number(QCoreApplication::applicationPid());
    const QString copia = dir.filePath(nome);
    ASSERT_TRUE(QFile::copy("/bin/sleep", copia));
    QFile::setPermissions(copia, QFile::ExeOwner | QFile::ReadOwner);
    qint64 pid = 0;
    ASSERT_TRUE(startProgram(copia, {"30"}, QString(), &pid));
    for (int i = 0; i < 50 && !isProgramRunning(nome); ++i)
        QThread::msleep(20);
    EXPECT_EQ(countProcesses(nome.toUpper() + ".EXE"), 1);
    EXPECT_TRUE(terminateProgram(nome, 5, 200));
    EXPECT_FALSE(isProgramRunning(nome));

    QString errore;
    EXPECT_EQ(runProgramAndWait("/bin/sh", {"-c", "exit 4"}), 4);
    EXPECT_EQ(runProgramAndWait("/manca/programma", {}, &errore), -1);
    EXPECT_FALSE(errore.isEmpty());
    EXPECT_EQ(splitCommandLine("prog \"a b\" c"), QStringList({"prog", "a b", "c"}));
}

TEST(IstanzaUnica, SecondStartAsksTheFirstToComeForward)
{
    const QString chiave = SingleInstance::key("qrv", currentUserName(), "/tmp/prova-" + QString::number(QCoreApplication::applicationPid()));
    EXPECT_NE(chiave, SingleInstance::key("qrv", currentUserName(), "/altra/installazione"));
    SingleInstance prima(chiave);
    ASSERT_TRUE(prima.acquire());
    int attivata = 0;
    QObject::connect(&prima, &SingleInstance::activationRequested, [&attivata] { ++attivata; });

    // The second start runs in another thread here so that the first can answer.
    bool secondaLibera = true;
    QThread* t = QThread::create([&] {
        SingleInstance seconda(chiave);
        secondaLibera = seconda.acquire();
    });
    t->start();
    while (!t->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    t->wait();
    delete t;
    EXPECT_FALSE(secondaLibera);
    QElapsedTimer attesa;
    attesa.start();
    while (attivata == 0 && attesa.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(attivata, 1);

    // Once the first ends, the next start is the only one.
    EXPECT_TRUE(QFileInfo::exists(prima.lockPath()));
    prima.release();
    // An ended instance leaves no file behind.
    EXPECT_FALSE(QFileInfo::exists(prima.lockPath()));
    EXPECT_FALSE(QFileInfo::exists(prima.socketPath()));
    SingleInstance terza(chiave);
    EXPECT_TRUE(terza.acquire());
    terza.release();
    EXPECT_FALSE(QFileInfo::exists(terza.lockPath()));
}

TEST(Blocchi, FileInUseWhileLocked)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("semaforo.txt");
    EXPECT_FALSE(isFileInUse(f));
    FileLock a(f);
    ASSERT_TRUE(a.lock());
    EXPECT_TRUE(isFileInUse(f));
    FileLock b(f);
    EXPECT_FALSE(b.lock());
    a.unlock();
    EXPECT_FALSE(isFileInUse(f));
    EXPECT_TRUE(b.lock());
}
