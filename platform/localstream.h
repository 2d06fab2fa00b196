#pragma once
// A stream to another program over a local (Unix domain) socket, with every
// wait bounded: the connection, each write and each wait for bytes take a
// time-out, so that a peer that stops answering never hangs the caller.

#include <QByteArray>
#include <QString>

namespace qrv {

class LocalStream {
public:
    LocalStream() = default;
    ~LocalStream();
    LocalStream(const LocalStream&) = delete;
    LocalStream& operator=(const LocalStream&) = delete;

    // Connects to the socket file at path; false with the system's reason.
    bool connectTo(const QString& path, int timeoutMs, QString* error = nullptr);
    bool isOpen() const { return fd_ >= 0; }
    void close();
    int descriptor() const { return fd_; }

    // Writes every byte; false when the peer is gone or the time passes.
    bool writeAll(const QByteArray& bytes, int timeoutMs);
    // Waits until bytes (or the peer's end) can be read; false on time-out.
    bool waitReadable(int timeoutMs) const;
    // Appends what can be read now without waiting; false when the peer has
    // closed the stream or it failed (what came before stays in `into`).
    bool readAvailable(QByteArray& into, qsizetype maxBytes);

private:
    int fd_ = -1;
};

} // namespace qrv
