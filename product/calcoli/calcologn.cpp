/*
 * Brings the income and losses of other sections into section GN, splits the loss and works out
 * the taxable income, for element 1 only. RipresaQuadroGN fills the TRipresaGN and writes the
 * starting fields, then CalcoloQuadroGN derives the rest from both and stores the bound of 1115
 * back in the same struct. RegoleCampoGN reads that bound when field 1115 is visited, so the
 * carry-in, the computation and the field rules have to share one TRipresaGN and run in that
 * order. The value lists and the set of closed fields are static tables built on first use.
 */
#include "product/calcoli/calcologn.h"

#include <QHash>
#include <QSet>

#include "product/calcoli/lettura.h"
#include "product/calcoli/risparmioenergetico.h"
#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(34, n)

// The fields closed to input on every element but the first.
const QSet<int>& ChiusiOltreIlPrimoGN()
{
    // Field 104 is not in this set, because it is closed on entry only; RegoleCampoGN tests it
    // apart.
    static const QSet<int> ids = [] {
        QSet<int> s{K(106), K(107), K(121), K(122), K(195), K(1119), K(1138)};
        for (int id : {K(112), K(113), K(114), K(115), K(116), K(117), K(118), K(119), K(124), K(125), K(126),
                       K(127), K(128), K(129), K(130), K(131), K(132), K(133), K(137), K(138), K(139), K(141),
                       K(142), K(143), K(144), K(197), K(198), K(199), K(200), K(201), K(202)})
            s.insert(id);
        return s;
    }();
    return ids;
}

const QHash<int, TListaVoci>& ListeGN()
{
    static const QHash<int, TListaVoci> liste = [] {
        QHash<int, TListaVoci> h;
        auto per = [&h](std::initializer_list<int> ids, const TListaVoci& l) {
            for (int id : ids)
                h[id] = l;
        };
        // Years run on to 2024, the tax year of this return.
        per({K(134), K(1346)}, SoloCodici(CodiciDa(2013, 2024)));
        per({K(146), K(149), K(152), K(155), K(158), K(161), K(166), K(171), K(175), K(179), K(183), K(187), K(191)},
            SoloCodici(CodiciDa(2000, 2024)));
        per({K(41346), K(51348)}, SoloCodici(CodiciDa(2019, 2024)));
        per({K(135)}, CodiciRisparmioEnergetico(2, 9));
        per({K(1104)},
            {{"1", QStringLiteral("Società o ente controllante che intende continuare ad avvalersi della tassazione "
                                  "di gruppo ma che non ha presentato la predetta istanza di interpello")},
             {"2", QStringLiteral("Società o ente controllante che  ha presentato istanza di interpello non ha "
                                  "ricevuto risposta positiva")}});
        per({K(1164), K(1165), K(1166)}, SoloCodici(CodiciDa(1, 2)));
        per({K(1345)}, SoloCodici(CodiciDa(2, 8)));
        per({K(2134)}, SoloCodici(CodiciDa(1, 3)));
        // Code 15 is left out by joining the two runs.
        per({K(2345)}, SoloCodici(CodiciDa(1, 14) + CodiciDa(16, 20)));
        per({K(41348), K(51346)}, SoloCodici(CodiciDa(1, 5)));
        return h;
    }();
    return liste;
}

// A code typed in a field as its whole number (0 when empty).
int codiceGN(const QString& t) { return int(TImporto::Da(t).Arrotonda(0).Milionesimi() / TImporto::Scala); }

} // namespace

// The order is not alphabetical (S1 comes after T1), so a lookup has to scan the list rather than
// search it as sorted.
const QStringList& CodiciCreditoGN()
{
    static const QStringList codici{
        "01", "02", "03", "05", "06", "09", "VS", "TS", "17", "20", "23", "24", "28", "34", "41", "42", "43", "44",
        "45", "48", "49", "50", "51", "53", "54", "55", "57", "58", "59", "60", "62", "63", "69", "70", "71", "72",
        "73", "74", "75", "76", "77", "78", "80", "81", "85", "86", "87", "88", "89", "90", "93", "94", "96", "99",
        "A1", "B2", "B3", "B9", "C5", "E8", "E9", "F1", "F2", "F3", "F5", "F6", "F7", "F9", "G1", "G4", "G5", "G6",
        "G8", "H3", "H5", "H8", "H9", "I1", "I2", "I4", "I5", "I7", "I8", "I9", "N8", "N9", "O4", "O5", "P1", "P2",
        "P7", "P8", "R3", "S7", "S9", "T1", "S1", "T4", "T5", "T7", "T8", "T9", "U1", "U2", "U3", "U4", "U5", "U6"};
    return codici;
}

