#pragma once
// A fake of the municipal rates service for the tests: an HTTP server on the
// loopback address answering the SOAP 1.2 calls of the two extracts with the
// texts the test gives it, and playing the service's faults: an answer that
// never comes, one cut in the middle, an envelope that is not one, a SOAP
// fault, an answer without end, one dripped a byte at a time. It runs in the test's thread: the client's wait for the answer runs
// the thread's events, and with them the fake.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include "tests/support/serverprova.h"

namespace qrvtest {

class AliquoteImuFake : public ServerTcpProva {
public:
    enum class Modo {
        Normale,     // the result texts below, in a well-formed answer
        Silenzio,    // reads the request and never answers
        Troncata,    // announces the whole answer and sends half of it
        Malformata,  // an envelope cut short, with status 200
        Guasto,      // a SOAP fault, with status 500
        Infinita,    // status 200, no Content-Length and a body without end
        Gocciolante, // the well-formed answer, one byte every 20 ms
    };
    struct Richiesta {
        QByteArray Percorso;
        QString Azione;  // the action of the content type
        QString Operazione;
        QMap<QString, QString> Parametri;
    };

    AliquoteImuFake();
    ~AliquoteImuFake() override;
    // "http://127.0.0.1:<port>/WS.asmx"
    QString Indirizzo() const;

    Modo modo = Modo::Normale;
    QString RisultatoComune;    // the answer of EstrattoXmlAliquoteImu
    QString RisultatoCompleto;  // the answer of EstrattoCompletoAliquoteImu
    QList<Richiesta> richieste;

private:
    void Arrivati(QTcpSocket* s, QByteArray& Buffer) override;
    void rispondi(QTcpSocket* s, const Richiesta& r);
};

} // namespace qrvtest
