#pragma once
// File locks between processes, in place of the exclusive opening of files:
// a file is "in use" while another open file holds a lock on it.

#include <QString>

namespace qrv {

// True when the file exists and another holder has a lock on it (flock or a
// POSIX record lock). A file that does not exist or cannot be opened is not in use.
bool isFileInUse(const QString& path);

// An exclusive lock held for the object's life (the file is created when
// missing). lock() does not wait; false when another holder has it.
class FileLock {
public:
    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool lock();
    void unlock();
    // Releases the lock and removes the file, when it is still ours.
    void unlockAndRemove();
    bool isLocked() const { return fd_ >= 0; }
    const QString& path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};

} // namespace qrv
