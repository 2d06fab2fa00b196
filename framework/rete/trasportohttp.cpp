#include "framework/rete/trasportohttp.h"

#include "platform/modulocaricato.h"

#include <mutex>

namespace {

struct Caricamento {
    std::mutex mutex;
    const qrv::ModuloRete* modulo = nullptr;
    bool provato = false;
    QString errore;
    QStringList percorsi;
};

Caricamento& caricamento()
{
    static Caricamento c;
    return c;
}

} // namespace

QStringList qrv::PercorsiModuloRete()
{
    return percorsiModulo(QStringLiteral(QRV_MODULO_RETE_NOME), QStringLiteral(QRV_MODULO_RETE_COSTRUZIONE));
}

void qrv::ImpostaPercorsiModuloRete(const QStringList& Percorsi)
{
    Caricamento& c = caricamento();
    std::lock_guard<std::mutex> blocco(c.mutex);
    c.percorsi = Percorsi;
    c.provato = false;
    c.errore.clear();
    c.modulo = nullptr;
}

namespace {

const qrv::ModuloRete* moduloRete(QString& errore)
{
    const qrv::ModuloRete* m = nullptr;
    {
        Caricamento& c = caricamento();
        std::lock_guard<std::mutex> blocco(c.mutex);
        if (!c.provato) {
            c.modulo = qrv::caricaModulo<qrv::ModuloRete>(
                c.percorsi.isEmpty() ? qrv::PercorsiModuloRete() : c.percorsi, qrv::kModuloReteIngresso,
                qrv::kModuloReteVersione, QStringLiteral("Modulo di rete"), c.errore);
            c.provato = true;
        }
        m = c.modulo;
        errore = c.errore;
    }
    return m;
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
