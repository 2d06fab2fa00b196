#pragma once
// The connection to the companion program: a program of its own that shows
// some of its windows on this one's behalf and answers when they close. It
// is reached on a local socket whose file the installation names in the
// environment variable QRV_SOCKET_COMPAGNO; without it there is no
// connection, and every request to the companion fails at once.
// The records on the socket are framework/protocollocompagno.h's.

#include <QString>
#include <cstdint>
#include <memory>

#include "framework/protocollocompagno.h"
#include "platform/localstream.h"

class TConnessioneCompagno {
public:
    explicit TConnessioneCompagno(const QString& NomeSocket);

    // Makes sure the companion can be reached: connects when not connected.
    // False at once when nobody listens on the socket.
    bool Avvia(int Modo = 0);
    // Sends a command and reads its transport result into the header's
    // Risultato; false when it cannot be sent or no result comes in time.
    bool Invia(TIntestazioneCompagno& Intestazione, const TComandoCompagno& Comando);
    // The reply that came with the last announcement; false when none did.
    bool Leggi(TRispostaCompagno& Risposta);

    // How a wait for the reply ended.
    enum class TAttesa { Risposta, Chiusa, NonValida };
    // Waits for the announcement of the reply while the program's own events
    // run (not the user's input, as a disabled window): the companion shows
    // its form meanwhile. Chiusa when the companion goes away (or gives no
    // reply within TempoRisposta), NonValida when what it sends cannot be a
    // reply. Codice is the announcement's code.
    TAttesa AttendiRisposta(std::uint32_t& Codice);

    // The connection's number (this process's id) and the socket's file.
    std::uint32_t IdConnessione() const;
    const QString& NomeSocket() const { return nome_; }
    bool Connessa() const { return stream_.isOpen(); }
    void Chiudi();

    // Milliseconds allowed to connect and to receive a transport result, and
    // the longest a form of the companion may stay open: a companion that
    // neither answers nor goes away is then left as gone.
    int TempoConnessione = 2000;
    int TempoRisultato = 10000;
    int TempoRisposta = 30 * 60 * 1000;

private:
    QString nome_;
    qrv::LocalStream stream_;
    QByteArray ricevuti_;
    TRispostaCompagno risposta_;
    bool conRisposta_ = false;
};

// The process's connection: null unless QRV_SOCKET_COMPAGNO names a socket
// (read at the first call).
TConnessioneCompagno* ConnessioneCompagno();
// Replaces it (null: no companion), for the tests.
void ImpostaConnessioneCompagno(std::unique_ptr<TConnessioneCompagno> Connessione);
