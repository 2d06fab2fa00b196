#include "product/calcoli/calcolotn.h"

#include <QHash>
#include <QSet>

#include "product/calcoli/lettura.h"
#include "product/calcoli/risparmioenergetico.h"
#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(33, n)

// A code typed in a field as its whole number (0 when empty).
int codiceTN(const QString& t) { return int(TImporto::Da(t).Arrotonda(0).Milionesimi() / TImporto::Scala); }

// A percentage field: its text, as the percentage type is not an amount.
TImporto percentualeTN(const TCampiSezione& c, int id) { return TImporto::Da(c.Testo(id)); }

// The fields closed to input on every element but the first.
const QSet<int>& ChiusiOltreIlPrimoTN()
{
    static const QSet<int> ids{K(103),  K(104),  K(105),  K(106),  K(107),  K(108),  K(109),  K(110),
                               K(112),  K(113),  K(114),  K(115),  K(116),  K(117),  K(118),  K(120),
                               K(121),  K(122),  K(123),  K(124),  K(191),  K(192),  K(193),  K(194),
                               K(401),  K(1112), K(1120), K(1123), K(1125), K(1218), K(1219)};
    return ids;
}

const QHash<int, TListaVoci>& ListeTN()
{
    static const QHash<int, TListaVoci> liste = [] {
        QHash<int, TListaVoci> h;
        auto per = [&h](std::initializer_list<int> ids, const TListaVoci& l) {
            for (int id : ids)
                h[id] = l;
        };
        per({K(103)}, {{"1", QStringLiteral("Art. 115 del Tuir")}, {"2", QStringLiteral("Art. 116 del Tuir")}});
        // Years run on to 2024, the tax year of this return.
        per({K(129), K(132), K(135), K(138), K(141), K(146), K(151), K(155), K(159), K(163), K(167), K(171)},
            SoloCodici(CodiciDa(2004, 2024)));
        per({K(1130), K(1218)}, SoloCodici(CodiciDa(2013, 2024)));
        per({K(2130)}, SoloCodici(CodiciDa(2019, 2024)));
        per({K(1138), K(1139), K(1140)}, SoloCodici(CodiciDa(1, 2)));
        per({K(1221)}, SoloCodici(CodiciDa(2, 8)));
        per({K(1222)}, SoloCodici(CodiciDa(1, 14) + CodiciDa(16, 19)));
        per({K(2133)}, SoloCodici(CodiciDa(1, 5)));
        per({K(2134)}, SoloCodici(CodiciDa(1, 3)));
        per({K(3130)}, SoloCodici(CodiciDa(1, 4)));
        per({K(1219)}, CodiciRisparmioEnergetico());
        return h;
    }();
    return liste;
}

} // namespace

const QStringList& CodiciCreditoTN()
{
    // Each code once: the lookup table accepts a code, it does not count it.
    static const QStringList codici{
        "01", "02", "03", "04", "05", "06", "07", "09", "10", "11", "12", "13", "S6", "VS", "TS", "17", "20", "23",
        "24", "28", "34", "36", "38", "41", "42", "43", "44", "45", "48", "49", "50", "51", "53", "54", "55", "57",
        "58", "59", "60", "62", "63", "64", "65", "66", "67", "68", "69", "70", "71", "72", "73", "74", "75", "76",
        "77", "78", "79", "80", "81", "83", "84", "85", "86", "87", "88", "89", "90", "93", "94", "96", "97", "98",
        "99", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8",
        "B9", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8", "D9",
        "E1"};
    return codici;
}

const std::array<TSocioTN, 4>& SociTN()
{
    static const std::array<TSocioTN, 4> soci{{{K(176), K(177), K(178), K(179)},
                                               {K(181), K(182), K(183), K(184)},
                                               {K(186), K(187), K(188), K(189)},
                                               {K(191), K(192), K(193), K(194)}}};
    return soci;
}

