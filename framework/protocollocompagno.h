#pragma once
// The records exchanged with the companion program (a program of its own
// that shows some of its windows on this one's behalf), as they travel on
// the local socket of our transport (framework/connessionecompagno.h), all
// integers little-endian:
//
//   to the companion, one command:
//     the header, 12 bytes: Flag1 (1 byte, 1), Flag2 (1 byte, 1),
//       IdConnessione (2), Finestra (4), Risultato (4, 0 when built);
//     the command: Comando (4), Versione (4), Valore (4), then ValoreStr as
//       its length in bytes (4) and its UTF-8 bytes.
//   from the companion:
//     the transport result of that command, 4 bytes (the header's
//       Risultato after sending);
//     later, when the companion's form closes, the reply's announcement:
//       its code (4 bytes, 0 for success), then the reply: Esito (4),
//       Valore (4), ValoreStr (length and bytes as above), IsFile (4).
//
// What comes from the companion is outside input: every length is bounded
// before it is believed, and a text must be UTF-8.

#include <QByteArray>
#include <QString>
#include <cstdint>

// The largest text a record carries: a path, a code, a caption.
inline constexpr std::uint32_t kMaxTestoCompagno = 64 * 1024;

struct TIntestazioneCompagno {
    std::uint8_t Flag1 = 1;
    std::uint8_t Flag2 = 1;
    std::uint16_t IdConnessione = 0;
    std::uint32_t Finestra = 0;
    std::uint32_t Risultato = 0;
};

struct TComandoCompagno {
    std::int32_t Comando = 0;
    std::int32_t Versione = 0;
    std::int32_t Valore = 0;
    QString ValoreStr;
};

struct TRispostaCompagno {
    std::int32_t Esito = 0;
    std::int32_t Valore = 0;
    QString ValoreStr;
    std::int32_t IsFile = 0;
};

// The header and the command as they are sent, header first; a connection
// number beyond 65535 travels as 0.
TIntestazioneCompagno CreaIntestazioneCompagno(std::uint32_t IdConnessione, std::uint32_t Finestra);
TComandoCompagno CreaComandoCompagno(std::int32_t Comando, std::int32_t Valore, const QString& ValoreStr);
QByteArray CodificaComandoCompagno(const TIntestazioneCompagno& Intestazione, const TComandoCompagno& Comando);

// Reading what the companion sent, from the start of Dati: Completo with the
// bytes taken in Letti; Incompleto when more must come; NonValido when the
// bytes cannot be a record (a length beyond the bound, a text not UTF-8).
enum class TLetturaCompagno { Completo, Incompleto, NonValido };
TLetturaCompagno LeggiRisultatoCompagno(const QByteArray& Dati, std::uint32_t& Risultato, qsizetype& Letti);
TLetturaCompagno LeggiRispostaCompagno(const QByteArray& Dati, std::uint32_t& Codice, TRispostaCompagno& Risposta,
                                       qsizetype& Letti);
// The same laid out by the companion's side (tests and fakes of the companion).
QByteArray CodificaRispostaCompagno(std::uint32_t Codice, const TRispostaCompagno& Risposta);
