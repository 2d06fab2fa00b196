#include "property/aliquoteimu/wssoap.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <climits>

#include "framework/internet.h"
#include "framework/messages.h"
#include "framework/rete/trasportohttp.h"
#include "platform/errors.h"

namespace {

const QString kSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");

// The text of an element whose start the reader is on, its children's text
// included; false at a fault.
bool testoElemento(QXmlStreamReader& r, QString& testo)
{
    testo = r.readElementText(QXmlStreamReader::IncludeChildElements);
    return !r.hasError();
}

} // namespace

QByteArray BustaSoap(const QString& Namespace, const QString& Operazione, const TParametriSoap& Parametri, bool Soap11)
{
    static const QString soap11 = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
    const QString& ns = Soap11 ? soap11 : kSoap12;
    QByteArray b;
    QXmlStreamWriter w(&b);
    w.writeStartDocument();
    w.writeNamespace(ns, Soap11 ? QStringLiteral("soap") : QStringLiteral("soap12"));
    w.writeStartElement(ns, QStringLiteral("Envelope"));
    w.writeStartElement(ns, QStringLiteral("Body"));
    w.writeStartElement(Operazione);
    w.writeDefaultNamespace(Namespace);
    for (const auto& p : Parametri)
        w.writeTextElement(p.first, p.second);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return b;
}

bool LeggiRispostaSoap(const QByteArray& Xml, const QString& Operazione, QString& Risultato, QString& Errore)
{
    Risultato.clear();
    Errore.clear();
    const QString risultato = Operazione + QStringLiteral("Result");
    QXmlStreamReader r(Xml);
    // Envelope, then Body; the answer's element holds the result element.
    int livello = 0;
    bool busta = false, corpo = false, trovato = false, risposta = false;
    const QString nomeRisposta = Operazione + QStringLiteral("Response");
    QString guasto;
    bool inGuasto = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++livello;
            const QStringView nome = r.name();
            if (livello == 1) {
                if (nome != QLatin1String("Envelope")) {
                    r.raiseError(QStringLiteral("manca la busta SOAP"));
                    break;
                }
                busta = true;
            } else if (livello == 2 && nome == QLatin1String("Body")) {
                corpo = true;
            } else if (livello == 3 && corpo && nome == QLatin1String("Fault")) {
                inGuasto = true;
            } else if (livello == 3 && corpo && nome == nomeRisposta) {
                risposta = true;
            } else if (inGuasto && (nome == QLatin1String("Text") || nome == QLatin1String("faultstring"))) {
                QString t;
                if (!testoElemento(r, t))
                    break;
                --livello;
                if (guasto.isEmpty())
                    guasto = t.trimmed();
            } else if (corpo && risposta && !inGuasto && !trovato && livello == 4 && nome == risultato) {
                if (!testoElemento(r, Risultato))
                    break;
                --livello;
                trovato = true;
            }
        } else if (r.isEndElement()) {
            if (livello == 2)
                corpo = false;
            --livello;
        }
    }
    if (r.hasError()) {
        Risultato.clear();
        Errore = QStringLiteral("Risposta del servizio non valida: ") + r.errorString() +
                 QStringLiteral(" (riga %1, colonna %2)").arg(r.lineNumber()).arg(r.columnNumber());
        return false;
    }
    if (!busta) {
        Errore = QStringLiteral("Risposta del servizio non valida: manca la busta SOAP");
        return false;
    }
    if (inGuasto) {
        Risultato.clear();
        Errore = QStringLiteral("Il servizio ha segnalato un errore: ") +
                 (guasto.isEmpty() ? QStringLiteral("(nessuna descrizione)") : guasto);
        return false;
    }
    if (!risposta) {
        Errore = QStringLiteral("Risposta del servizio non valida: manca l'elemento ") + nomeRisposta;
        return false;
    }
    return true;
}

