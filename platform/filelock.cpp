#include "platform/filelock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qrv {

bool isFileInUse(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool inUse = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        inUse = errno == EWOULDBLOCK;
    } else {
        ::flock(fd, LOCK_UN);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 0;
        if (::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK)
            inUse = true;
    }
    ::close(fd);
    return inUse;
}

FileLock::FileLock(QString path) : path_(std::move(path)) {}

FileLock::~FileLock() { unlock(); }

bool FileLock::lock()
{
    if (fd_ >= 0)
        return true;
    const QByteArray name = QFile::encodeName(path_);
    // A holder that removes the file on release may do so between our open
    // and our lock: the lock then belongs to a file nobody else can find, and
    // the round starts again on the new one.
    for (int round = 0; round < 8; ++round) {
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        struct stat aperto {}, nome {};
        if (::fstat(fd, &aperto) == 0 && ::stat(name.constData(), &nome) == 0 && aperto.st_dev == nome.st_dev &&
            aperto.st_ino == nome.st_ino) {
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

void FileLock::unlockAndRemove()
{
    if (fd_ < 0)
        return;
    // Removed while still held: a waiter that opened it finds it gone.
    const QByteArray name = QFile::encodeName(path_);
    struct stat aperto {}, nome {};
    if (::fstat(fd_, &aperto) == 0 && ::stat(name.constData(), &nome) == 0 && aperto.st_dev == nome.st_dev &&
        aperto.st_ino == nome.st_ino)
        ::unlink(name.constData());
    unlock();
}

void FileLock::unlock()
{
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace qrv
