#include "tests/support/aliquoteimufake.h"

#include <QTcpSocket>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <functional>

#include "tests/support/serverprova.h"

namespace qrvtest {

namespace {

const QString kSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");

QByteArray busta(const std::function<void(QXmlStreamWriter&)>& corpo)
{
    QByteArray b;
    QXmlStreamWriter w(&b);
    w.writeStartDocument();
    w.writeNamespace(kSoap12, QStringLiteral("soap"));
    w.writeStartElement(kSoap12, QStringLiteral("Envelope"));
    w.writeStartElement(kSoap12, QStringLiteral("Body"));
    corpo(w);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return b;
}

const QByteArray kTipoSoap12 = QByteArrayLiteral("application/soap+xml; charset=utf-8");

} // namespace

AliquoteImuFake::AliquoteImuFake() = default;

AliquoteImuFake::~AliquoteImuFake() = default;

QString AliquoteImuFake::Indirizzo() const
{
    return QStringLiteral("http://127.0.0.1:%1/WS.asmx").arg(Porta());
}

void AliquoteImuFake::Arrivati(QTcpSocket* s, QByteArray& Buffer)
{
    RichiestaSoapProva q;
    if (!LeggiRichiestaSoap(Buffer, q))
        return;
    Richiesta r;
    r.Percorso = q.Percorso;
    const QByteArray tipo = q.Intestazioni.value("content-type");
    if (const qsizetype a = tipo.indexOf("action=\""); a >= 0)
        r.Azione = QString::fromUtf8(tipo.mid(a + 8, tipo.indexOf('"', a + 8) - a - 8));
    r.Operazione = q.Operazione;
    r.Parametri = q.Parametri;
    richieste << r;
    rispondi(s, r);
}

void AliquoteImuFake::rispondi(QTcpSocket* s, const Richiesta& r)
{
    const QString risultato =
        r.Operazione == QLatin1String("EstrattoXmlAliquoteImu") ? RisultatoComune : RisultatoCompleto;
    const QByteArray buona = busta([&](QXmlStreamWriter& w) {
        w.writeStartElement(r.Operazione + QStringLiteral("Response"));
        w.writeDefaultNamespace(QStringLiteral("http://aliquote.prova/"));
        w.writeTextElement(r.Operazione + QStringLiteral("Result"), risultato);
        w.writeEndElement();
    });
    switch (modo) {
    case Modo::Normale:
        s->write(RispostaSoapProva(200, kTipoSoap12, buona));
        break;
    case Modo::Silenzio:
        return;
    case Modo::Infinita:
        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\nConnection: close\r\n\r\n");
        InviaSenzaFine(s);
        return;
    case Modo::Gocciolante: {
        // The headers at once, then the body a byte at a time.
        const QByteArray tutto = RispostaSoapProva(200, kTipoSoap12, buona);
        const qsizetype corpo = tutto.indexOf("\r\n\r\n") + 4;
        s->write(tutto.left(corpo));
        InviaLento(s, tutto.mid(corpo), 1, 20);
        return;
    }
    case Modo::Troncata:
        s->write(RispostaSoapProva(200, kTipoSoap12, buona.left(buona.size() / 2), buona.size()));
        break;
    case Modo::Malformata:
        s->write(RispostaSoapProva(200, kTipoSoap12, buona.left(buona.size() - 30)));
        break;
    case Modo::Guasto:
        s->write(RispostaSoapProva(500, kTipoSoap12, busta([](QXmlStreamWriter& w) {
                          w.writeStartElement(kSoap12, QStringLiteral("Fault"));
                          w.writeStartElement(kSoap12, QStringLiteral("Code"));
                          w.writeTextElement(kSoap12, QStringLiteral("Value"), QStringLiteral("soap:Receiver"));
                          w.writeEndElement();
                          w.writeStartElement(kSoap12, QStringLiteral("Reason"));
                          w.writeTextElement(kSoap12, QStringLiteral("Text"), QStringLiteral("Servizio in manutenzione"));
                          w.writeEndElement();
                          w.writeEndElement();
                      })));
        break;
    }
    s->flush();
    s->disconnectFromHost();
}

} // namespace qrvtest
