#include "property/rintraccio/servizioprepagato.h"

#include <QUrl>

#include <algorithm>
#include <climits>

#include "framework/internet.h"
#include "framework/messages.h"
#include "framework/rete/trasportohttp.h"
#include "platform/errors.h"
#include "property/aliquoteimu/wssoap.h"
#include "property/impostazioniservizi.h"

namespace {

constexpr int kLunghezzaChiave = 13;
constexpr int kLunghezzaChiaveMirtano = 19;

const TOperazionePrepagato* operazione(const QString& Nome)
{
    for (const TOperazionePrepagato& o : OperazioniPrepagato())
        if (Nome == QLatin1String(o.Nome))
            return &o;
    return nullptr;
}

// The stored settings, in the order the read and the save give them.
const QList<TChiaveImpostazione>& chiaviPrepagato()
{
    static const QList<TChiaveImpostazione> chiavi{
        {ImpPrepagatoIndirizzo, false, true}, {ImpPrepagatoNamespace, false, true},
        {ImpPrepagatoChiave, true, false},    {ImpPrepagatoChiaveMirtano, true, false},
        {ImpPrepagatoCodiceCliente, false, true}, {ImpPrepagatoTimeout, false, false},
    };
    return chiavi;
}

} // namespace

const QList<TOperazionePrepagato>& OperazioniPrepagato()
{
    static const QList<TOperazionePrepagato> operazioni{
        {"elencoContoPrepagato", "Auth,TimeStamp,CodiceFiscale,FlagAttivato", true},
        {"elencoContoPrepagatoXml", "Auth,TimeStamp,CodiceFiscale,FlagAttivato", true},
        {"elencoContoPrepagatoPsw", "Auth,TimeStamp,CodiceFiscale,Password,FlagAttivato", true},
        {"elencoContoPrepagatoPswXml", "Auth,TimeStamp,CodiceFiscale,Password,FlagAttivato", true},
        {"elencoContoPrepagatoPswNE", "Auth,TimeStamp,CodiceFiscale,PasswordNotEncrypted,FlagAttivato", true},
        {"elencoContoPrepagatoPswNEXml", "Auth,TimeStamp,CodiceFiscale,PasswordNotEncrypted,FlagAttivato", true},
        {"richiediVisuraCatastale", "Auth,TimeStamp,IdApplicazione,CodiceCliente,Richiesta", true},
        {"ottieniCostoVisuraCatastale", "Auth,TimeStamp,ProductName", true},
        {"ottieniStatoVisuraCatastale", "Auth,TimeStamp,CodiceCliente,IdRichiesta", true},
        {"ottieniCostoProdotto", "auth,timeStamp,software,codiceProdotto", true},
        {"verificaTotaleConsumiRedditometro", "auth,timeStamp,software,codiceLicenza", true},
        {"addebitaConsumoRedditometro", "auth,timeStamp,software,xml", true},
        {"getOrariRibes", "auth,timeStamp,software", true},
        {"checkStatusRibes", "", true},
        {"RintraccioImmobili", "auth,timeStamp,software,CodiceCliente,xml", true},
        {"RintraccioImmobiliMirtano", "auth,timeStamp,software,CodiceFiscale,xml", true},
        {"ConteggioRintraccioImmobiliMirtano", "auth,timeStamp,software,CodiceFiscale", true},
        {"checkConnection", "", false},
        {"checkStatus", "", true},
        {"checkVersion", "clientVersion", false},
        {"getTimeStamp", "", true},
        {"getServerName", "auth,timeStamp", true},
    };
    return operazioni;
}

TImpostazioniPrepagato ImpostazioniPrepagato()
{
    const QStringList v = LeggiImpostazioniServizio(chiaviPrepagato(), QStringLiteral("ImpostazioniPrepagato"));
    TImpostazioniPrepagato i;
    i.Indirizzo = v[0];
    i.Namespace = v[1];
    i.ChiaveRintraccio = v[2];
    i.ChiaveRintraccioMirtano = v[3];
    i.CodiceCliente = v[4];
    i.TimeoutMs = TimeoutImpostato(v[5], i.TimeoutMs);
    return i;
}

