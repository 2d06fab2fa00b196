#include "framework/semaforo.h"

#include <QSysInfo>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qrv {

namespace {

QString errnoText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// Whole-file write lock on an open file description: it belongs to this
// descriptor only (not shared by other opens in this process) and the system
// drops it when the descriptor closes or the process dies.
bool lockFd(int fd, short type)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool sameFile(int fd, const QByteArray& path)
{
    struct stat a, b;
    return ::fstat(fd, &a) == 0 && ::stat(path.constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Descriptors 0-2 belong to the standard streams; a lock file never takes one.
int highFd(int fd)
{
    if (fd >= 0 && fd < 3) {
        const int d = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        ::close(fd);
        return d;
    }
    return fd;
}

} // namespace

LockFile::Esito LockFile::tryAcquire(const QString& path)
{
    if (held())
        return Esito::Preso;
    error_.clear();
    errno_ = 0;
    const QByteArray p = QFile::encodeName(path);
    // A few rounds only cover a holder that removes the file between our open
    // and our lock; each round fails or succeeds without waiting.
    for (int round = 0; round < 8; ++round) {
        int fd = highFd(::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (fd < 0) {
            const int e = errno;
            if (e == EACCES && QFileInfo::exists(path)) {
                // Left by a holder of another user, without write permission
                // for us: a read lock tells whether a live holder still has it.
                const int r = highFd(::open(p.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
                if (r < 0) {
                    errno_ = errno;
                    error_ = errnoText(errno_);
                    return Esito::Errore;
                }
                if (!lockFd(r, F_RDLCK)) {
                    ::close(r);
                    return Esito::Occupato;
                }
                const bool removed = sameFile(r, p) && ::unlink(p.constData()) == 0;
                const int ue = errno;
                ::close(r);
                if (!removed) {
                    errno_ = ue;
                    error_ = errnoText(ue);
                    return Esito::Errore;
                }
                continue;
            }
            errno_ = e;
            error_ = errnoText(e);
            return Esito::Errore;
        }
        if (!lockFd(fd, F_WRLCK)) {
            const int e = errno;
            ::close(fd);
            if (e == EAGAIN || e == EACCES)
                return Esito::Occupato;
            errno_ = e;
            error_ = errnoText(e);
            return Esito::Errore;
        }
        if (!sameFile(fd, p)) {  // released and removed under us: start again
            ::close(fd);
            continue;
        }
        ::fchmod(fd, 0666);  // every user of the shared folder must be able to take it
        const QByteArray line = (qEnvironmentVariable("USER") + '@' + QSysInfo::machineHostName() + " pid " +
                                 QString::number(::getpid()) + " dal " +
                                 QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss") + '\n')
                                    .toUtf8();
        if (::ftruncate(fd, 0) == 0)
            (void)!::pwrite(fd, line.constData(), size_t(line.size()), 0);
        fd_ = fd;
        path_ = path;
        return Esito::Preso;
    }
    error_ = QStringLiteral("file rimosso ripetutamente durante l'acquisizione");
    return Esito::Errore;
}

void LockFile::release()
{
    if (fd_ < 0)
        return;
    // Removed while still locked: a waiter that opened the old file finds it
    // gone once it gets the lock, and creates a new one.
    const QByteArray p = QFile::encodeName(path_);
    if (sameFile(fd_, p))
        ::unlink(p.constData());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

QString LockFile::holderOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readLine(512)).trimmed();
}

namespace {
int g_attesaMassima = 600;
} // namespace

LockFile& semaforoProcesso()
{
    static LockFile semaforo;
    return semaforo;
}

int attesaMassimaSenzaFinestra() { return g_attesaMassima; }
void setAttesaMassimaSenzaFinestra(int secondi) { g_attesaMassima = secondi; }

bool attendiSenzaFinestra(const std::function<bool()>& tentativo, int intervalloMs, int massimoMs,
                          const std::function<void(int)>& contatore)
{
    QElapsedTimer t;
    t.start();
    int n = 0;
    for (;;) {
        // The first attempt comes after one interval, as with the window.
        QEventLoop loop;
        QTimer::singleShot(std::max(1, intervalloMs), &loop, &QEventLoop::quit);
        loop.exec();
        const bool ok = tentativo();
        ++n;
        if (contatore)
            contatore(n);
        if (ok)
            return true;
        if (t.elapsed() >= massimoMs)
            return false;
    }
}

} // namespace qrv

