#include "product/calcoli/calcolorl.h"

#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(66, n)

// The other income of RL5-RL13 and its totals: in the first module only.
constexpr int primoDiversiRL = K(119), ultimoDiversiRL = K(138);

// Each expense and the income of its line that bounds it.
struct SpesaRL {
    int spesa, reddito;
};
constexpr SpesaRL speseRL[] = {{K(120), K(119)}, {K(122), K(121)}, {K(126), K(125)}, {K(128), K(127)},
                               {K(130), K(129)}, {K(132), K(131)}, {K(134), K(133)}};

int moduloRL(const TCampiSezione& c) { return c.Testo(15).trimmed().toInt(); }

} // namespace

void CalcoloQuadroRL(TCampiSezione& c)
{
    auto F = [&c](int id) { return c.Importo(id); };
    auto W = [&c](int id, TImporto v) { c.SetImporto(id, v); };
    auto somma = [&](std::initializer_list<int> ids) {
        TImporto s;
        for (int id : ids)
            s += F(id);
        return s;
    };
    W(K(108), F(K(104)) + F(K(106)));
    W(K(109), F(K(107)));
    W(K(135), somma({K(119), K(121), K(123), K(124), K(125), K(127), K(129), K(131), K(133)}));
    W(K(136), somma({K(120), K(122), K(126), K(128), K(130), K(132), K(134)}));
    W(K(137), F(K(135)) - F(K(136)));
}

int RegoleCampoRL(TCampiSezione& c, int idMask, int modo)
{
    if (modo != 0 && modo != 3)
        return 0;
    if (modo == 0 && idMask == K(103)) {
        c.SetVoci(idMask, SoloCodici(CodiciDa(1, 4)));
        return 0;
    }
    if (modo == 0 && idMask == K(105)) {
        c.SetVoci(idMask, SoloCodici(CodiciDa(1, 11)));
        return 0;
    }
    if (moduloRL(c) > 1 && (idMask == K(109) || (idMask >= primoDiversiRL && idMask <= ultimoDiversiRL))) {
        if (modo == 0) {
            c.SetImporto(idMask, TImporto());
            return 1;
        }
        return 0;
    }
    for (const SpesaRL& s : speseRL)
        if (s.spesa == idMask)
            c.SetLimiti(idMask, TImporto(), c.Importo(s.reddito).AlmenoZero());
    return 0;
}

#undef K

} // namespace qrv::calcoli
