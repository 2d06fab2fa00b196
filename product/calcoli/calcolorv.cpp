#include "product/calcoli/calcolorv.h"

#include <QHash>

#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(22, n)

// The nine rows of goods: the first field of each (its type of goods); the
// cause, the decree code and ten amounts follow it.
constexpr int righeRV[] = {K(103), K(116), K(129), K(142), K(155), K(168), K(181), K(194), K(207)};
constexpr int causaRV = 1, decretoRV = 2, primoImportoRV = 3, ultimoImportoRV = 12;
// The book value at the start of the row: its final value follows from it,
// the increases and the decreases; the tax values likewise.
constexpr int inizialeRV = 4;

// The amounts of a row whose box takes a sign (the tax values at the start
// and at the end): the others are never negative.
bool importoConSegnoRV(int posizione) { return posizione == 9 || posizione == 12; }

const TImporto MinimoRV = TImporto::DaMilionesimi(-99999999999LL * TImporto::Scala);
const TImporto MassimoRV = TImporto::DaMilionesimi(999999999999LL * TImporto::Scala);

const QHash<int, TListaVoci>& ListeRV()
{
    static const QHash<int, TListaVoci> liste = [] {
        QHash<int, TListaVoci> h;
        const TListaVoci cause{{QStringLiteral("1"), QStringLiteral("Conferimenti di azienda, fusioni e scissioni")},
                               {QStringLiteral("2"), QStringLiteral("Rivalutazione di beni")},
                               {QStringLiteral("4"), QStringLiteral("Operazioni di conferimento agevolato ai sensi della "
                                                                    "legge n. 218 del 1990")},
                               {QStringLiteral("5"), QStringLiteral("Altre operazioni")},
                               {QStringLiteral("6"), QString()}};
        for (int r : righeRV) {
            h[r + causaRV] = cause;
            h[r + decretoRV] = SoloCodici(CodiciDa(1, 8));
        }
        h[K(220)] = {{QStringLiteral("1"), QStringLiteral("Scissione")}, {QStringLiteral("2"), QStringLiteral("Fusione")}};
        h[K(224)] = {{QStringLiteral("1"), QStringLiteral("Scissione totale / Fusione propria")},
                     {QStringLiteral("2"), QStringLiteral("Scissione parziale / Fusione per incorporazione")},
                     {QStringLiteral("3"), QString()}};
        h[K(232)] = SoloCodici(CodiciDa(1, 2));
        h[K(272)] = {{QStringLiteral("1"), QStringLiteral("Disavanzo da annullamento")},
                     {QStringLiteral("2"), QStringLiteral("Disavanzo da concambio")},
                     {QStringLiteral("3"), QStringLiteral("Entrambi")}};
        for (int id : {K(277), K(281), K(285), K(289)})
            h[id] = {{QStringLiteral("1"), QStringLiteral("Beni ammortizzabili")},
                     {QStringLiteral("2"), QStringLiteral("Beni non ammortizzabili")}};
        return h;
    }();
    return liste;
}

} // namespace

const QList<int>& CodiciFiscaliRV()
{
    static const QList<int> ids{K(221), K(267), K(341), K(346)};
    return ids;
}

void CalcoloQuadroRV(TCampiSezione& c)
{
    auto F = [&c](int id) { return c.Importo(id); };
    auto W = [&c](int id, TImporto v) { c.SetImporto(id, v); };
    for (int r : righeRV) {
        const int b = r + inizialeRV;
        W(b + 3, (F(b) + F(b + 1) - F(b + 2)).AlmenoZero());
        W(b + 8, F(b + 5) + F(b + 6) - F(b + 7));
    }
    W(K(259), F(K(255)) + F(K(257)));
    W(K(260), F(K(256)) + F(K(258)));
    W(K(333), F(K(329)) + F(K(331)));
    W(K(334), F(K(330)) + F(K(332)));
}

int RegoleCampoRV(TCampiSezione& c, int idMask, int modo)
{
    if (modo == 0) {
        const auto l = ListeRV().constFind(idMask);
        if (l != ListeRV().constEnd()) {
            c.SetVoci(idMask, *l);
            return 0;
        }
        if (idMask == K(2000) || idMask == K(2001) || idMask == K(2004) || idMask == K(2005))
            return 1;
    }
    if (modo == 0 || modo == 1) {
        for (int r : righeRV) {
            const int posizione = idMask - r;
            if (posizione >= primoImportoRV && posizione <= ultimoImportoRV)
                c.SetLimiti(idMask, importoConSegnoRV(posizione) ? MinimoRV : TImporto(), MassimoRV);
        }
    }
    return 0;
}

#undef K

} // namespace qrv::calcoli