QString TClientSoap::Chiama(const QString& Operazione, const TParametriSoap& Parametri)
{
    if (FImpostazioni.Indirizzo.trimmed().isEmpty())
        RaiseEccezioneRighe({QStringLiteral("Indirizzo del servizio delle aliquote non impostato."),
                             QStringLiteral("Impostazione: ") + ImpServizioAliquoteIndirizzo},
                            QStringLiteral("TClientSoap"));
    if (!IndirizzoSicuro(FImpostazioni.Indirizzo))
        RaiseEccezioneRighe({QStringLiteral("Indirizzo del servizio non sicuro: il servizio delle aliquote si raggiunge "
                                            "solo tramite HTTPS (") +
                                 FImpostazioni.Indirizzo.trimmed() + QStringLiteral(")."),
                             QStringLiteral("Impostazione: ") + ImpServizioAliquoteIndirizzo},
                            QStringLiteral("TClientSoap"));
    qrv::HttpRichiesta q;
    q.Url = FImpostazioni.Indirizzo.trimmed();
    q.Corpo = BustaSoap(FImpostazioni.Namespace, Operazione, Parametri);
    const QString azione = FImpostazioni.Namespace + Operazione;
    q.Intestazioni << qMakePair(QByteArray("Content-Type"),
                                QByteArray("application/soap+xml; charset=utf-8; action=\"") + azione.toUtf8() + '"');
    q.TimeoutConnessioneMs = q.TimeoutInvioMs = q.TimeoutRicezioneMs = FImpostazioni.TimeoutMs;
    // Connecting, sending and receiving each have the setting's time: the
    // whole call never takes longer than the three together.
    q.TimeoutTotaleMs = int(std::min<qint64>(qint64(FImpostazioni.TimeoutMs) * 3, INT_MAX));
    q.MaxByte = LimitiRete().MaxByteServizio;
    q.Inviati = OnPostingData;
    q.Ricevuti = OnReceivingData;
    q.Annulla = Annulla;
    const qrv::HttpRisposta r = qrv::HttpPost(q);
    if (r.Annullata)
        throw qrv::EAbort();
    if (!r.Ricevuta)
        RaiseEccezioneRighe({r.Errore, QStringLiteral("Operazione: ") + Operazione}, QStringLiteral("TClientSoap"));
    QString risultato, errore;
    if (!LeggiRispostaSoap(r.Corpo, Operazione, risultato, errore)) {
        QStringList righe{errore, QStringLiteral("Operazione: ") + Operazione};
        if (r.Stato != 200)
            righe << QStringLiteral("Stato HTTP: ") + QString::number(r.Stato);
        RaiseEccezioneRighe(righe, QStringLiteral("TClientSoap"));
    }
    return risultato;
}

QString TClientSoap::EstrattoXmlAliquoteImu(const QString& Username, const QString& Password, const QString& Anno,
                                            const QString& Province, const QString& Comuni)
{
    return Chiama(QStringLiteral("EstrattoXmlAliquoteImu"), {{QStringLiteral("Username"), Username},
                                                             {QStringLiteral("Password"), Password},
                                                             {QStringLiteral("Anno"), Anno},
                                                             {QStringLiteral("Province"), Province},
                                                             {QStringLiteral("Comuni"), Comuni}});
}

QString TClientSoap::EstrattoCompletoAliquoteImu(const QString& Username, const QString& Password, const QString& Anno,
                                                 const QString& Formato)
{
    return Chiama(QStringLiteral("EstrattoCompletoAliquoteImu"), {{QStringLiteral("Username"), Username},
                                                                  {QStringLiteral("Password"), Password},
                                                                  {QStringLiteral("Anno"), Anno},
                                                                  {QStringLiteral("Formato"), Formato}});
}

QString TClientSoap::DocumentiImu(const QString& Username, const QString& Password, const QString& Anno,
                                  const QString& Comune)
{
    return Chiama(QStringLiteral("DocumentiImu"), {{QStringLiteral("Username"), Username},
                                                   {QStringLiteral("Password"), Password},
                                                   {QStringLiteral("Anno"), Anno},
                                                   {QStringLiteral("Comune"), Comune}});
}

std::unique_ptr<TClientSoap> GetWSSoap(const QString& Addr)
{
    auto c = std::make_unique<TClientSoap>(ImpostazioniServizioAliquote());
    if (!Addr.isEmpty())
        c->SetUrl(Addr);
    return c;
}
