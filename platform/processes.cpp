#include "platform/processes.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qrv {

namespace {

// A program's file name without a ".exe" ending.
QStringView senzaExe(QStringView n)
{
    return n.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? n.chopped(4) : n;
}

QString baseName(const QString& name)
{
    return senzaExe(QFileInfo(name).fileName()).toString();
}

QString userName(uid_t uid)
{
    struct passwd pw {};
    struct passwd* res = nullptr;
    char buf[1024];
    if (getpwuid_r(uid, &pw, buf, sizeof buf, &res) == 0 && res)
        return QString::fromLocal8Bit(res->pw_name);
    return QString::number(uid);
}

// A small file of /proc, read whole with plain calls: a start looks through
// every process of the system, and the file classes cost more than the read.
QByteArray leggiProc(const char* path)
{
    QByteArray out;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    ::close(fd);
    return out;
}

QString fileNameOf(const QByteArray& path)
{
    return QString::fromLocal8Bit(path.mid(path.lastIndexOf('/') + 1));
}

QString processName(const QByteArray& dir, QString* path = nullptr)
{
    // The executable's name when readable, else the first word of the command line, else comm.
    char link[PATH_MAX];
    const ssize_t n = ::readlink((dir + "/exe").constData(), link, sizeof link);
    if (n > 0) {
        QByteArray exe(link, n);
        if (const qsizetype d = exe.indexOf(" (deleted)"); d >= 0)
            exe.truncate(d);
        if (path)
            *path = QString::fromLocal8Bit(exe);
        return fileNameOf(exe);
    }
    const QByteArray first = leggiProc((dir + "/cmdline").constData()).split('\0').value(0);
    if (!first.isEmpty())
        return fileNameOf(first);
    return QString::fromLocal8Bit(leggiProc((dir + "/comm").constData())).trimmed();
}

// An ended process not yet collected by its parent no longer runs.
bool isZombie(const QByteArray& dir)
{
    const QByteArray s = leggiProc((dir + "/stat").constData());
    const qsizetype p = s.lastIndexOf(')');
    return p > 0 && p + 2 < s.size() && (s[p + 2] == 'Z' || s[p + 2] == 'X');
}

} // namespace

bool sameProgramName(const QString& a, const QString& b)
{
    return baseName(a).compare(baseName(b), Qt::CaseInsensitive) == 0;
}

