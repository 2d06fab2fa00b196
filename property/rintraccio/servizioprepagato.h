#pragma once
// The prepaid-account service over SOAP 1.1 (document/literal): every
// operation and result lives in one namespace, the SOAP action of an
// operation is that namespace, "/" and the operation's name, and its answer
// travels in the element named after the operation followed by "Result". Of
// its operations the program calls the connection and version checks, the
// service's time stamp and the property tracing; the others are declared so
// that the table says the whole service.
//
// Where the service is, its namespace, the two key prefixes of the tracing
// digest and this office's customer code are settings of the installation
// (global scope of the settings table), never part of the program; the key
// prefixes are secrets and are kept enciphered as the database password is.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

struct TImpostazioniPrepagato {
    QString Indirizzo;  // the endpoint: an https address whose path ends in "/Prepagato.asmx"
    QString Namespace;  // ends in "/WSPrepagato"
    QString ChiaveRintraccio;         // 13 characters, in clear text in memory only
    QString ChiaveRintraccioMirtano;  // 19 characters, in clear text in memory only
    QString CodiceCliente;
    int TimeoutMs = 120000;
};

inline const QString ImpPrepagatoIndirizzo = QStringLiteral("ServizioPrepagatoIndirizzo");
inline const QString ImpPrepagatoNamespace = QStringLiteral("ServizioPrepagatoNamespace");
inline const QString ImpPrepagatoChiave = QStringLiteral("ServizioPrepagatoChiaveRintraccio");
inline const QString ImpPrepagatoChiaveMirtano = QStringLiteral("ServizioPrepagatoChiaveRintraccioMirtano");
inline const QString ImpPrepagatoCodiceCliente = QStringLiteral("ServizioPrepagatoCodiceCliente");
inline const QString ImpPrepagatoTimeout = QStringLiteral("ServizioPrepagatoTimeout");  // milliseconds

// Read from the installation's settings; empty texts for what is not set.
TImpostazioniPrepagato ImpostazioniPrepagato();
// Stores them (the key prefixes enciphered); false when the table cannot be written.
bool SalvaImpostazioniPrepagato(const TImpostazioniPrepagato& Impostazioni);
// What is missing or wrong for a paid call, one line each; empty when the
// settings are whole. The key prefixes have the lengths the service expects.
QStringList ControllaImpostazioniPrepagato(const TImpostazioniPrepagato& Impostazioni);

// One operation of the service: its name and its parameters in order (the
// names are the wire's elements), and whether its answer may be missing.
struct TOperazionePrepagato {
    const char* Nome;
    const char* Parametri;  // comma-separated, "" for none
    bool RisultatoFacoltativo;
};
const QList<TOperazionePrepagato>& OperazioniPrepagato();

using TParametriPrepagato = QList<QPair<QString, QString>>;

// The request envelope of an operation (SOAP 1.1).
QByteArray BustaSoapPrepagato(const QString& Namespace, const QString& Operazione, const TParametriPrepagato& Parametri);

// The SOAP client of the service. A call that fails (settings not whole, no
// answer, a time-out, a SOAP fault, an envelope that is not one, a required
// answer missing) raises qrv::EEccezione with the reason in the system's
// words. An address in plain HTTP is refused unless it is the loopback
// address (the tests' fake).
class TClientPrepagato {
public:
    explicit TClientPrepagato(const TImpostazioniPrepagato& Impostazioni) : FImpostazioni(Impostazioni) {}

    bool checkConnection();
    bool checkVersion(const QString& clientVersion);
    QString getTimeStamp();
    QString RintraccioImmobiliMirtano(const QString& auth, const QString& timeStamp, const QString& software,
                                      const QString& CodiceFiscale, const QString& xml);
    QString RintraccioImmobili(const QString& auth, const QString& timeStamp, const QString& software,
                               const QString& CodiceCliente, const QString& xml);

    // The answer's text of any operation of the table.
    QString Chiama(const QString& Operazione, const TParametriPrepagato& Parametri);

    const TImpostazioniPrepagato& Impostazioni() const { return FImpostazioni; }
    // Asked every few tenths of a second during a call: true cancels it.
    std::function<bool()> Annulla;

private:
    TImpostazioniPrepagato FImpostazioni;
};
