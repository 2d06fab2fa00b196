#include "framework/rete/trasportohttp.h"

#include "platform/modulocaricato.h"

namespace {

qrv::CaricamentoModulo<qrv::ModuloRete>& caricamento()
{
    static qrv::CaricamentoModulo<qrv::ModuloRete> c;
    return c;
}

} // namespace

QStringList qrv::PercorsiModuloRete()
{
    return percorsiModulo(QStringLiteral(QRV_MODULO_RETE_NOME), QStringLiteral(QRV_MODULO_RETE_COSTRUZIONE));
}

void qrv::ImpostaPercorsiModuloRete(const QStringList& Percorsi)
{
    caricamento().impostaPercorsi(Percorsi);
}

namespace {

const qrv::ModuloRete* moduloRete(QString& errore)
{
    return caricamento().carica(qrv::PercorsiModuloRete, [](const QStringList& percorsi, QString& e) {
        return qrv::caricaModulo<qrv::ModuloRete>(percorsi, qrv::kModuloReteIngresso, qrv::kModuloReteVersione,
                                                  QStringLiteral("Modulo di rete"), e);
    }, errore);
}

} // namespace

qrv::HttpRisposta qrv::HttpPost(const HttpRichiesta& Richiesta)
{
    QString errore;
    const ModuloRete* m = moduloRete(errore);
    if (!m) {
        HttpRisposta r;
        r.Errore = errore;
        return r;
    }
    return m->Post(Richiesta);
}

qrv::HttpEsitoLettura qrv::HttpGet(const HttpLettura& Lettura)
{
    QString errore;
    const ModuloRete* m = moduloRete(errore);
    if (!m) {
        HttpEsitoLettura r;
        r.Errore = errore;
        return r;
    }
    return m->Get(Lettura);
}
