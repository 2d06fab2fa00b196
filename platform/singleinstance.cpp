#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>
#include <QThread>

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
    if (server_)
        return true;
    lock_ = std::make_unique<FileLock>(lockPath());
    if (lock_->lock()) {
        // The lock is ours: any socket file left is from a crashed instance.
        QLocalServer::removeServer(socketPath());
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        server_->listen(socketPath());
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* s = server_->nextPendingConnection()) {
                connect(s, &QLocalSocket::readyRead, this, [this, s] {
                    if (s->readAll().contains(activateMessage.trimmed()))
                        emit activationRequested();
                    s->disconnectFromServer();
                });
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        return true;
    }
    lock_.reset();
    // Another instance runs; it may still be starting: try for a few seconds.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3000) {
        QLocalSocket s;
        s.connectToServer(socketPath());
        if (s.waitForConnected(500)) {
            s.write(activateMessage);
            s.waitForBytesWritten(1000);
            s.disconnectFromServer();
            break;
        }
        QThread::msleep(100);
    }
    return false;
}

void SingleInstance::release()
{
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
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