bool RipresaQuadroGN(TCampiSezione& c, const TContestoGN& ctx, TRipresaGN& r)
{
    // On a later element this is a success that reads nothing: r and the fields stay as they were.
    if (ctx.Elemento != 1)
        return true;
    // This also clears Limite1115, so until CalcoloQuadroGN runs again the range offered for 1115
    // is 0 to 0.
    r = TRipresaGN();
    const TLettoreQuadri db(ctx.CodFiscEsteso, ctx.NomeTabella);
    QList<TImporto> v;
    QStringList t;
    // RS, over the taxpayer's elements.
    if (!db.Somme(7,
                  {QRV_COL(7, "rs171002"), QRV_COL(7, "rs172002"), QRV_COL(7, "rs172003"), QRV_COL(7, "rs172004"),
                   QRV_COL(7, "rs116012n"), QRV_COL(7, "rs165002"), QRV_COL(7, "rs165003"), QRV_COL(7, "rs165004")},
                  v))
        return false;
    r.rs171002 = v[0];
    r.rs172002 = v[1];
    r.rs172003 = v[2];
    r.rs172004 = v[3];
    r.rs116012n = v[4];
    r.RS165002 = v[5];
    r.S = v[6] + v[7];
    if (!db.Riga(38, {QRV_COL(38, "rq062008n")}, t))
        return false;
    r.rq062008n = TImporto::Da(t[0]);
    if (!db.Riga(6,
                 {QRV_COL(6, "rf062001"), QRV_COL(6, "rf073002"), QRV_COL(6, "rf059001"), QRV_COL(6, "rf072001"),
                  QRV_COL(6, "rf057003"), QRV_COL(6, "rf87impmin")},
                 t))
        return false;
    r.rf062001 = TImporto::Da(t[0]);
    r.rf073002 = TImporto::Da(t[1]);
    r.rf059001 = TImporto::Da(t[2]);
    r.rf072001 = TImporto::Da(t[3]);
    r.rf057003 = TImporto::Da(t[4]);
    r.rf87impmin = TImporto::Da(t[5]);

    // The fields are written only after all the reads have succeeded. A failed statement therefore
    // leaves 119, 107 and 112 untouched, even though r may be partly filled.
    c.SetImporto(K(119), Max(r.rf87impmin, r.rf057003));
    const TImporto s = r.rf062001 + r.rf073002;
    // The sign of s decides between income and loss. With s = 1000 and 106 = 200, 107 becomes 800
    // and 112 becomes 0; with s = -500, 107 becomes 0 and 112 becomes 500.
    c.SetImporto(K(107), s <= TImporto() ? TImporto() : s - c.Importo(K(106)));
    c.SetImporto(K(112), s < TImporto() ? s.Assoluto() : TImporto());
    return true;
}

void CalcoloQuadroGN(TCampiSezione& c, const TContestoGN& ctx, TRipresaGN& r)
{
    if (ctx.Elemento != 1)
        return;
    auto F = [&c](int id) { return c.Importo(id); };
    auto W = [&c](int id, TImporto v) { c.SetImporto(id, v); };
    const TImporto zero;

    // 1. The losses not offset.
    const TImporto e = (F(K(107)) + F(K(113)) - r.rf072001).AlmenoZero();
    // e is the part of the income that goes beyond rf072001, and it lowers the losses still open.
    // With 107 = 500, 113 = 100 and rf072001 = 400, e is 200; an rf059001 of 1000 then leaves 1000
    // - 400 - 200 = 400.
    W(K(116), (r.rf059001 - r.rf072001 - e).AlmenoZero());
    // 2. The bound of field 1115.
    r.Limite1115 = Min((F(K(107)) - F(K(112)) + F(K(113))).AlmenoZero(), (F(K(107)) + F(K(113)) - F(K(119))).AlmenoZero());
    // 3. The loss used (1119) and carried forward (118), by the minimum-income
    // test, the income for the agreement and the minimum income.
    const TImporto p = r.rf057003, m = r.rf87impmin;
    // A p below 0 passes over this whole step, so 1119 and 118 stay as the fields hold them and
    // the steps below work on that 1119.
    if (p >= zero) {
        // The income net of the loss and of the losses of 1115.
        const TImporto b = F(K(107)) - F(K(112)) + F(K(113)) - F(K(1115));
        // This branch does not look at m: field 119, which the carry-in set to the greater of
        // rf87impmin and rf057003, takes its place.
        if (ctx.VerificaRS78) {
            if (p.Zero()) {
                if (b > zero)
                    W(K(1119), b);
                else if (b < zero)
                    W(K(118), (b.Assoluto() - F(K(117))).AlmenoZero());
            } else {
                // Needs the 116 written in step 1, so that step has to come first.
                W(K(118), F(K(116)) - F(K(117)));
                // The loss used is not less than 119: b = 800 against 119 = 1000 gives 1000.
                W(K(1119), b >= zero ? Max(b, F(K(119))) : F(K(119)));
            }
        } else if (p.Zero()) {
            if (m < zero) {
                if (b > zero) {
                    W(K(1119), b);
                    W(K(118), zero);
                } else if (b.Zero()) {
                    W(K(1119), zero);
                    W(K(118), zero);
                } else {
                    W(K(118), Min((b.Assoluto() - F(K(117))).AlmenoZero(), F(K(117))));
                    W(K(1119), zero);
                }
            } else if (m.Zero()) {
                W(K(1119), b > zero ? b : zero);
                W(K(118), zero);
            } else {
                // b may be below 0 here, and m, which is above 0, then wins: b = -300 and m = 200
                // give 200.
                W(K(1119), Max(b, m));
                W(K(118), zero);
            }
        } else {
            W(K(118), zero);
            if (m <= zero)
                W(K(1119), b > zero ? Max(b, p) : p);
        }
    }
    // 4-6. The reliefs, the allowance on what they leave, the taxable income.
    // The reliefs depend on carried values only and go first, so that one run
    // gives the final allowance whatever 1219 held before. None of the three
    // boxes takes a sign: an income below the period's relief leaves nothing.
    W(K(1219), Min(F(K(1119)) - r.RS165002, r.S).AlmenoZero());
    // Each relief takes only what the one before leaves. With 1119 = 1000, RS165002 = 100, S = 300
    // and rs116012n = 200, 1219 is 300, 1120 is the lesser of 600 and 200, and 120 ends at 400.
    W(K(1120), Min(F(K(1119)) - F(K(1219)) - r.RS165002, r.rs116012n).AlmenoZero());
    // Reads 1219 and 1120 back from the fields, so it has to follow both writes.
    W(K(120), (F(K(1119)) - F(K(1120)) - F(K(1219)) - r.RS165002).AlmenoZero());
    // 7-9.
    W(K(1134), r.rs171002 + r.rs172002 + r.rs172003 + r.rs172004 - r.rq062008n);
    // 125 and 144 draw on the section's own fields alone and use no carried value.
    W(K(125), F(K(121)) - F(K(122)) - F(K(124)));
    W(K(144), F(K(141)) + F(K(142)) - F(K(143)) + F(K(1143)));
}

