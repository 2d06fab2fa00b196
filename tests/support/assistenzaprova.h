#pragma once
// The maker's support for a test: a key pair of the test's own, its public
// half put in place of the one the build carries, and the answer the support
// staff would give for a code. The key goes back when the object goes.

#include <sodium.h>

#include <QByteArray>
#include <QString>

#include "framework/assistenza.h"

namespace qrvtest {

class SupportoProva {
public:
    SupportoProva()
    {
        if (sodium_init() < 0)
            return;
        QByteArray pubblica(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
        segreta_.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(pubblica.data()),
                            reinterpret_cast<unsigned char*>(segreta_.data()));
        qrv::ImpostaChiavePubblicaAssistenza(pubblica);
    }
    ~SupportoProva() { qrv::ImpostaChiavePubblicaAssistenza(QByteArray()); }
    SupportoProva(const SupportoProva&) = delete;
    SupportoProva& operator=(const SupportoProva&) = delete;

    // The answer for a code shown: the pair's signature of it.
    QString risposta(const QString& Codice) const { return qrv::FirmaCodiceAssistenza(Codice, segreta_); }
    // The code a "Validazione" dialog shows, from its instruction line.
    static QString codiceDi(const QString& Istruzione) { return Istruzione.section(QStringLiteral(": "), 1); }

private:
    QByteArray segreta_;
};

} // namespace qrvtest
