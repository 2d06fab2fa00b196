#include "product/calcoli/calcolorh.h"


#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(65, n)

// Where the income of a holding counts, by its type: the minimum income (a
// non-operating partnership's), the income, the loss, the income of a simple
// partnership, which is kept apart.
struct TipoRH {
    const char* codice;
    const char* descrizione;
    bool minimo, reddito, perdita, semplice;
};

constexpr TipoRH tipiRH[] = {
    {"1", "societa' di persone in contabilita' ordinaria", true, true, true, false},
    {"2", "societa' semplici", false, false, false, true},
    {"3", "societa' di persone in contabilita' semplificata", true, true, false, false},
    {"4", "societa' o associazione partecipata in contabilita' ordinaria", false, true, false, false},
    {"5", "societa' o associazione partecipata in contabilita' semplificata", false, true, false, false},
    {"6", "societa' semplice", false, false, false, true},
};

// The rows of the section's module. Rows 5 and 6 have no type: their income,
// loss and minimum income always count (`tipo` 0).
struct RigaRH {
    int tipo, reddito, minimo;
};

constexpr RigaRH righeRH[] = {
    {K(104), K(106), K(109)}, {K(114), K(116), K(119)}, {K(124), K(126), K(129)},
    {K(134), K(136), K(139)}, {0, K(145), K(147)},      {0, K(156), K(158)},
};

// The rows' further amounts and the total each goes into.
struct TotaleRH {
    int totale;
    int addendi[6];
};

constexpr TotaleRH totaliRH[] = {
    {K(174), {K(110), K(120), K(130), K(140), K(148), K(159)}},
    {K(176), {K(111), K(121), K(131), K(141), K(149), K(160)}},
    {K(178), {K(150), K(161)}},
    {K(179), {K(112), K(122), K(132), K(142), K(151), K(162)}},
    {K(180), {K(152), K(163)}},
    {K(181), {K(153), K(164)}},
};

// What a row's type lets it count for; rows without a type count everywhere
// but among the simple partnerships.
TipoRH tipoDellaRiga(const TCampiSezione& c, const RigaRH& r)
{
    if (r.tipo == 0)
        return {"", "", true, true, true, false};
    const QString codice = c.Testo(r.tipo).trimmed();
    for (const TipoRH& t : tipiRH)
        if (codice == QLatin1String(t.codice))
            return t;
    return {"", "", false, false, false, false};
}

} // namespace

const TListaVoci& TipiPartecipazioneRH()
{
    static const TListaVoci voci = [] {
        TListaVoci v;
        for (const TipoRH& t : tipiRH)
            v.append({QString::fromLatin1(t.codice), QString::fromLatin1(t.descrizione)});
        return v;
    }();
    return voci;
}

void LimitiPerditeQuadroRH(TCampiSezione& c, const TContestoRH& ctx)
{
    const TImporto zero;
    const TImporto f169 = c.Importo(K(169)), minimo = c.Importo(K(1165));
    // The earlier losses in limited measure take at most 80 % of the income,
    // all of it in the situation "3".
    const TImporto l = f169 <= zero                                   ? zero
                       : ctx.Situazione.trimmed() == QLatin1String("3") ? f169
                                                                         : f169.PerQuota(TImporto(8), TImporto(10));
    const TImporto m = (f169 - minimo).AlmenoZero();
    if (const TImporto tetto = Min(l, m); c.Importo(K(1169)) > tetto)
        c.SetImporto(K(1169), tetto);
    const TImporto n = (f169 - minimo - c.Importo(K(1169))).AlmenoZero();
    if (c.Importo(K(1170)) > n)
        c.SetImporto(K(1170), n);
    if (c.Importo(K(170)) > m)
        c.SetImporto(K(170), m);
}

void CalcoloQuadroRH(TCampiSezione& c, const TContestoRH& ctx)
{
    auto F = [&c](int id) { return c.Importo(id); };
    const TImporto zero;

    // The totals the rows make start from nothing.
    for (int id : {K(1165), K(165), K(166), K(172), K(174), K(176), K(178), K(179), K(180), K(181)})
        c.SetImporto(id, zero);

    // The rows by their type.
    TImporto minimo, reddito, perdita, semplici;
    for (const RigaRH& r : righeRH) {
        const TipoRH t = tipoDellaRiga(c, r);
        const TImporto v = F(r.reddito), m = F(r.minimo);
        if (t.minimo && m > zero)
            minimo = minimo + m;
        if (t.reddito && v > zero)
            reddito = reddito + v;
        if (t.perdita && v < zero)
            perdita = perdita + v.Assoluto();
        if (t.semplice && v > zero)
            semplici = semplici + v;
    }
    c.SetImporto(K(1165), minimo);
    c.SetImporto(K(165), reddito);
    c.SetImporto(K(166), perdita);
    c.SetImporto(K(172), semplici);

    // The further amounts.
    for (const TotaleRH& t : totaliRH) {
        TImporto s;
        for (int id : t.addendi)
            if (id != 0)
                s = s + F(id);
        c.SetImporto(t.totale, s);
    }

    // The net income, never below the minimum income.
    const TImporto f1165 = F(K(1165)), f166 = F(K(166)), f165 = F(K(165));
    TImporto netto = f165 - f166;
    if (f1165 > zero && f1165 > netto)
        netto = f1165;
    c.SetImporto(K(167), netto.AlmenoZero());

    // The losses the minimum income leaves unused. Taken against the net
    // income just computed, not the one of an earlier computation, so that
    // one computation gives the figure two would.
    TImporto nonCompensate;
    if (f1165 > zero && f166 > zero)
        nonCompensate = f166 - (f165 - F(K(167)));
    c.SetImporto(K(1167), nonCompensate);

    // The income left after the partnerships' own earlier losses.
    c.SetImporto(K(169), (F(K(167)) - F(K(168))).AlmenoZero());

    // The earlier losses the user entered, within what that income allows.
    LimitiPerditeQuadroRH(c, ctx);

    // The total of the partnerships carrying on a business, never below
    // the minimum income.
    TImporto totale = F(K(169)) - (F(K(1169)) + F(K(1170)) + F(K(170)));
    if (f1165 > zero && f1165 > totale)
        totale = f1165;
    c.SetImporto(K(171), totale);

    // With the simple partnerships' income.
    c.SetImporto(K(173), F(K(171)) + F(K(172)));
}

int RegoleCampoRH(TCampiSezione& c, int idMask, int modo, int elemento)
{
    const TImporto zero;
    for (const RigaRH& r : righeRH) {
        if (r.tipo != 0 && idMask == r.tipo && modo == 0) {
            c.SetVoci(idMask, TipiPartecipazioneRH());
            return 0;
        }
        // The minimum income is part of the row's income: at most that, and
        // nothing when the row has a loss.
        if (r.tipo != 0 && idMask == r.minimo) {
            c.SetLimiti(idMask, zero, c.Importo(r.reddito).AlmenoZero());
            return 0;
        }
    }
    if (idMask == K(168) && modo == 0) {
        // The partnerships' own earlier losses are entered once, on the first
        // module, and only against the income above the minimum.
        if (elemento > 1 || c.Importo(K(167)) <= zero) {
            c.SetImporto(K(168), zero);
            return 1;
        }
        const TImporto d = c.Importo(K(167)) - c.Importo(K(1165));
        if (d > zero)
            c.SetLimiti(K(168), zero, d);
        else
            c.SetImporto(K(168), zero);
    }
    return 0;
}

} // namespace qrv::calcoli

#undef K