std::optional<TListaVoci> ListaCampoGN(int id)
{
    if (const auto it = ListeGN().constFind(id); it != ListeGN().constEnd())
        return *it;
    return std::nullopt;
}

int RegoleCampoGN(TCampiSezione& c, int id, int modo, const TContestoGN& ctx, const TRipresaGN& r)
{
    auto F = [&c](int n) { return c.Importo(n); };
    const TImporto zero;
    const bool oltreIlPrimo = ctx.Elemento > 1;
    if (modo == 0)
        if (const auto l = ListaCampoGN(id))
            c.SetVoci(id, *l);
    // The ranges of 114, 115 and 1115 are set in every mode, not just on entry, so they follow
    // changes made to the fields they depend on.
    if (id == K(114)) {
        // 80 % of the income, all of it in the situation "3", never beyond
        // the income above the minimum.
        const TImporto a = (F(K(107)) + F(K(113)) - F(K(119))).AlmenoZero();
        TImporto b = (F(K(107)) - F(K(112)) + F(K(113))).AlmenoZero();
        if (ctx.Situazione.trimmed() != QLatin1String("3"))
            b = b.PerQuota(TImporto(8), TImporto(10));
        // With 107 = 1000, 119 = 100 and both 112 and 113 at 0, a is 900 and b is 800, so the
        // ceiling is 800. In situation "3" b stays 1000 and the ceiling is 900.
        c.SetLimiti(id, zero, Min(a, b));
    } else if (id == K(115)) {
        // 115 gets the room that 114 leaves: 107 = 1000, 119 = 300 and 114 = 500 allow up to 200.
        // When nothing is left, no range is set here.
        const TImporto x = F(K(107)) + F(K(113)) - F(K(119)) - F(K(114));
        if (x > zero)
            c.SetLimiti(id, zero, x);
    } else if (id == K(1115)) {
        // This bound comes from the last run of CalcoloQuadroGN, not from the fields as they
        // stand, so a change to 107, 112, 113 or 119 counts only after a recalculation.
        c.SetLimiti(id, zero, r.Limite1115);
    } else if (id == K(136) && modo == 0) {
        const int codice = codiceGN(c.Testo(K(135)));
        if (const int tetto = TettoRisparmioEnergetico(codice))
            c.SetLimiti(id, zero, TImporto(tetto));
    } else if (id == K(135) && modo == 1) {
        if (codiceGN(c.Testo(K(135))) == 8)
            c.SetImporto(K(134), TImporto(2017));
    }
    // Tested last, so a closed field has already received its list and range when 1 is returned.
    if (oltreIlPrimo && (ChiusiOltreIlPrimoGN().contains(id) || (id == K(104) && modo == 0)))
        return 1;
    return 0;
}

#undef K

} // namespace qrv::calcoli
