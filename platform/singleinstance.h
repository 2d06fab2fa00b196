#pragma once
// One running instance per user and installation: the first start holds a
// lock file for its whole life and listens on a local socket; a later start
// finds the lock taken, asks the first to come to the front and ends. A
// crashed instance leaves nothing behind that blocks the next start.

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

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
    QString key_;
    std::unique_ptr<FileLock> lock_;
    QLocalServer* server_ = nullptr;
};

} // namespace qrv
