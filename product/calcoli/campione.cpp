/*
 * Sums the eligible RS column and takes the reduction from that single total, with RF as the only
 * source.
 */
#include "product/calcoli/campione.h"

#include "product/calcoli/lettura.h"
#include "qrv_definizioni.h"

namespace qrv::calcoli {

TAbbattimentoCampione CalcolaAbbattimentoCampione(TImporto agevolabile)
{
    static const TImporto minimo(26000);
    TAbbattimentoCampione r;
    r.AgevolabileRF = agevolabile;
    r.AgevolabileTot = agevolabile;
    r.AbbattimentoRF = agevolabile.PerQuota(TImporto(3), TImporto(10)).Arrotonda(0);
    r.AbbattimentoTot = r.AbbattimentoRF;
    // Zero and losses skip the minimum, so the division below never meets a zero total. 50,000
    // gives 15,000, raised to 26,000; 100,000 keeps its 30,000.
    if (r.AbbattimentoTot > TImporto() && r.AbbattimentoTot < minimo) {
        // RF's share of the minimum: all of it while RF is the only source.
        const TImporto x = minimo.PerQuota(r.AgevolabileRF, r.AgevolabileTot);
        // With 20,000 eligible, x is 26,000 and the result stops at 20,000.
        r.AbbattimentoRF = (r.AgevolabileRF >= x ? x : r.AgevolabileRF).Arrotonda(0);
    }
    return r;
}

TImporto AbbattimentoReddito(const TLettoreQuadri& db)
{
    QList<TImporto> s;
    static const QStringList colonne8{QRV_COL(8, "rs410_1_19")};
    if (!db.Somme(8, colonne8, s))
        return {};
    return CalcolaAbbattimentoCampione(s.value(0)).AbbattimentoRF;
}

} // namespace qrv::calcoli
