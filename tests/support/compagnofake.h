#pragma once
// The companion program played on a local socket, in a thread of its own:
// for each turn it reads one command (header, three integers, a text), keeps
// its bytes, and answers as the turn says (a transport result, then a reply,
// raw bytes, or nothing and goes away). Header-only: it lays out its replies
// with the framework's records, which the support library does not link.

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/protocollocompagno.h"

namespace qrvtest {

// What the companion does with one command.
struct TurnoCompagno {
    std::uint32_t risultato = 0;  // the transport result
    bool risponde = true;         // then the reply's announcement and record
    std::uint32_t codice = 0;
    TRispostaCompagno risposta;
    QByteArray grezza;            // sent instead of the reply, when not empty
    bool chiude = false;          // goes away instead of answering
};

// The companion: listens, then for each turn reads one command (header,
// three integers, a text) and answers. What it read is kept for the test.
class CompagnoFake {
public:
    explicit CompagnoFake(std::vector<TurnoCompagno> turni) : turni_(std::move(turni))
    {
        nome_ = dir_.filePath("compagno.sock");
        server_ = std::thread([this] { gioca(); });
        std::unique_lock l(m_);
        cv_.wait(l, [this] { return pronto_; });
    }
    ~CompagnoFake()
    {
        if (server_.joinable())
            server_.join();
    }
    const QString& nome() const { return nome_; }
    std::vector<QByteArray> comandi;

private:
    void gioca()
    {
        QLocalServer server;
        server.setSocketOptions(QLocalServer::UserAccessOption);
        const bool ascolta = server.listen(nome_);
        {
            std::lock_guard l(m_);
            pronto_ = true;
        }
        cv_.notify_all();
        if (!ascolta)
            return;
        QLocalSocket* s = nullptr;
        for (const TurnoCompagno& t : turni_) {
            if (!s) {
                if (!server.waitForNewConnection(10000))
                    return;
                s = server.nextPendingConnection();
            }
            QByteArray c;
            auto leggi = [&](qsizetype n) {
                while (c.size() < n && (s->bytesAvailable() || s->waitForReadyRead(10000)))
                    c += s->read(n - c.size());
                return c.size() == n;
            };
            if (!leggi(28))
                return;
            const std::uint32_t lunghezza = std::uint8_t(c[24]) | std::uint8_t(c[25]) << 8 |
                                            std::uint8_t(c[26]) << 16 | std::uint32_t(std::uint8_t(c[27])) << 24;
            if (lunghezza > 4096 || !leggi(28 + qsizetype(lunghezza)))
                return;
            comandi.push_back(c);
            QByteArray risultato;
            for (int i = 0; i < 4; ++i)
                risultato.append(char((t.risultato >> (8 * i)) & 0xFF));
            s->write(risultato);
            s->flush();
            if (t.chiude) {
                s->disconnectFromServer();
                delete s;
                s = nullptr;
                continue;
            }
            if (t.risponde) {
                s->write(t.grezza.isEmpty() ? CodificaRispostaCompagno(t.codice, t.risposta) : t.grezza);
                s->flush();
            }
        }
        if (s) {
            s->waitForDisconnected(10000);
            delete s;
        }
    }

    QTemporaryDir dir_;
    QString nome_;
    std::vector<TurnoCompagno> turni_;
    std::thread server_;
    std::mutex m_;
    std::condition_variable cv_;
    bool pronto_ = false;
};

} // namespace qrvtest
