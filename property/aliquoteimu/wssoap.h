#pragma once
// The municipal rates service over SOAP 1.2 (document/literal): every
// parameter and every answer is a text; the SOAP action of an operation is
// the service's namespace followed directly by the operation's name, and its
// answer travels in the element named after the operation followed by
// "Result". Of the service's operations the program calls the IMU extract of
// given municipalities and the complete IMU extract (a ZIP in Base64); the
// documents of a municipality are reachable too.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

#include "property/aliquoteimu/servizioaliquote.h"

using TParametriSoap = QList<QPair<QString, QString>>;

// The request envelope of an operation with its parameters, in order.
// Soap11 writes the older envelope (its namespace and the "soap" prefix),
// which the prepaid-account service speaks.
QByteArray BustaSoap(const QString& Namespace, const QString& Operazione, const TParametriSoap& Parametri,
                     bool Soap11 = false);
// Reads the answer envelope of an operation: true with the text of its
// result element (empty when the answer has none); false with what is wrong
// in Errore for a SOAP fault or an envelope that is not one. Never throws.
bool LeggiRispostaSoap(const QByteArray& Xml, const QString& Operazione, QString& Risultato, QString& Errore);

class WSSoap {
public:
    virtual ~WSSoap() = default;
    virtual QString EstrattoXmlAliquoteImu(const QString& Username, const QString& Password, const QString& Anno,
                                           const QString& Province, const QString& Comuni) = 0;
    virtual QString EstrattoCompletoAliquoteImu(const QString& Username, const QString& Password, const QString& Anno,
                                                const QString& Formato) = 0;
    virtual QString DocumentiImu(const QString& Username, const QString& Password, const QString& Anno,
                                 const QString& Comune) = 0;
};

// The SOAP client of the service: a call that fails (no answer, a time-out,
// an answer too large or too slow as a whole, a SOAP fault, an envelope that
// is not one) raises qrv::EEccezione with the reason in the system's words; a
// call cancelled through Annulla raises qrv::EAbort. The login travels in the
// request: an address in plain HTTP is refused unless it is the loopback
// address (the tests' fake).
class TClientSoap : public WSSoap {
public:
    explicit TClientSoap(const TImpostazioniServizioAliquote& Impostazioni) : FImpostazioni(Impostazioni) {}
    QString EstrattoXmlAliquoteImu(const QString& Username, const QString& Password, const QString& Anno,
                                   const QString& Province, const QString& Comuni) override;
    QString EstrattoCompletoAliquoteImu(const QString& Username, const QString& Password, const QString& Anno,
                                        const QString& Formato) override;
    QString DocumentiImu(const QString& Username, const QString& Password, const QString& Anno,
                         const QString& Comune) override;

    QString Chiama(const QString& Operazione, const TParametriSoap& Parametri);

    const TImpostazioniServizioAliquote& Impostazioni() const { return FImpostazioni; }
    void SetUrl(const QString& Url) { FImpostazioni.Indirizzo = Url; }
    // The transfer's progress: bytes so far and their total.
    std::function<void(qint64, qint64)> OnPostingData;
    std::function<void(qint64, qint64)> OnReceivingData;
    // Asked every few tenths of a second during a call: true cancels it.
    std::function<bool()> Annulla;

private:
    TImpostazioniServizioAliquote FImpostazioni;
};

// A client bound to the service at Addr, or, when Addr is empty, at the
// address of the installation's settings; the time-outs of the settings.
std::unique_ptr<TClientSoap> GetWSSoap(const QString& Addr = QString());
