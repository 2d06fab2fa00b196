#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/filelock.h"

namespace qrv {

namespace {

// A folder of this user only: the session's runtime folder, else a private
// folder in the temporary folder (another user cannot plant the lock there).
QString runtimeDir()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QFileInfo(xdg).isDir() && QFileInfo(xdg).ownerId() == ::geteuid())
        return xdg;
    const QString dir = QDir::tempPath() + QStringLiteral("/qrv-") + QString::number(::geteuid());
    ::mkdir(QFile::encodeName(dir).constData(), 0700);
    const QFileInfo fi(dir);
    if (fi.isDir() && !fi.isSymLink() && fi.ownerId() == ::geteuid())
        return dir;
    return QDir::homePath();
}

const QByteArray activateMessage("attiva\n");

// The address of a local socket file; false when the path does not fit.
bool indirizzo(const QString& path, sockaddr_un& a)
{
    const QByteArray p = QFile::encodeName(path);
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    if (p.isEmpty() || size_t(p.size()) >= sizeof a.sun_path)
        return false;
    std::memcpy(a.sun_path, p.constData(), size_t(p.size()));
    return true;
}

// Sends the message to the instance listening at path; false when none
// answers within the time given.
bool invia(const QString& path, const QByteArray& message, int timeoutMs)
{
    sockaddr_un a;
    if (!indirizzo(path, a))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    if (!ok && (errno == EINPROGRESS || errno == EAGAIN)) {
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        ok = ::poll(&p, 1, timeoutMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
    qsizetype scritti = 0;
    while (ok && scritti < message.size()) {
        const ssize_t n = ::send(fd, message.constData() + scritti, size_t(message.size() - scritti), MSG_NOSIGNAL);
        if (n > 0) {
            scritti += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            ok = ::poll(&p, 1, timeoutMs) == 1;
        } else {
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}

} // namespace

QString SingleInstance::key(const QString& programName, const QString& user, const QString& installation)
{
    const QByteArray h = QCryptographicHash::hash((programName + '\n' + user + '\n' + installation).toUtf8(),
                                                  QCryptographicHash::Sha1)
                             .toHex()
                             .left(16);
    return QStringLiteral("qrv-") + QString::fromLatin1(h);
}

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), key_(key) {}

SingleInstance::~SingleInstance() { release(); }

QString SingleInstance::lockPath() const { return runtimeDir() + '/' + key_ + QStringLiteral(".lock"); }

QString SingleInstance::socketPath() const { return runtimeDir() + '/' + key_ + QStringLiteral(".sock"); }

bool SingleInstance::acquire()
{
    if (lock_)
        return true;
    lock_ = std::make_unique<FileLock>(lockPath());
    if (lock_->lock()) {
        // The lock is ours: any socket file left is from a crashed instance.
        // Without a socket the instance runs all the same; it is only not
        // brought to the front by a later start.
        const QString path = socketPath();
        sockaddr_un a;
        ::unlink(QFile::encodeName(path).constData());
        if (indirizzo(path, a)) {
            server_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            // The user's own, as its folder is (the process's umask is not
            // touched: other threads may be making files meanwhile).
            const bool pronto = server_ >= 0 && ::bind(server_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0
                                && ::chmod(a.sun_path, S_IRUSR | S_IWUSR) == 0 && ::listen(server_, 8) == 0;
            if (pronto) {
                serverNotifier_ = new QSocketNotifier(server_, QSocketNotifier::Read, this);
                connect(serverNotifier_, &QSocketNotifier::activated, this, [this] { acceptConnections(); });
            } else if (server_ >= 0) {
                ::close(server_);
                server_ = -1;
            }
        }
        return true;
    }
    lock_.reset();
    // Another instance runs; it may still be starting: try for a few seconds.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3000) {
        if (invia(socketPath(), activateMessage, 500))
            break;
        QThread::msleep(100);
    }
    return false;
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(server_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        auto* n = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        clients_[fd] = Client{n, {}};
        connect(n, &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
    }
}

void SingleInstance::readFrom(int fd)
{
    auto it = clients_.find(fd);
    if (it == clients_.end())
        return;
    char buf[256];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            // a start sends one short line: anything longer is not one of ours
            it->second.received.append(buf, n);
            if (it->second.received.contains('\n') || it->second.received.size() > 1024)
                break;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;  // more may come
        if (n < 0 && errno == EINTR)
            continue;
        break;  // the other end closed
    }
    const bool attiva = it->second.received.contains(activateMessage.trimmed());
    closeClient(fd);
    if (attiva)
        emit activationRequested();
}

void SingleInstance::closeClient(int fd)
{
    auto it = clients_.find(fd);
    if (it == clients_.end())
        return;
    it->second.notifier->setEnabled(false);
    it->second.notifier->deleteLater();
    ::close(fd);
    clients_.erase(it);
}

void SingleInstance::release()
{
    while (!clients_.empty())
        closeClient(clients_.begin()->first);
    if (serverNotifier_) {
        serverNotifier_->setEnabled(false);
        delete serverNotifier_;
        serverNotifier_ = nullptr;
    }
    if (server_ >= 0) {
        ::close(server_);
        server_ = -1;
        ::unlink(QFile::encodeName(socketPath()).constData());
    }
    if (lock_ && lock_->isLocked()) {
        // Nothing of an ended instance stays in the temporary folder: the
        // lock file goes, and the private folder too when it is left empty.
        lock_->unlockAndRemove();
        const QString dir = runtimeDir();
        if (dir.startsWith(QDir::tempPath() + QStringLiteral("/qrv-")))
            ::rmdir(QFile::encodeName(dir).constData());
    }
    lock_.reset();
}

} // namespace qrv
