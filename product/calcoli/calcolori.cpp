#include "product/calcoli/calcolori.h"

#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(21, n)

// One investment line: what adds to its result, what comes off it, where the
// positive and the negative result go and the tax on their difference.
struct LineaRI {
    int piu[3];
    int meno[4];
    int positivo, negativo, imposta;
};
constexpr LineaRI lineeRI[] = {
    {{K(106), K(107), K(112)}, {K(108), K(109), K(110), K(111)}, K(113), K(114), K(115)},
    {{K(132), K(133), K(138)}, {K(134), K(135), K(136), K(137)}, K(139), K(140), K(141)},
};

// The rate of the substitute tax on a line's result, and of the last tax.
const char* const AliquotaRisultatoRI = "0.115";
const char* const AliquotaUltimaRI = "0.2";

} // namespace

void CalcoloQuadroRI(TCampiSezione& c)
{
    auto F = [&c](int id) { return c.Importo(id); };
    auto W = [&c](int id, TImporto v) { c.SetImporto(id, v); };
    const TImporto aliquota = TImporto::Da(QString::fromLatin1(AliquotaRisultatoRI));
    for (const LineaRI& l : lineeRI) {
        TImporto d;
        for (int id : l.piu)
            d += F(id);
        for (int id : l.meno)
            d -= F(id);
        W(l.positivo, d.AlmenoZero());
        W(l.negativo, (-d).AlmenoZero());
        W(l.imposta, ((F(l.positivo) - F(l.negativo)) * aliquota).AlmenoZero());
    }
    W(K(159), F(K(157)) * TImporto::Da(QString::fromLatin1(AliquotaUltimaRI)));
}

#undef K

} // namespace qrv::calcoli