bool SalvaImpostazioniPrepagato(const TImpostazioniPrepagato& Impostazioni)
{
    return SalvaImpostazioniServizio(chiaviPrepagato(),
                                     {Impostazioni.Indirizzo, Impostazioni.Namespace, Impostazioni.ChiaveRintraccio,
                                      Impostazioni.ChiaveRintraccioMirtano, Impostazioni.CodiceCliente,
                                      QString::number(Impostazioni.TimeoutMs)},
                                     QStringLiteral("SalvaImpostazioniPrepagato"));
}

QStringList ControllaImpostazioniPrepagato(const TImpostazioniPrepagato& Impostazioni)
{
    QStringList righe;
    const QUrl url(Impostazioni.Indirizzo, QUrl::StrictMode);
    const QString schema = url.scheme().toLower();
    if (Impostazioni.Indirizzo.isEmpty())
        righe << QStringLiteral("Indirizzo del servizio prepagato non impostato.");
    else if (!url.isValid() || url.host().isEmpty() || (schema != QLatin1String("https") && schema != QLatin1String("http")))
        righe << QStringLiteral("Indirizzo del servizio prepagato non valido: ") + Impostazioni.Indirizzo;
    else if (!IndirizzoSicuro(Impostazioni.Indirizzo))
        righe << QStringLiteral("Indirizzo del servizio non sicuro: il servizio prepagato si raggiunge solo tramite "
                                "HTTPS (") + Impostazioni.Indirizzo + QStringLiteral(").");
    if (Impostazioni.Namespace.isEmpty())
        righe << QStringLiteral("Namespace del servizio prepagato non impostato.");
    if (Impostazioni.CodiceCliente.isEmpty())
        righe << QStringLiteral("Codice cliente del servizio prepagato non impostato.");
    if (Impostazioni.ChiaveRintraccioMirtano.size() != kLunghezzaChiaveMirtano)
        righe << QStringLiteral("Chiave del rintraccio immobili non impostata o non valida (%1 caratteri).")
                     .arg(kLunghezzaChiaveMirtano);
    if (!Impostazioni.ChiaveRintraccio.isEmpty() && Impostazioni.ChiaveRintraccio.size() != kLunghezzaChiave)
        righe << QStringLiteral("Chiave del rintraccio per codice cliente non valida (%1 caratteri).").arg(kLunghezzaChiave);
    return righe;
}

QByteArray BustaSoapPrepagato(const QString& Namespace, const QString& Operazione, const TParametriPrepagato& Parametri)
{
    return BustaSoap(Namespace, Operazione, Parametri, true);
}

