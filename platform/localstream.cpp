#include "platform/localstream.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qrv {

LocalStream::~LocalStream()
{
    close();
}

void LocalStream::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool LocalStream::connectTo(const QString& path, int timeoutMs, QString* error)
{
    close();
    auto fallito = [&](const QString& motivo) {
        if (error)
            *error = motivo;
        close();
        return false;
    };
    const QByteArray p = QFile::encodeName(path);
    sockaddr_un a;
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    if (p.isEmpty() || size_t(p.size()) >= sizeof a.sun_path)
        return fallito(QStringLiteral("Nome del socket non valido: ") + path);
    std::memcpy(a.sun_path, p.constData(), size_t(p.size()));
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0)
        return fallito(QString::fromLocal8Bit(std::strerror(errno)));
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0)
        return true;
    if (errno != EINPROGRESS && errno != EAGAIN)
        return fallito(QString::fromLocal8Bit(std::strerror(errno)));
    pollfd q{fd_, POLLOUT, 0};
    int err = 0;
    socklen_t len = sizeof err;
    if (::poll(&q, 1, timeoutMs) != 1 || ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
        return fallito(err ? QString::fromLocal8Bit(std::strerror(err)) : QStringLiteral("Tempo di attesa scaduto"));
    return true;
}

bool LocalStream::writeAll(const QByteArray& bytes, int timeoutMs)
{
    qsizetype scritti = 0;
    while (fd_ >= 0 && scritti < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.constData() + scritti, size_t(bytes.size() - scritti), MSG_NOSIGNAL);
        if (n > 0) {
            scritti += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd q{fd_, POLLOUT, 0};
            if (::poll(&q, 1, timeoutMs) == 1)
                continue;
        }
        return false;
    }
    return fd_ >= 0;
}

bool LocalStream::waitReadable(int timeoutMs) const
{
    if (fd_ < 0)
        return false;
    pollfd q{fd_, POLLIN, 0};
    int r;
    do
        r = ::poll(&q, 1, timeoutMs);
    while (r < 0 && errno == EINTR);
    return r == 1;
}

bool LocalStream::readAvailable(QByteArray& into, qsizetype maxBytes)
{
    if (fd_ < 0)
        return false;
    char buffer[4096];
    while (into.size() < maxBytes) {
        const ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, size_t(maxBytes - into.size())), 0);
        if (n > 0) {
            into.append(buffer, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;  // 0: the peer closed; or a failure
    }
    return true;
}

} // namespace qrv
