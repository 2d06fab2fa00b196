#include "platform/appendfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qrv {

bool appendLocked(const QString& path, const QByteArray& bytes, int* error)
{
    int ignored = 0;
    int& failure = error ? *error : ignored;
    failure = 0;
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = errno;
        return false;
    }
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    qsizetype off = 0;
    bool ok = true;
    while (off < bytes.size()) {
        ssize_t n = ::write(fd, bytes.constData() + off, size_t(bytes.size() - off));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // nothing written and no error: no room left for it
            failure = n < 0 ? errno : ENOSPC;
            ok = false;
            break;
        }
        off += n;
    }
    ::flock(fd, LOCK_UN);
    if (::close(fd) != 0 && ok) {
        failure = errno;
        ok = false;
    }
    return ok;
}

} // namespace qrv
