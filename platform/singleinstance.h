#pragma once
// One running instance per user and installation: the first start holds a
// lock file for its whole life and listens on a local socket; a later start
// finds the lock taken, asks the first to come to the front and ends. A
// crashed instance leaves nothing behind that blocks the next start.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <map>
#include <memory>

class QSocketNotifier;

namespace qrv {

class FileLock;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The key names the program, the user and the installation.
    static QString key(const QString& programName, const QString& user, const QString& installation);

    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only instance; false when another one runs (it was
    // asked to come to the front).
    bool acquire();
    void release();

signals:
    // A later start asked this instance to come to the front.
    void activationRequested();

public:
    // The files the held lock stands on (removed on release).
    QString lockPath() const;
    QString socketPath() const;

private:
    void acceptConnections();
    void readFrom(int fd);
    void closeClient(int fd);

    QString key_;
    std::unique_ptr<FileLock> lock_;
    // The listening socket (-1: none) and the starts connected to it, each
    // with what it sent so far.
    int server_ = -1;
    QSocketNotifier* serverNotifier_ = nullptr;
    struct Client {
        QSocketNotifier* notifier;
        QByteArray received;
    };
    std::map<int, Client> clients_;
};

} // namespace qrv
