#include "tests/support/ricevutefake.h"

namespace qrvtest {

namespace {

void metti(QByteArray& r, int da, int lunghezza, const QString& testo)
{
    const QByteArray b = testo.toLatin1().left(lunghezza).leftJustified(lunghezza, ' ');
    r.replace(da - 1, lunghezza, b);
}

QByteArray record(int lunghezza)
{
    QByteArray r(lunghezza, ' ');
    r[lunghezza - 2] = '\r';
    r[lunghezza - 1] = '\n';
    return r;
}

QString data(const QString& yyyymmdd)
{
    return yyyymmdd.mid(6, 2) + "/" + yyyymmdd.mid(4, 2) + "/" + yyyymmdd.left(4);
}

} // namespace

QByteArray CreaRicevutaFinta(const TRicevutaFinta& f)
{
    const bool breve = f.Lunghezza == 2002;
    QByteArray r = record(f.Lunghezza);
    metti(r, 1, 17, f.Protocollo);
    metti(r, 18, 1, f.Esito);
    metti(r, 28, 5, f.Fornitura);
    if (breve) {
        metti(r, 47, 8, f.DataInvio);
        metti(r, 69, 20, f.NomeFile);
        metti(r, 490, 10, data(f.DataRicevuta));
        metti(r, 510, 5, f.OraInvio.left(2) + ":" + f.OraInvio.mid(2, 2));
    } else {
        metti(r, 39, 8, f.DataInvio);
        metti(r, 47, 4, f.OraInvio);
        metti(r, 53, 8, f.DataRicevuta);
        metti(r, 524, 50, f.NomeFile);
    }
    QByteArray file = r;
    for (const TRitornoFinto& d : f.Ritorni) {
        QByteArray x = record(f.Lunghezza);
        metti(x, 1, 17, d.Protocollo);
        metti(x, 18, 1, d.Esito);
        metti(x, 39, 16, d.CodiceFiscale);
        metti(x, 247, 60, d.Nominativo);
        metti(x, breve ? 33 : 553, 6, d.Progressivo);
        file += x;
    }
    return file;
}

} // namespace qrvtest