bool RipresaQuadroTN(TCampiSezione& c, const TContestoTN& ctx, TRipresaTN& r)
{
    if (ctx.Elemento != 1)
        return true;
    r = TRipresaTN();
    const TLettoreQuadri db(ctx.CodFiscEsteso, ctx.NomeTabella);
    QList<TImporto> v;
    QStringList t;
    // RS, over the taxpayer's elements.
    if (!db.Somme(7,
                  {QRV_COL(7, "rs171002"), QRV_COL(7, "rs172002"), QRV_COL(7, "rs172003"), QRV_COL(7, "rs172004"),
                   QRV_COL(7, "rs174004"), QRV_COL(7, "rs156002"), QRV_COL(7, "rs116012n"), QRV_COL(7, "rs184001n"),
                   QRV_COL(7, "rs164001"), QRV_COL(7, "rs165002"), QRV_COL(7, "rs165003"), QRV_COL(7, "rs165004")},
                  v))
        return false;
    r.rs171002 = v[0];
    r.rs172002 = v[1];
    r.rs172003 = v[2];
    r.rs172004 = v[3];
    r.rs174004 = v[4];
    r.rs156002 = v[5];
    r.rs116012n = v[6];
    r.RS184001N = v[7];
    r.T = v[8] + v[9] + v[10] + v[11];
    if (!db.Riga(38, {QRV_COL(38, "rq062008n")}, t))
        return false;
    r.rq062008n = TImporto::Da(t[0]);
    // The income of the tonnage tax (RJ15) stands for the business income;
    // RT's line 15 is an excess of substitute tax and is not read here.
    if (!db.Riga(70, {QRV_COL(70, "rj015001")}, t))
        return false;
    r.rt015001 = TImporto::Da(t[0]);

    const bool art115 = c.Testo(K(103)).trimmed() == QLatin1String("1");
    bool trovata = false;
    if (!db.Riga(6,
                 {QRV_COL(6, "rf062001"), QRV_COL(6, "rf073002"), QRV_COL(6, "rf059001"), QRV_COL(6, "rf072001"),
                  QRV_COL(6, "rf065007"), QRV_COL(6, "rf057003"), QRV_COL(6, "rf87impmin"), QRV_COL(6, "rf065006"),
                  QRV_COL(6, "rf065003"), QRV_COL(6, "rf065002"), QRV_COL(6, "rf065004"), QRV_COL(6, "rf065005")},
                 t, &trovata))
        return false;
    r.rf062001 = TImporto::Da(t[0]);
    r.rf073002 = TImporto::Da(t[1]);
    r.rf059001 = TImporto::Da(t[2]);
    r.rf072001 = TImporto::Da(t[3]);
    r.rf065007 = TImporto::Da(t[4]);
    r.rf057003 = TImporto::Da(t[5]);
    r.rf87impmin = TImporto::Da(t[6]);
    if (trovata) {
        // Under art. 115 the company's credits and advances pass to the members.
        if (art115) {
            const std::pair<int, int> dalRF[] = {{K(112), 7}, {K(118), 8}, {K(120), 9}, {K(121), 10}, {K(122), 11}};
            for (const auto& [id, i] : dalRF)
                c.SetImporto(id, TImporto::Da(t[i]));
        }
        c.SetImporto(K(1111), ctx.VerificaRS78 ? Max(r.rf057003, r.rf87impmin) : r.rf057003);
    }

    if (!db.Riga(17,
                 {QRV_COL(17, "rk174"), QRV_COL(17, "rk172"), QRV_COL(17, "rk184"), QRV_COL(17, "rk194"),
                  QRV_COL(17, "rk104"), QRV_COL(17, "rk102"), QRV_COL(17, "rk114"), QRV_COL(17, "rk112")},
                 t, &trovata))
        return false;
    if (trovata) {
        auto importo = [&t](int i) { return TImporto::Da(t[i]); };
        auto barrato = [&t](int i) { return TImporto::Da(t[i]) == TImporto(1); };
        r.K1 = (barrato(1) ? importo(0) : TImporto()) + importo(2) + importo(3);
        r.K2 = (barrato(5) ? importo(4) : TImporto()) + (barrato(7) ? importo(6) : TImporto());
        c.SetImporto(K(1125), r.K2);
    }
    if (art115)
        c.SetImporto(K(1123), r.rf065007 + r.K1);
    return true;
}

