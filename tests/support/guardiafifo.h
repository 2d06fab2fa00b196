#pragma once
// A pipe under a file's name, for the tests of the readers of outside files.
// Nobody writes it, so a reader that opens it as a plain file waits for ever.
// The guard gives such a reader a few seconds, then opens the pipe for
// writing and closes it again, which lets the reader go on (it reads
// nothing), and remembers that it had to: the test fails on Sbloccata()
// instead of hanging the suite. Header only, as the guard is all it holds.

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qrvtest {

class GuardiaFifo {
public:
    explicit GuardiaFifo(const QString& Percorso, std::chrono::milliseconds Attesa = std::chrono::seconds(10))
        : nome_(QFile::encodeName(Percorso)), attesa_(Attesa)
    {
        creata_ = ::mkfifo(nome_.constData(), 0600) == 0;
        if (creata_)
            filo_ = std::thread([this] { sorveglia(); });
    }
    ~GuardiaFifo()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            fine_ = true;
        }
        cv_.notify_all();
        if (filo_.joinable())
            filo_.join();
    }
    GuardiaFifo(const GuardiaFifo&) = delete;
    GuardiaFifo& operator=(const GuardiaFifo&) = delete;

    bool Creata() const { return creata_; }
    // A reader was found waiting on the pipe and had to be let go.
    bool Sbloccata() const { return sbloccata_; }

private:
    void sorveglia()
    {
        std::unique_lock<std::mutex> l(m_);
        if (cv_.wait_for(l, attesa_, [this] { return fine_; }))
            return;
        // Opening the writing end without waiting succeeds only while a
        // reader has the pipe open: that reader is the one waiting.
        while (!fine_) {
            const int fd = ::open(nome_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                sbloccata_ = true;
            }
            cv_.wait_for(l, std::chrono::milliseconds(100), [this] { return fine_; });
        }
    }

    QByteArray nome_;
    std::chrono::milliseconds attesa_;
    bool creata_ = false;
    std::atomic<bool> sbloccata_{false};
    bool fine_ = false;
    std::mutex m_;
    std::condition_variable cv_;
    std::thread filo_;
};

} // namespace qrvtest
