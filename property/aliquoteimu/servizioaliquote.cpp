#include "property/aliquoteimu/servizioaliquote.h"

#include "database/dataapi.h"
#include "database/dataset.h"
#include "database/systables_impostazioni.h"
#include "framework/dbparams.h"
#include "framework/messages.h"
#include "framework/settings.h"
#include "framework/waitform.h"
#include "property/aliquoteimu/wssoap.h"

TImpostazioniServizioAliquote ImpostazioniServizioAliquote()
{
    TImpostazioniServizioAliquote i;
    TUniTable* t = nullptr;
    try {
        if (!EsisteTabella(QString::fromLatin1(TABELLA_IMPOSTAZIONI), false))
            return i;
        t = ApriTabella(QString::fromLatin1(TABELLA_IMPOSTAZIONI), QString(), true, false, false, false);
        if (!t)
            return i;
        auto leggi = [t](const QString& nome) {
            QVariant v;
            LeggiImpostazione(t, aiGlobale, nome, v, QString());
            return v.toString();
        };
        i.Indirizzo = leggi(ImpServizioAliquoteIndirizzo).trimmed();
        i.Namespace = leggi(ImpServizioAliquoteNamespace).trimmed();
        i.Utente = leggi(ImpServizioAliquoteUtente);
        i.Password = DecriptaPasswordDatabase(leggi(ImpServizioAliquotePassword));
        bool ok = false;
        const int ms = leggi(ImpServizioAliquoteTimeout).toInt(&ok);
        if (ok && ms > 0)
            i.TimeoutMs = ms;
        ChiudiTabella(t);
    } catch (...) {
        GestisciEccezione(QStringLiteral("ImpostazioniServizioAliquote"));
        if (t)
            ChiudiTabella(t);
    }
    return i;
}

bool SalvaImpostazioniServizioAliquote(const TImpostazioniServizioAliquote& Impostazioni)
{
    TUniTable* t = nullptr;
    try {
        t = ApriTabella(QString::fromLatin1(TABELLA_IMPOSTAZIONI), QString(), true, true, true, false);
        if (!t)
            return false;
        const bool ok = ScriviImpostazione(t, aiGlobale, ImpServizioAliquoteIndirizzo, Impostazioni.Indirizzo.trimmed()) &&
                        ScriviImpostazione(t, aiGlobale, ImpServizioAliquoteNamespace, Impostazioni.Namespace.trimmed()) &&
                        ScriviImpostazione(t, aiGlobale, ImpServizioAliquoteUtente, Impostazioni.Utente) &&
                        ScriviImpostazione(t, aiGlobale, ImpServizioAliquotePassword,
                                           CriptaPasswordDatabase(Impostazioni.Password)) &&
                        ScriviImpostazione(t, aiGlobale, ImpServizioAliquoteTimeout, QString::number(Impostazioni.TimeoutMs));
        ChiudiTabella(t);
        return ok;
    } catch (...) {
        GestisciEccezione(QStringLiteral("SalvaImpostazioniServizioAliquote"));
        if (t)
            ChiudiTabella(t);
        return false;
    }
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