void CalcoloQuadroTN(TCampiSezione& c, const TContestoTN& ctx, const TRipresaTN& r)
{
    auto F = [&c](int id) { return c.Importo(id); };
    auto W = [&c](int id, TImporto v) { c.SetImporto(id, v); };
    const TImporto zero;
    const TImporto m = r.rf87impmin;

    // 13. The earlier losses: first, as the income below reads them, so
    // that one run gives the final figures whatever 110 held before.
    W(K(110), F(K(1450)) + F(K(1451)));
    if (ctx.Elemento == 1) {
        // 1. The income.
        if (r.rt015001.Zero() && r.rf062001 + r.rf073002 > zero)
            W(K(105), r.rf062001 + r.rf073002);
        else if (r.rt015001 > zero)
            W(K(105), r.rt015001);
        // 2. The loss of the year.
        if (ctx.VerificaRS78) {
            if (r.rt015001 < zero) {
                W(K(107), r.rt015001.Assoluto());
            } else if (r.rt015001.Zero() && r.rf062001 - r.rf073002 < zero) {
                const TImporto x = r.rf057003.Zero() ? (r.rf073002 - r.rf062001).Assoluto() - F(K(106))
                                                     : r.rf059001 - r.rf072001 - F(K(106));
                W(K(107), x.AlmenoZero());
            }
        } else {
            if (m >= zero || r.rf062001 > zero)
                for (int id : {K(106), K(107), K(108), K(109)})
                    W(id, zero);
            if (m < zero && r.rf073002 - r.rf062001 > zero)
                W(K(107), Min((r.rf073002 - r.rf062001 - F(K(106))).Assoluto(), m.Assoluto()));
        }
        // 3. The loss to attribute.
        if (ctx.VerificaRS78) {
            if (F(K(108)) >= zero)
                W(K(109), Min(F(K(107)), F(K(108))));
        } else if (m < zero) {
            const TImporto x = F(K(107)) - r.rf073002;
            const TImporto f = x < zero ? Min(x.Assoluto(), m.Assoluto()) : zero;
            W(K(109), F(K(108)) >= zero ? Min(F(K(108)), f) : zero);
        } else if (m > zero) {
            W(K(109), zero);
        }
        // 4-7. The income, the start-up reliefs, the allowance, the taxable income.
        W(K(1112), Max(F(K(105)) - F(K(110)), F(K(1111))));
        W(K(11112), Min(r.T, F(K(1112)) - r.RS184001N).AlmenoZero());
        W(K(1113), Min(F(K(1112)) - F(K(11112)) - r.RS184001N, r.rs116012n));
        W(K(111), r.rs174004 + Max(r.RS184001N, F(K(1112)) - F(K(1113)) - F(K(11112))));
        // 8, 9.
        W(K(116), F(K(112)) - F(K(113)) - F(K(114)) - F(K(115)));
        W(K(124), F(K(123)) + F(K(1123)) - F(K(1125)) + F(K(1126)));
    }
    // 10. The start-up deduction within what RQ leaves of it.
    {
        const TImporto f = r.rs172002 + r.rs172003 + r.rs172004 - r.rq062008n;
        if (f < zero)
            W(K(1117), (r.rs171002 + f).AlmenoZero());
        else
            c.SetLimiti(K(1117), r.rs171002, r.rs171002 + f);
    }
    // 11.
    W(K(1118), r.rs156002);
    // 12. The members' shares: a loss by the loss percentages, else an income
    // by the income percentages; with neither the amounts stay.
    const TImporto h = F(K(111)), l = F(K(109));
    if (l <= zero && h > zero)
        for (const TSocioTN& s : SociTN())
            W(s.Importo, h.PerQuota(percentualeTN(c, s.Utili), TImporto(100)));
    // 14, 15.
    W(K(1320), F(K(1112)) > r.rs116012n ? r.rs116012n - F(K(1113)) : r.rs116012n - F(K(1112)));
    W(K(1321), r.rs174004 - Min(F(K(11112)), r.rs174004));
    // The loss goes to the members last.
    if (l > zero)
        for (const TSocioTN& s : SociTN())
            W(s.Importo, -l.PerQuota(percentualeTN(c, s.Perdite), TImporto(100)));
}

