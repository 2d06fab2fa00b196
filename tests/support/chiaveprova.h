#pragma once
// The tests' signing key: a fixed Ed25519 key pair (the same in every test
// process, so that a helper process trusts what its test signed), trusted in
// place of the maker's keys while a ChiaveFirmaProva lives; its signatures
// are made without one. Its secret key is no secret: no program trusts it.

#include <sodium.h>

#include <QByteArray>

#include "framework/firma_prove.h"

namespace qrvtest {

class ChiaveFirmaProva {
public:
    ChiaveFirmaProva() { qrv::impostaChiaviFirmaDiProva({Pubblica()}); }
    ~ChiaveFirmaProva() { qrv::impostaChiaviFirmaDiProva({}); }
    ChiaveFirmaProva(const ChiaveFirmaProva&) = delete;
    ChiaveFirmaProva& operator=(const ChiaveFirmaProva&) = delete;

    static QByteArray Pubblica()
    {
        const Coppia c(0x5a);
        return QByteArray(reinterpret_cast<const char*>(c.pk), sizeof c.pk);
    }
    // The secret key in base64, as the maker's signing tool reads it.
    static QByteArray SegretaBase64()
    {
        const Coppia c(0x5a);
        return QByteArray(reinterpret_cast<const char*>(c.sk), sizeof c.sk).toBase64();
    }
    // A ".sig" file's text: the base64 of the detached signature of Dati.
    static QByteArray Firma(const QByteArray& Dati) { return firmaCon(Coppia(0x5a).sk, Dati); }
    // A well-formed signature by a key nobody trusts.
    static QByteArray FirmaEstranea(const QByteArray& Dati)
    {
        return firmaCon(Coppia(0x33).sk, Dati);
    }

private:
    struct Coppia {
        explicit Coppia(unsigned char Seme)
        {
            [[maybe_unused]] const int pronto = sodium_init();
            unsigned char seme[crypto_sign_SEEDBYTES];
            for (size_t i = 0; i < sizeof seme; ++i)
                seme[i] = static_cast<unsigned char>(Seme + i);
            crypto_sign_seed_keypair(pk, sk, seme);
        }
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        unsigned char sk[crypto_sign_SECRETKEYBYTES];
    };
    static QByteArray firmaCon(const unsigned char* sk, const QByteArray& Dati)
    {
        unsigned char s[crypto_sign_BYTES];
        crypto_sign_detached(s, nullptr, reinterpret_cast<const unsigned char*>(Dati.constData()),
                             static_cast<unsigned long long>(Dati.size()), sk);
        return QByteArray(reinterpret_cast<const char*>(s), sizeof s).toBase64() + "\n";
    }
};

} // namespace qrvtest
