#pragma once
// A fake of the prepaid-account service for the tests: an HTTP server on the
// loopback address answering the SOAP 1.1 calls the property tracing makes
// (checkConnection, checkVersion, getTimeStamp, RintraccioImmobiliMirtano).
// It checks the tracing's digest against its own key prefix and customer
// code and charges its credit one unit per tracing answered; it plays the
// service's faults: a refused digest, an exhausted credit, an answer that
// never comes, one cut in the middle, an envelope that is not one. It runs in
// the test's thread: the client's wait for the answer runs the thread's
// events, and with them the fake.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include "tests/support/serverprova.h"

namespace qrvtest {

class PrepagatoFake : public ServerTcpProva {
public:
    enum class Modo {
        Normale,     // well-formed answers
        Silenzio,    // the tracing call is read and never answered
        Troncata,    // the tracing's answer announced whole and sent half
        Malformata,  // the tracing's answer an envelope cut short, with status 200
    };
    struct Richiesta {
        QString Azione;  // the SOAPAction header, without its quotes
        QString Operazione;
        QMap<QString, QString> Parametri;
    };

    PrepagatoFake();
    ~PrepagatoFake() override;
    // "http://127.0.0.1:<port>/WebService/Prepagato.asmx"
    QString Indirizzo() const;
    static QString Namespace() { return QStringLiteral("http://prepagato.prova/WSPrepagato"); }

    Modo modo = Modo::Normale;
    QString Chiave;          // the key prefix of RintraccioImmobiliMirtano
    QString CodiceCliente;   // the account the credit belongs to
    QString Software;        // the program code the service knows
    int Credito = 10;        // tracings still paid for
    int Addebiti = 0;        // tracings charged
    QString XmlRibes;        // the land-registry reply of a tracing
    // The envelope in ISO-8859-1, as its declaration says.
    bool Latin1 = false;
    QList<Richiesta> richieste;

private:
    void Arrivati(QTcpSocket* s, QByteArray& Buffer) override;
    void rispondi(QTcpSocket* s, const Richiesta& r);
    QString rintraccio(const Richiesta& r);
};

} // namespace qrvtest