bool LeggiPercentualiAltriElementi(const TContestoTN& ctx, TPercentualiAltriElementi& altri)
{
    altri = TPercentualiAltriElementi();
    const TLettoreQuadri db(ctx.CodFiscEsteso, ctx.NomeTabella);
    QList<QStringList> righe;
    if (!db.Righe(33,
                  {QStringLiteral("key2"), QRV_COL(33, "tn3002"), QRV_COL(33, "tn3102"), QRV_COL(33, "tn3202"),
                   QRV_COL(33, "tn3302"), QRV_COL(33, "tn3003"), QRV_COL(33, "tn3103"), QRV_COL(33, "tn3203"),
                   QRV_COL(33, "tn3303")},
                  righe))
        return false;
    for (const QStringList& riga : righe) {
        if (riga.size() < 9 || codiceTN(riga[0]) == ctx.Elemento)
            continue;
        for (int i = 1; i <= 4; ++i)
            altri.Utili += TImporto::Da(riga[i]);
        for (int i = 5; i <= 8; ++i)
            altri.Perdite += TImporto::Da(riga[i]);
    }
    return true;
}

std::optional<TListaVoci> ListaCampoTN(int id)
{
    if (const auto it = ListeTN().constFind(id); it != ListeTN().constEnd())
        return *it;
    return std::nullopt;
}

int RegoleCampoTN(TCampiSezione& c, int id, int modo, const TContestoTN& ctx, const TPercentualiAltriElementi& altri)
{
    auto F = [&c](int n) { return c.Importo(n); };
    const TImporto zero;
    if (modo == 0)
        if (const auto l = ListaCampoTN(id))
            c.SetVoci(id, *l);
    // Bounds on every event.
    if (id == K(108)) {
        if (F(K(107)) > zero)
            c.SetLimiti(id, TImporto(1), TImporto(9999999));
    } else if (id == K(110)) {
        c.SetLimiti(id, zero, F(K(105)));
    } else if (id == K(113)) {
        c.SetLimiti(id, zero, F(K(112)));
    } else if (id == K(114)) {
        c.SetLimiti(id, zero, F(K(112)) - F(K(113)));
    } else if (id == K(115)) {
        c.SetLimiti(id, zero, F(K(112)) - F(K(113)) - F(K(114)));
    }
    if (modo == 0) {
        if (id == K(1450)) {
            // 80 % of the income, all of it in the situation "3".
            const TImporto x = F(K(105));
            c.SetLimiti(id, zero,
                        ctx.Situazione.trimmed() == QLatin1String("3") ? x : x.PerQuota(TImporto(8), TImporto(10)));
        } else if (id == K(1451)) {
            c.SetLimiti(id, zero, F(K(105)) - F(K(1450)));
        } else if (id == K(1120)) {
            // The ceiling follows the type of the expense.
            const int codice = codiceTN(c.Testo(K(1219)));
            // Code 5 (the water heaters) shares the heating's ceiling here.
            if (const int tetto = TettoRisparmioEnergetico(codice == 5 ? 4 : codice))
                c.SetLimiti(id, zero, TImporto(tetto));
        }
        // A member's percentage: what the other elements and the other three
        // members of this one leave of 100.
        for (const TSocioTN& s : SociTN()) {
            const bool utili = id == s.Utili, perdite = id == s.Perdite;
            if (!utili && !perdite)
                continue;
            TImporto resto = TImporto(100) - (utili ? altri.Utili : altri.Perdite);
            for (const TSocioTN& o : SociTN())
                if (o.Utili != s.Utili)
                    resto -= percentualeTN(c, utili ? o.Utili : o.Perdite);
            c.SetLimiti(id, zero, resto);
        }
    }
    if (id == K(1219) && modo == 1 && codiceTN(c.Testo(K(1219))) == 8)
        c.SetImporto(K(1218), TImporto(2017));

    if (id == K(109))
        return 1;
    if (id == K(1112) && F(K(104)).Zero())
        return 1;
    return ctx.Elemento > 1 && ChiusiOltreIlPrimoTN().contains(id) ? 1 : 0;
}

#undef K

} // namespace qrv::calcoli
