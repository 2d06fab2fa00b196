#pragma once
// The HTTP transport of the outside services: one request, its answer, and
// the time-outs and progress of the transfer. It runs in a module of its own,
// qrv_modulorete.so (rete/modulorete.cpp, Qt's network module), opened the
// first time a service is called, so that a start never loads the network
// libraries. The module is looked for beside the executable, then where the
// build tree puts it; it is opened once per process and never closed.
//
// The call blocks the calling thread, running its events, until the answer is
// whole, the server closes, a limit is passed or the caller cancels it. Its
// limits: connecting, sending and receiving each have their own time-out,
// counted from the last byte that moved; a trickle does not hold them off, as
// the answer must also bring a given number of bytes within twice the time-out
// of receiving; the whole exchange has a time limit of its own; an
// answer has a size above which it is refused, before its body is read when
// the server declares a larger length. The caller's cancellation is asked
// every few tenths of a second, whether bytes move or not. It never throws; a
// failure comes back as data.
//
// A GET hands its body over block by block as it arrives (downloads of any
// size, watched and cancelled by the caller), after telling the status and
// headers so that the caller can refuse an answer before its body is read.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace qrv {

struct HttpRichiesta {
    QString Url;
    QByteArray Corpo;
    QList<QPair<QByteArray, QByteArray>> Intestazioni;
    int TimeoutConnessioneMs = 120000;
    int TimeoutInvioMs = 120000;
    int TimeoutRicezioneMs = 120000;
    // The whole exchange, from the first connection to the answer's last
    // byte (0: no limit but the three above).
    int TimeoutTotaleMs = 0;
    // The bytes the answer must bring within twice TimeoutRicezioneMs, and
    // again in each such span after.
    qint64 MinimoByteAttivita = 1024;
    // The answer's body is refused above it (-1: no limit).
    qint64 MaxByte = -1;
    // Bytes sent and received so far, and their total (-1 when not known).
    std::function<void(qint64, qint64)> Inviati;
    std::function<void(qint64, qint64)> Ricevuti;
    // Asked every few tenths of a second: true cancels the exchange.
    std::function<bool()> Annulla;
};

struct HttpRisposta {
    // The server answered (whatever its status); false for a failure of the
    // transfer itself, told in Errore in the system's words.
    bool Ricevuta = false;
    int Stato = 0;  // the HTTP status
    QByteArray Corpo;
    QString Errore;
    bool TempoScaduto = false;
    bool Annullata = false;    // Annulla asked for it
    bool TroppoGrande = false;  // the body passed MaxByte
};

// A GET whose body goes to the caller's functions instead of the answer.
struct HttpLettura {
    QString Url;
    QList<QPair<QByteArray, QByteArray>> Intestazioni;
    bool SoloIntestazioni = false;  // a HEAD request: the declared length only
    int TimeoutConnessioneMs = 30000;
    // The longest wait for the next bytes once connected: a stalled transfer
    // fails after it, however long the whole download takes.
    int TimeoutRicezioneMs = 60000;
    // The whole transfer (0: no limit but the two above).
    int TimeoutTotaleMs = 0;
    // The bytes that must come within twice TimeoutRicezioneMs, and again in
    // each such span after: a server that drips a byte now and then is a
    // stalled one.
    qint64 MinimoByteAttivita = 1024;
    // Asked every few tenths of a second: true cancels the transfer.
    std::function<bool()> Annulla;
    // Once, when the status and headers have come: the status, the content
    // type and the declared length (-1 when not declared). False refuses the
    // answer: nothing of its body is read.
    std::function<bool(int Stato, const QByteArray& TipoContenuto, qint64 Lunghezza)> Intestazione;
    // Each block of the body as it arrives. False stops the transfer (the
    // answer is Interrotta).
    std::function<bool(const QByteArray& Blocco)> Blocco;
};

struct HttpEsitoLettura {
    bool Ricevuta = false;  // the server answered and the body came whole
    bool Interrotta = false;  // a function of the caller stopped it
    bool TempoScaduto = false;
    bool Annullata = false;  // Annulla asked for it
    int Stato = 0;
    QByteArray TipoContenuto;
    qint64 Lunghezza = -1;  // declared
    qint64 Ricevuti = 0;    // bytes of the body handed over
    QString Errore;
};

// The module's table of calls.
struct ModuloRete {
    int Versione;
    HttpRisposta (*Post)(const HttpRichiesta& Richiesta);
    HttpEsitoLettura (*Get)(const HttpLettura& Lettura);
};
inline constexpr char kModuloReteIngresso[] = "qrv_modulo_rete";
inline constexpr int kModuloReteVersione = 3;
using ModuloReteIngresso = const ModuloRete* (*)(int Versione);

// Posts the request through the module. A module that cannot be found or
// opened gives a failure "Modulo di rete non disponibile: " with the path and
// the reason.
HttpRisposta HttpPost(const HttpRichiesta& Richiesta);
// Reads through the module (the same answer when it is missing).
HttpEsitoLettura HttpGet(const HttpLettura& Lettura);

// Where the module is looked for, in order (the tests name another).
QStringList PercorsiModuloRete();
void ImpostaPercorsiModuloRete(const QStringList& Percorsi);

} // namespace qrv
