#include "property/aliquoteimu/servizioaliquote.h"

#include <QList>
#include <QStringList>

#include "framework/waitform.h"
#include "property/aliquoteimu/wssoap.h"
#include "property/impostazioniservizi.h"

namespace {

// The stored settings, in the order the read and the save give them.
const QList<TChiaveImpostazione>& chiaviServizioAliquote()
{
    static const QList<TChiaveImpostazione> chiavi{
        {ImpServizioAliquoteIndirizzo, false, true}, {ImpServizioAliquoteNamespace, false, true},
        {ImpServizioAliquoteUtente, false, false},   {ImpServizioAliquotePassword, true, false},
        {ImpServizioAliquoteTimeout, false, false},
    };
    return chiavi;
}

} // namespace

TImpostazioniServizioAliquote ImpostazioniServizioAliquote()
{
    const QStringList v =
        LeggiImpostazioniServizio(chiaviServizioAliquote(), QStringLiteral("ImpostazioniServizioAliquote"));
    TImpostazioniServizioAliquote i;
    i.Indirizzo = v[0];
    i.Namespace = v[1];
    i.Utente = v[2];
    i.Password = v[3];
    i.TimeoutMs = TimeoutImpostato(v[4], i.TimeoutMs);
    return i;
}

bool SalvaImpostazioniServizioAliquote(const TImpostazioniServizioAliquote& Impostazioni)
{
    return SalvaImpostazioniServizio(chiaviServizioAliquote(),
                                     {Impostazioni.Indirizzo, Impostazioni.Namespace, Impostazioni.Utente,
                                      Impostazioni.Password, QString::number(Impostazioni.TimeoutMs)},
                                     QStringLiteral("SalvaImpostazioniServizioAliquote"));
}

TWebServiceAliquote::TWebServiceAliquote(TWaitForm* WaitForm) : FWaitForm(WaitForm)
{
    auto c = GetWSSoap();
    if (FWaitForm) {
        c->OnPostingData = [this](qint64 s, qint64 t) { PostingDataEvent(s, t); };
        c->OnReceivingData = [this](qint64 s, qint64 t) { ReceivingDataEvent(s, t); };
        // The exchange may be stopped from the window while it lasts.
        c->Annulla = [this] { return FWaitForm->Interrotta(); };
        FWaitForm->ConsentiInterruzione(true);
    }
    FWSSoap = c.release();
}

TWebServiceAliquote::~TWebServiceAliquote()
{
    if (FWaitForm)
        FWaitForm->ConsentiInterruzione(false);
    delete FWSSoap;
}

QString TWebServiceAliquote::EstrattoXmlAliquoteImu(const QString& Username, const QString& Password,
                                                    const QString& Anno, const QString& Province, const QString& Comuni)
{
    return FWSSoap ? FWSSoap->EstrattoXmlAliquoteImu(Username, Password, Anno, Province, Comuni) : QString();
}

QString TWebServiceAliquote::EstrattoCompletoAliquoteImu(const QString& Username, const QString& Password,
                                                         const QString& Anno, const QString& Formato)
{
    return FWSSoap ? FWSSoap->EstrattoCompletoAliquoteImu(Username, Password, Anno, Formato) : QString();
}

QString TWebServiceAliquote::DocumentiImu(const QString& Username, const QString& Password, const QString& Anno,
                                          const QString& Comune)
{
    return FWSSoap ? FWSSoap->DocumentiImu(Username, Password, Anno, Comune) : QString();
}

void TWebServiceAliquote::PostingDataEvent(qint64 Sent, qint64 Total)
{
    if (FWaitForm)
        FWaitForm->SetRiga(7, QStringLiteral("Inviati: %1 di %2 byte").arg(Sent).arg(Total));
}

void TWebServiceAliquote::ReceivingDataEvent(qint64 Read, qint64 Total)
{
    if (FWaitForm)
        FWaitForm->SetRiga(7, QStringLiteral("Ricevuti: %1 di %2 byte").arg(Read).arg(Total));
}
