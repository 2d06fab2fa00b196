#include "product/calcoli/calcolorz.h"

#include <QHash>

#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(26, n)

// A withholding line: the base, the rate in percent (a code of its list,
// "12,50" included) and the withholding.
struct RitenutaRZ {
    int base, aliquota, ritenuta;
};
// The first block, whose lines add up on module 1.
constexpr RitenutaRZ primoBloccoRZ[] = {
    {K(106), K(107), K(108)}, {K(110), K(111), K(112)}, {K(114), K(115), K(116)},
    {K(118), K(119), K(120)}, {K(122), K(123), K(124)},
};
// The other lines.
constexpr RitenutaRZ altreRigheRZ[] = {
    {K(136), K(137), K(138)},   {K(140), K(141), K(142)},   {K(144), K(145), K(146)},  {K(148), K(149), K(150)},
    {K(152), K(153), K(154)},   {K(156), K(157), K(158)},   {K(159), K(1162), K(160)}, {K(161), K(162), K(163)},
    {K(164), K(165), K(166)},   {K(167), K(168), K(169)},   {K(170), K(171), K(172)},  {K(173), K(174), K(175)},
    {K(176), K(1176), K(177)},  {K(178), K(1177), K(179)},  {K(180), K(181), K(182)},  {K(183), K(184), K(185)},
    {K(186), K(187), K(188)},   {K(189), K(190), K(191)},
};

// The payment lines: month, year, notes and F24 tax code.
struct VersamentoRZ {
    int mese, anno, note, codice;
};
constexpr VersamentoRZ versamentiRZ[] = {
    {K(200), K(201), K(208), K(209)}, {K(212), K(213), K(220), K(221)}, {K(224), K(225), K(232), K(233)},
    {K(236), K(237), K(244), K(246)}, {K(248), K(249), K(256), K(257)}, {K(260), K(261), K(270), K(271)},
    {K(274), K(275), K(284), K(285)}, {K(288), K(289), K(298), K(299)}, {K(302), K(303), K(312), K(313)},
    {K(316), K(317), K(326), K(327)}, {K(330), K(331), K(340), K(341)},
};
// The first five payment lines are of withholdings, the others of the
// substitute tax: their notes take fewer codes.
constexpr int versamentiRitenuteRZ = 5;

// The years a payment refers to: the four years up to this return's.
constexpr int primoAnnoRZ = 2021, ultimoAnnoRZ = 2024;

void ritenutaRZ(TCampiSezione& c, const RitenutaRZ& r)
{
    c.SetImporto(r.ritenuta, Percento(c.Importo(r.base), TImporto::Da(c.Testo(r.aliquota).trimmed())));
}

const QHash<int, TListaVoci>& ListeRZ()
{
    static const QHash<int, TListaVoci> liste = [] {
        QHash<int, TListaVoci> h;
        auto per = [&h](std::initializer_list<int> ids, const TListaVoci& l) {
            for (int id : ids)
                h[id] = l;
        };
        per({K(104)}, SoloCodici({"1", "2", "3", "4", "5", "99"}));
        per({K(105), K(109), K(113), K(117), K(121)}, SoloCodici({"A", "B", "C", "D", "E", "F", "G"}));
        per({K(107), K(111), K(115), K(119), K(123)}, SoloCodici({"20", "25", "26", "27"}));
        per({K(135), K(139), K(143), K(147), K(151), K(155)}, SoloCodici({"A", "B", "C", "E", "F", "G"}));
        per({K(1162)}, SoloCodici({"20", "12,50", "27", "26"}));
        per({K(1176), K(1177)}, SoloCodici({"20", "26", "27"}));
        const TListaVoci mesi = SoloCodici(QStringList{QString()} + QStringList{"01", "02", "03", "04", "05", "06",
                                                                                  "07", "08", "09", "10", "11", "12"});
        const TListaVoci anni = SoloCodici(CodiciDa(primoAnnoRZ, ultimoAnnoRZ));
        for (const VersamentoRZ& v : versamentiRZ) {
            h[v.mese] = mesi;
            h[v.anno] = anni;
        }
        per({K(344), K(346), K(348), K(350), K(352)}, anni);
        return h;
    }();
    return liste;
}

} // namespace

int ModuloRZ(const TCampiSezione& c)
{
    const int n = c.Testo(15).trimmed().toInt();
    return n > 0 ? n : 1;
}

std::optional<TAltriModuliRZ> LeggiAltriModuliRZ(const TLettoreQuadri& db, int modulo)
{
    QList<TImporto> v;
    if (!db.SommeAltriModuli(26,
                             {QRV_COL(26, "rz002002"), QRV_COL(26, "rz003002"), QRV_COL(26, "rz004002"),
                              QRV_COL(26, "rz005002"), QRV_COL(26, "rz006002"), QRV_COL(26, "rz002004"),
                              QRV_COL(26, "rz003004"), QRV_COL(26, "rz004004"), QRV_COL(26, "rz005004"),
                              QRV_COL(26, "rz006004")},
                             modulo, v))
        return std::nullopt;
    TAltriModuliRZ a;
    for (int i = 0; i < 5; ++i) {
        a.Basi[i] = v.value(i);
        a.Ritenute[i] = v.value(5 + i);
    }
    return a;
}

void CalcoloQuadroRZ(TCampiSezione& c, const std::optional<TAltriModuliRZ>& altri)
{
    auto F = [&c](int id) { return c.Importo(id); };
    auto W = [&c](int id, TImporto v) { c.SetImporto(id, v); };
    for (const RitenutaRZ& r : primoBloccoRZ)
        ritenutaRZ(c, r);
    // The totals of every module, on the first; the others keep theirs.
    if (ModuloRZ(c) == 1) {
        if (!altri)
            return;
        TImporto basi, ritenute;
        for (int i = 0; i < 5; ++i) {
            basi += F(primoBloccoRZ[i].base) + altri->Basi[i];
            ritenute += F(primoBloccoRZ[i].ritenuta) + altri->Ritenute[i];
        }
        W(K(125), basi);
        W(K(126), ritenute);
    }
    // What was set against the withholdings: the excess and the shortfall.
    const TImporto d = F(K(129)) - F(K(126));
    W(K(130), d.AlmenoZero());
    W(K(131), (-d).AlmenoZero());
    for (const RitenutaRZ& r : altreRigheRZ)
        ritenutaRZ(c, r);
}

TListaVoci ListaCampoRZ(int idMask) { return ListeRZ().value(idMask); }

QString NoteCampoRZ(int idMask)
{
    for (int i = 0; i < int(std::size(versamentiRZ)); ++i)
        if (versamentiRZ[i].note == idMask)
            return i < versamentiRitenuteRZ ? QStringLiteral("A - B - D - E - F - K - L - Z")
                                            : QStringLiteral("F - K - L - Z");
    return {};
}

const QList<int>& CodiciTributoRZ()
{
    static const QList<int> ids = [] {
        QList<int> l;
        for (const VersamentoRZ& v : versamentiRZ)
            l << v.codice;
        return l;
    }();
    return ids;
}

#undef K

} // namespace qrv::calcoli