namespace {

// The processes of the system, those named `name` only when one is given: the
// name is read first, so that the other processes cost one link read each;
// owners are looked up once per user, not once per process (a busy machine
// runs hundreds of processes, and every start looks for a few programs), and
// not at all when nobody asks for them: the user database may read the
// environment, and a start looks for a program beside the creation of its
// application object, which may change the environment.
// Several names are looked for in one pass.
QList<ProcessInfo> scanProcesses(const QStringList& names, bool conProprietari = true)
{
    QList<ProcessInfo> out;
    QHash<uid_t, QString> owners;
    QStringList cercati;
    for (const QString& n : names)
        cercati << baseName(n);
    const auto cercato = [&cercati](const QString& nome) {
        const QStringView n = senzaExe(nome);
        for (const QString& c : cercati)
            if (n.compare(c, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return out;
    while (const dirent* e = ::readdir(proc)) {
        char* fine = nullptr;
        errno = 0;
        const qint64 pid = std::strtoll(e->d_name, &fine, 10);
        if (fine == e->d_name || *fine != '\0' || errno != 0)
            continue;
        const QByteArray dir = QByteArray("/proc/") + e->d_name;
        ProcessInfo p;
        p.pid = pid;
        p.name = processName(dir, &p.path);
        // p.name is a file name already: only the ending is left to drop
        if (p.name.isEmpty() || (!cercati.isEmpty() && !cercato(p.name)))
            continue;
        struct stat st {};
        if (::stat(dir.constData(), &st) != 0)
            continue;
        if (isZombie(dir))
            continue;
        if (conProprietari) {
            auto it = owners.constFind(st.st_uid);
            if (it == owners.constEnd())
                it = owners.insert(st.st_uid, userName(st.st_uid));
            p.owner = *it;
        }
        out << p;
    }
    ::closedir(proc);
    return out;
}

QList<ProcessInfo> scanProcesses(const QString& name, bool conProprietari = true)
{
    return scanProcesses(name.isEmpty() ? QStringList() : QStringList{name}, conProprietari);
}

} // namespace

QList<ProcessInfo> runningProcesses()
{
    return scanProcesses(QString());
}

QList<ProcessInfo> runningProcessesNamed(const QString& name)
{
    return name.isEmpty() ? QList<ProcessInfo>() : scanProcesses(name);
}

int countProcesses(const QString& name, const QString& owner)
{
    int n = 0;
    for (const auto& p : scanProcesses(name, !owner.isEmpty()))
        if (owner.isEmpty() || p.owner == owner)
            ++n;
    return n;
}

bool isProgramRunning(const QString& name)
{
    return countProcesses(name) > 0;
}

QList<bool> programsRunning(const QStringList& names)
{
    QList<bool> out(names.size(), false);
    if (names.isEmpty())
        return out;
    for (const ProcessInfo& p : scanProcesses(names, false))
        for (qsizetype i = 0; i < names.size(); ++i)
            out[i] = out[i] || sameProgramName(p.name, names[i]);
    return out;
}

QString processOwner(qint64 pid)
{
    struct stat st {};
    if (::stat(QFile::encodeName(QStringLiteral("/proc/%1").arg(pid)).constData(), &st) != 0)
        return QString();
    return userName(st.st_uid);
}

bool terminateProgram(const QString& name, int attempts, int intervalMs)
{
    const QString me = userName(::geteuid());
    for (int i = 0; i < attempts; ++i) {
        QList<qint64> pids;
        for (const auto& p : scanProcesses(name))
            if (p.owner == me && p.pid != ::getpid())
                pids << p.pid;
        if (pids.isEmpty())
            return true;
        // First a polite request, then, from the second round, the end.
        for (qint64 pid : pids)
            ::kill(pid_t(pid), i == 0 ? SIGTERM : SIGKILL);
        QThread::msleep(ulong(intervalMs));
    }
    return countProcesses(name, me) == 0;
}

namespace {

// Gone, or ended and waiting for its parent to collect it.
bool ended(qint64 pid)
{
    const QByteArray dir = "/proc/" + QByteArray::number(pid);
    struct stat st {};
    return ::stat(dir.constData(), &st) != 0 || isZombie(dir);
}

} // namespace

bool waitProcessEnd(qint64 pid, int timeoutMs)
{
    constexpr int passo = 20;
    for (int atteso = 0; !ended(pid); atteso += passo) {
        if (timeoutMs >= 0 && atteso >= timeoutMs)
            return false;
        QThread::msleep(passo);
    }
    return true;
}

bool terminateProcess(qint64 pid, int graceMs)
{
    if (pid <= 0 || pid == ::getpid())
        return false;
    if (ended(pid))
        return true;
    // The request first, so the program can save and close what it holds.
    if (::kill(pid_t(pid), SIGTERM) != 0 && errno != ESRCH)
        return false;
    if (waitProcessEnd(pid, graceMs))
        return true;
    if (::kill(pid_t(pid), SIGKILL) != 0 && errno != ESRCH)
        return false;
    return waitProcessEnd(pid, 5000);
}

namespace {
StartProgramHook& startHook()
{
    static StartProgramHook hook;
    return hook;
}
} // namespace

void setStartProgramHook(StartProgramHook hook) { startHook() = std::move(hook); }

bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDir, qint64* pid)
{
    if (startHook())
        return startHook()(program, arguments);
    return QProcess::startDetached(program, arguments, workingDir, pid);
}

int runProgramAndWait(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted(-1)) {
        if (error)
            *error = p.errorString();
        return -1;
    }
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QStringList splitCommandLine(const QString& commandLine)
{
    return QProcess::splitCommand(commandLine);
}

} // namespace qrv
