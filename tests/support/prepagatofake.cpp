#include "tests/support/prepagatofake.h"
#include "tests/support/serverprova.h"

#include <QCryptographicHash>
#include <QTcpSocket>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace qrvtest {

namespace {

const QString kSoap11 = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// The service's own answer to a tracing: its result and the reply it carries.
QString rispostaRintraccio(int codice, const QString& messaggio, const QString& ribes)
{
    QString s;
    QXmlStreamWriter w(&s);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("RispostaRintraccio"));
    w.writeStartElement(QStringLiteral("Result"));
    w.writeTextElement(QStringLiteral("Code"), QString::number(codice));
    w.writeTextElement(QStringLiteral("Message"), messaggio);
    w.writeEndElement();
    if (codice == 0) {
        w.writeStartElement(QStringLiteral("Dati"));
        w.writeTextElement(QStringLiteral("XmlRibes"), ribes);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return s;
}

} // namespace

PrepagatoFake::PrepagatoFake() = default;

PrepagatoFake::~PrepagatoFake() = default;

QString PrepagatoFake::Indirizzo() const
{
    return QStringLiteral("http://127.0.0.1:%1/WebService/Prepagato.asmx").arg(Porta());
}

void PrepagatoFake::Arrivati(QTcpSocket* s, QByteArray& Buffer)
{
    RichiestaSoapProva q;
    if (!LeggiRichiestaSoap(Buffer, q))
        return;
    Richiesta r;
    r.Azione = QString::fromUtf8(q.Intestazioni.value("soapaction")).remove(QLatin1Char('"'));
    r.Operazione = q.Operazione;
    r.Parametri = q.Parametri;
    richieste << r;
    rispondi(s, r);
}

QString PrepagatoFake::rintraccio(const Richiesta& r)
{
    // The digest over the tax code the request document names.
    const QString cf = r.Parametri.value(QStringLiteral("xml"))
                           .section(QStringLiteral("<CodiceFiscale>"), 1)
                           .section(QStringLiteral("</CodiceFiscale>"), 0, 0);
    const QString testo = Chiave + r.Parametri.value(QStringLiteral("timeStamp")) + Software + CodiceCliente + cf;
    const QString atteso =
        QString::fromLatin1(QCryptographicHash::hash(testo.toUtf8(), QCryptographicHash::Md5).toHex());
    if (r.Parametri.value(QStringLiteral("CodiceFiscale")) != CodiceCliente ||
        r.Parametri.value(QStringLiteral("auth")) != atteso)
        return rispostaRintraccio(2000, QStringLiteral("Autenticazione non valida"), QString());
    if (Credito <= 0)
        return rispostaRintraccio(4600, QStringLiteral("Credito esaurito"), QString());
    --Credito;
    ++Addebiti;
    return rispostaRintraccio(0, QStringLiteral("Ok"), XmlRibes);
}

void PrepagatoFake::rispondi(QTcpSocket* s, const Richiesta& r)
{
    const bool traccia = r.Operazione == QLatin1String("RintraccioImmobiliMirtano");
    if (traccia && modo == Modo::Silenzio)
        return;
    QString risultato;
    if (r.Operazione == QLatin1String("checkConnection") || r.Operazione == QLatin1String("checkVersion"))
        risultato = QStringLiteral("true");
    else if (r.Operazione == QLatin1String("getTimeStamp"))
        risultato = QStringLiteral("20251215103000%1").arg(richieste.size());
    else if (traccia)
        // A call that does not reach the service's end charges nothing.
        risultato = modo == Modo::Normale ? rintraccio(r) : rispostaRintraccio(0, QStringLiteral("Ok"), XmlRibes);
    QString busta;
    QXmlStreamWriter w(&busta);
    w.writeStartDocument();
    w.writeNamespace(kSoap11, QStringLiteral("soap"));
    w.writeStartElement(kSoap11, QStringLiteral("Envelope"));
    w.writeStartElement(kSoap11, QStringLiteral("Body"));
    w.writeStartElement(r.Operazione + QStringLiteral("Response"));
    w.writeDefaultNamespace(Namespace());
    w.writeTextElement(r.Operazione + QStringLiteral("Result"), risultato);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    QByteArray corpo;
    QByteArray charset = "utf-8";
    busta = busta.mid(busta.indexOf(QStringLiteral("?>")) + 2);
    if (Latin1) {
        corpo = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + busta.toLatin1();
        charset = "iso-8859-1";
    } else {
        corpo = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + busta.toUtf8();
    }
    const QByteArray tipo = "text/xml; charset=" + charset;
    if (traccia && modo == Modo::Troncata)
        s->write(RispostaSoapProva(200, tipo, corpo.left(corpo.size() / 2), corpo.size()));
    else if (traccia && modo == Modo::Malformata)
        s->write(RispostaSoapProva(200, tipo, corpo.left(corpo.size() - 30)));
    else
        s->write(RispostaSoapProva(200, tipo, corpo));
    s->flush();
    s->disconnectFromHost();
}

} // namespace qrvtest