QString TClientPrepagato::Chiama(const QString& Operazione, const TParametriPrepagato& Parametri)
{
    const QString funzione = QStringLiteral("TClientPrepagato");
    const TOperazionePrepagato* op = operazione(Operazione);
    if (!op)
        RaiseEccezione(QStringLiteral("Operazione del servizio prepagato sconosciuta: ") + Operazione, funzione);
    const QString indirizzo = FImpostazioni.Indirizzo.trimmed();
    if (indirizzo.isEmpty() || FImpostazioni.Namespace.trimmed().isEmpty())
        RaiseEccezioneRighe({QStringLiteral("Servizio prepagato non impostato: indirizzo e namespace sono necessari."),
                             QStringLiteral("Impostazioni: ") + ImpPrepagatoIndirizzo + QStringLiteral(", ") +
                                 ImpPrepagatoNamespace},
                            funzione);
    if (!IndirizzoSicuro(indirizzo))
        RaiseEccezioneRighe({QStringLiteral("Indirizzo del servizio non sicuro: il servizio prepagato si raggiunge solo "
                                            "tramite HTTPS (") + indirizzo + QStringLiteral(")."),
                             QStringLiteral("Impostazione: ") + ImpPrepagatoIndirizzo},
                            funzione);
    qrv::HttpRichiesta q;
    q.Url = indirizzo;
    q.Corpo = BustaSoapPrepagato(FImpostazioni.Namespace.trimmed(), Operazione, Parametri);
    QString ns = FImpostazioni.Namespace.trimmed();
    if (ns.endsWith(QLatin1Char('/')))
        ns.chop(1);
    q.Intestazioni << qMakePair(QByteArray("Content-Type"), QByteArray("text/xml; charset=utf-8"))
                   << qMakePair(QByteArray("SOAPAction"), '"' + (ns + QLatin1Char('/') + Operazione).toUtf8() + '"');
    q.TimeoutConnessioneMs = q.TimeoutInvioMs = q.TimeoutRicezioneMs = FImpostazioni.TimeoutMs;
    q.TimeoutTotaleMs = int(std::min<qint64>(qint64(FImpostazioni.TimeoutMs) * 3, INT_MAX));
    q.MaxByte = LimitiRete().MaxByteServizio;
    q.Annulla = Annulla;
    const qrv::HttpRisposta r = qrv::HttpPost(q);
    if (r.Annullata)
        throw qrv::EAbort();
    if (!r.Ricevuta)
        RaiseEccezioneRighe({r.Errore, QStringLiteral("Operazione: ") + Operazione}, funzione);
    // The envelope is read in the encoding its declaration names.
    QString risultato, errore;
    if (!LeggiRispostaSoap(r.Corpo, Operazione, risultato, errore)) {
        QStringList righe{errore, QStringLiteral("Operazione: ") + Operazione};
        if (r.Stato != 200)
            righe << QStringLiteral("Stato HTTP: ") + QString::number(r.Stato);
        RaiseEccezioneRighe(righe, funzione);
    }
    if (!op->RisultatoFacoltativo && risultato.trimmed().isEmpty())
        RaiseEccezioneRighe({QStringLiteral("Risposta del servizio non valida: manca l'elemento ") + Operazione +
                                 QStringLiteral("Result"),
                             QStringLiteral("Operazione: ") + Operazione},
                            funzione);
    return risultato;
}

bool TClientPrepagato::checkConnection()
{
    return Chiama(QStringLiteral("checkConnection"), {}).trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool TClientPrepagato::checkVersion(const QString& clientVersion)
{
    return Chiama(QStringLiteral("checkVersion"), {{QStringLiteral("clientVersion"), clientVersion}})
               .trimmed()
               .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString TClientPrepagato::getTimeStamp()
{
    return Chiama(QStringLiteral("getTimeStamp"), {});
}

QString TClientPrepagato::RintraccioImmobiliMirtano(const QString& auth, const QString& timeStamp,
                                                    const QString& software, const QString& CodiceFiscale,
                                                    const QString& xml)
{
    return Chiama(QStringLiteral("RintraccioImmobiliMirtano"), {{QStringLiteral("auth"), auth},
                                                                {QStringLiteral("timeStamp"), timeStamp},
                                                                {QStringLiteral("software"), software},
                                                                {QStringLiteral("CodiceFiscale"), CodiceFiscale},
                                                                {QStringLiteral("xml"), xml}});
}

QString TClientPrepagato::RintraccioImmobili(const QString& auth, const QString& timeStamp, const QString& software,
                                             const QString& CodiceCliente, const QString& xml)
{
    return Chiama(QStringLiteral("RintraccioImmobili"), {{QStringLiteral("auth"), auth},
                                                         {QStringLiteral("timeStamp"), timeStamp},
                                                         {QStringLiteral("software"), software},
                                                         {QStringLiteral("CodiceCliente"), CodiceCliente},
                                                         {QStringLiteral("xml"), xml}});
}
