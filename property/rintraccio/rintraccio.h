#pragma once
// The property tracing: asks the prepaid-account service for every property
// the land registry lists under one tax code, paid from the office's prepaid
// tracing credit, and stores the land-registry reply in tbl_elencoimm (one
// row per tax code), from which the land and building lists are read
// (elencoimmobili.h).
//
// Each paid call carries the service's own time stamp and a digest: the MD5,
// in 32 lower-case hexadecimal characters, of the operation's key prefix, the
// time stamp, the program code, the customer code and the tax code run
// together. The customer code is the installation's setting: a request
// without it is refused before anything is sent.

#include <QList>
#include <QString>
#include <memory>

#include "property/rintraccio/letturarintraccio.h"
#include "property/rintraccio/servizioprepagato.h"

class TWaitForm;

class TWebServiceElencoImmobili {
public:
    explicit TWebServiceElencoImmobili(TWaitForm* WaitForm);
    // The same on given settings (the tests' fake, another office's account).
    TWebServiceElencoImmobili(TWaitForm* WaitForm, const TImpostazioniPrepagato& Impostazioni);
    ~TWebServiceElencoImmobili();
    TWebServiceElencoImmobili(const TWebServiceElencoImmobili&) = delete;
    TWebServiceElencoImmobili& operator=(const TWebServiceElencoImmobili&) = delete;

    static QString GetAuthentication(const QString& Key, const QString& TimeStamp, const QString& Software,
                                     const QString& CodCliente, const QString& CodFisc);
    bool CheckConnection();
    bool CheckVersion(const QString& Version);
    QString GetTimeStamp();
    // True when the land-registry reply is whole and successful: then in
    // XmlRibes, and left in the file NomeFile (in the encoding it declares).
    bool RintraccioImmobiliMirtano(const QString& CodCliente, const QString& CodFisc, const QString& NomeFile,
                                   QString& XmlRibes);
    // The same through the operation keyed by the customer code.
    bool RintraccioImmobiliBrelot(const QString& CodCliente, const QString& CodFisc, const QString& NomeFile,
                                  QString& XmlRibes);

    const TImpostazioniPrepagato& Impostazioni() const;

private:
    bool rintraccio(bool Mirtano, const QString& CodCliente, const QString& CodFisc, const QString& NomeFile,
                    QString& XmlRibes);
    std::unique_ptr<TClientPrepagato> FPrepagato;
    TWaitForm* FWaitForm = nullptr;
};

// The whole request for a tax code (asked when empty): checks, tracing,
// storage and the closing message with the counts. True when the reply was
// stored and counted. A failure leaves the stored reply as it was.
bool AggiornaElencoImmobili(const QString& CodiceFiscale);
// The same on given settings.
bool AggiornaElencoImmobili(const QString& CodiceFiscale, const TImpostazioniPrepagato& Impostazioni);
