#include "product/calcoli/calcolork.h"

#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(17, n)

// The case fields and the codes each offers, in order.
struct ListaCasoRK {
    QList<int> campi;
    TListaVoci voci;
};

const QList<ListaCasoRK>& ListeRK()
{
    static const QList<ListaCasoRK> liste{
        {{K(121), K(125)},
         {{"1", QStringLiteral("se il dichiarante cede il maggior acconto versato;")},
          {"2", QStringLiteral(" se il dichiarante deve integrare l\u2019acconto da versare;")}}},
        {{K(129), K(133), K(137), K(141), K(145)},
         {{"1", QStringLiteral("se il dichiarante, pur facendo parte del gruppo, non ha aderito alla tassazione di "
                               "gruppo di cui agli articoli 117 e seguenti del TUIR;")},
          {"2", QStringLiteral("se il dichiarante nel periodo d\u2019imposta del presente modello aderisce alla "
                               "tassazione di gruppo di cui agli articoli 117 e seguenti del TUIR;")},
          {"3", QStringLiteral("se il dichiarante \u00e8 fuoriuscito alla tassazione di gruppo di cui agli articoli "
                               "117 e seguenti del TUIR.")}}},
        {{K(149)},
         {{"1", QStringLiteral("se il dichiarante riceve il maggior acconto versato dalla consolidante per "
                               "l\u2019importo eccedente il proprio obbligo;")},
          {"2", QStringLiteral("nel caso il dichiarante deve procedere al versamento dell\u2019acconto;")}}},
        {{K(153), K(157)},
         {{"1", QStringLiteral("se l\u2019opzione afferiva il regime di cui all\u2019art. 115 del TUIR; il codice")},
          {"2", QStringLiteral("se l\u2019opzione afferiva il regime di cui all\u2019art. 116 del TUIR;")}}},
    };
    return liste;
}

// The excesses given to the group, one amount per counterpart (RK2-RK9).
constexpr int CeduteRK[] = {K(105), K(107), K(109), K(111), K(113), K(115), K(117), K(119)};
// The excesses received from the group (RK12-RK16).
constexpr int RicevuteRK[] = {K(131), K(135), K(139), K(143), K(147)};

} // namespace

const QList<int>& CodiciFiscaliRK()
{
    static const QList<int> campi{K(104), K(106), K(108), K(110), K(112), K(114), K(116), K(118), K(120),
                                  K(124), K(128), K(132), K(136), K(140), K(144), K(148), K(152), K(156)};
    return campi;
}

void CalcoloQuadroRK(TCampiSezione& c, int elemento)
{
    auto F = [&c](int id) { return c.Importo(id); };
    auto W = [&c](int id, TImporto v) { c.SetImporto(id, v); };
    if (elemento == 1) {
        TImporto cedute;
        for (int id : CeduteRK)
            cedute += F(id);
        W(K(103), cedute);
    }
    TImporto ricevute;
    for (int id : RicevuteRK)
        ricevute += F(id);
    W(K(160), ricevute);
    W(K(164), (F(K(160)) + F(K(161)) - F(K(162)) - F(K(163))).AlmenoZero());
    W(K(167), (F(K(164)) - F(K(165)) - F(K(166))).AlmenoZero());
}

int RegoleCampoRK(TCampiSezione& c, int idMask, int modo, int elemento)
{
    if (elemento > 1 && idMask >= K(160) && idMask <= K(165))
        return 1;
    if (modo == 0)
        for (const ListaCasoRK& l : ListeRK())
            if (l.campi.contains(idMask))
                c.SetVoci(idMask, l.voci);
    return 0;
}

#undef K

} // namespace qrv::calcoli
