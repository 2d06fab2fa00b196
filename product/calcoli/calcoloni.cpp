/*
 * Totals five amounts over all the elements of section NI into field 137 of the first.
 * SommaAltriElementiNI adds up the stored rows of the other elements, and the caller hands that
 * sum to CalcoloQuadroNI, which adds the open element's amounts straight from its fields.
 * RegoleCampoNI closes the total and four more fields on later elements.
 */
#include "product/calcoli/calcoloni.h"

#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(37, n)

// The amounts that make the total, as fields of the open element and as
// columns of the others.
const int ImportiNI[] = {K(128), K(130), K(132), K(134), K(136)};
// These columns must stay the counterparts of ImportiNI, or the total would mix different amounts.
const char* const ColonneImportiNI[] = {QRV_COL(37, "ni008002"), QRV_COL(37, "ni009002"), QRV_COL(37, "ni010002"),
                                         QRV_COL(37, "ni011002"), QRV_COL(37, "ni012002")};

} // namespace

bool SommaAltriElementiNI(const TLettoreQuadri& db, int elemento, TImporto& somma)
{
    // Cleared before the read, so a failure leaves 0 and not an earlier sum.
    somma = TImporto();
    QStringList colonne{QStringLiteral("key2")};
    for (const char* c : ColonneImportiNI)
        colonne << QString::fromLatin1(c);
    QList<QStringList> righe;
    if (!db.Righe(37, colonne, righe))
        return false;
    for (const QStringList& r : righe) {
        // key2 was put first in the column list, hence index 0 here and amounts from index 1.
        // Skipping the open element keeps it from counting twice, once as stored and once from its
        // fields.
        if (r.value(0).trimmed().toDouble() == elemento)
            continue;
        for (int i = 1; i < r.size(); ++i)
            somma += TImporto::Da(r.at(i));
    }
    return true;
}

void CalcoloQuadroNI(TCampiSezione& c, int elemento, TImporto altri)
{
    if (elemento != 1)
        return;
    TImporto totale = altri;
    for (int id : ImportiNI)
        totale += c.Importo(id);
    c.SetImporto(K(137), totale);
}

int RegoleCampoNI(int id, int modo, int elemento)
{
    if (modo != 0 || elemento <= 1)
        return 0;
    return id == K(103) || id == K(104) || id == K(105) || id == K(106) || id == K(137) ? 1 : 0;
}

const QList<int>& CampiCodiceFiscaleNI()
{
    static const QList<int> ids{K(107), K(111), K(115), K(119), K(123), K(127), K(129), K(131),
                                K(133), K(135), K(138), K(145), K(152), K(159), K(166)};
    return ids;
}

#undef K

} // namespace qrv::calcoli
