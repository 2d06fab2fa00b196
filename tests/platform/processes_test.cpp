#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
    EXPECT_EQ(programsRunning({nome + "-no", nome.toUpper() + ".EXE", me, nome + "-no"}),
              (QList<bool>{false, true, true, false}));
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
    // a socket file left by a crashed instance does not stop the next one
    {
        QFile rimasto(prima.socketPath());
        ASSERT_TRUE(rimasto.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(prima.acquire());
    // only its user may reach the socket
    EXPECT_EQ(QFileInfo(prima.socketPath()).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                              | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    int attivata = 0;
    QObject::connect(&prima, &SingleInstance::activationRequested, [&attivata] { ++attivata; });

    // Whatever else reaches the socket brings nothing to the front.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(prima.socketPath());
        std::memcpy(a.sun_path, p.constData(), size_t(p.size()));
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(::write(fd, "altro\n", 6), 6);
        ::close(fd);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(attivata, 0);
    }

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

// The workstation's address as the start records it: an IPv4 address of an
// interface that is not the loopback, in dotted form, when the machine has one.
TEST(Sistema, AddressIsAnIPv4OfTheNetwork)
{
    const QString ip = ipAddress();
    if (ip.isEmpty())
        GTEST_SKIP() << "no network interface but the loopback";
    in_addr a{};
    ASSERT_EQ(::inet_pton(AF_INET, ip.toLatin1().constData(), &a), 1) << ip.toStdString();
    EXPECT_FALSE(ip.startsWith("127.")) << ip.toStdString();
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
