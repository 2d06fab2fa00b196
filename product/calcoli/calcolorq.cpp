#include "product/calcoli/calcolorq.h"

#include "product/calcoli/lettura.h"
#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(38, n)

// The field handler's modes.
constexpr int modoEntrata = 0;

TImporto Tasso(const char* t) { return TImporto::Da(QString::fromLatin1(t)); }

// The largest amount a field takes: the upper bound of an open range.
const TImporto massimoImporto = TImporto::DaMilionesimi(9999999999LL * TImporto::Scala);

// The number of instalments a list field holds, "1" to "5"; 0 for anything else.
int NumeroRate(const TCampiSezione& c, int idMask)
{
    bool ok = false;
    const int n = c.Testo(idMask).trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 5 ? n : 0;
}

// A balance split into an amount due and an excess, both not negative.
void Ripartisci(TCampiSezione& c, TImporto saldo, int debito, int credito)
{
    c.SetImporto(debito, saldo.AlmenoZero());
    c.SetImporto(credito, (-saldo).AlmenoZero());
}

// The fields that take a value list when entered, with their codes.
struct ListaCampo {
    int idMask;
    TListaVoci voci;
};

const QList<ListaCampo>& ListeRQ()
{
    static const QList<ListaCampo> liste = {
        {K(303), SoloCodici({QStringLiteral("4"), QStringLiteral("2")})},
        {K(308), SoloCodici({QStringLiteral("4"), QStringLiteral("2")})},
        {K(1116), SoloCodici(CodiciDa(1, 5))},
        {K(1125), SoloCodici(CodiciDa(1, 5))},
    };
    return liste;
}

// The fields of RQ62 that the RS minimum-income test makes read-only.
bool SoloLetturaConRS78(int idMask)
{
    static const int ids[] = {K(313), K(314), K(315), K(316), K(317), K(318),
                              K(319), K(320), K(321), K(322), K(1327), K(1328)};
    for (int id : ids)
        if (id == idMask)
            return true;
    return false;
}

} // namespace

bool RipresaQuadroRQ(TCampiSezione& c, const TContestoRipresaRQ& ctx, TRipresaRQ& r)
{
    // Every carried value starts from 0 for this taxpayer.
    r = TRipresaRQ();
    const TLettoreQuadri db(ctx.CodFiscEsteso, ctx.NomeTabella);
    QStringList t;
    QList<TImporto> v;
    if (!db.Riga(5, {QRV_COL(5, "rn6reddito"), QRV_COL(5, "rn1")}, t))
        return false;
    r.RedditoPrecedente = Max(TImporto::Da(t.value(0)), TImporto::Da(t.value(1)));
    if (!db.Riga(7,
                 {QRV_COL(7, "rs139001"), QRV_COL(7, "rs115002nn"), QRV_COL(7, "rs175001"), QRV_COL(7, "rs175002"),
                  QRV_COL(7, "rs176001"), QRV_COL(7, "rs176002")},
                 t))
        return false;
    r.rs139001 = TImporto::Da(t.value(0));
    r.rs115002nn = TImporto::Da(t.value(1));
    r.rs175001 = TImporto::Da(t.value(2));
    r.rs175002 = TImporto::Da(t.value(3));
    r.rs176001 = TImporto::Da(t.value(4));
    r.rs176002 = TImporto::Da(t.value(5));
    if (!ctx.Isa) {
        c.SetImporto(K(378), TImporto());
        c.SetImporto(K(379), TImporto());
        return true;
    }
    if (!db.Somme(6, {QRV_COL(6, "key84"), QRV_COL(6, "key86")}, v))
        return false;
    c.SetImporto(K(378), v[0]);
    c.SetImporto(K(379), v[1]);
    return true;
}

TImporto ImpostaScaglioni(TImporto x)
{
    const TImporto primo(5000000), secondo(10000000);
    if (x <= primo)
        return x * Tasso("0.12");
    if (x <= secondo)
        return TImporto(600000) + (x - primo) * Tasso("0.14");
    return TImporto(1300000) + (x - secondo) * Tasso("0.16");
}

void CalcoloQuadroRQ(TCampiSezione& c, const TRipresaRQ& r)
{
    auto F = [&c](int id) { return c.Importo(id); };
    auto W = [&c](int id, TImporto v) { c.SetImporto(id, v); };

    // RQ1-RQ8: gains, the tax at 19 %, what goes against it.
    W(K(105), F(K(103)) + F(K(104)));
    W(K(106), F(K(105)) * Tasso("0.19"));
    W(K(110), F(K(106)) - F(K(107)) - F(K(108)) - F(K(109)));

    // RQ9: the net gain less the losses, at 20 %, and the yearly instalment.
    W(K(113), F(K(111)) - F(K(112)));
    W(K(115), (F(K(113)) - F(K(2000)) - F(K(2001))).AlmenoZero());
    W(K(116), F(K(115)) * Tasso("0.2"));
    if (const int n = NumeroRate(c, K(1116)))
        W(K(117), F(K(116)).Diviso(TImporto(n)));

    // RQ10.
    W(K(2003), F(K(2002)) * Tasso("0.2"));

    // RQ11-RQ14: the gains of the two lines, once each.
    W(K(124), F(K(119)) + F(K(121)));
    W(K(125), F(K(124)) * Tasso("0.2"));
    if (const int n = NumeroRate(c, K(1125)))
        W(K(126), F(K(125)).Diviso(TImporto(n)));

    // By brackets: the tax on the whole less the tax on the part taxed before.
    W(K(156), F(K(154)) + F(K(155)));
    W(K(158), ImpostaScaglioni(F(K(156)) + F(K(157))) - ImpostaScaglioni(F(K(157))));

    W(K(168), Percento(F(K(165)) + F(K(166)) + F(K(167)), TImporto(16)));
    W(K(170), Percento(F(K(169)), TImporto(20)));

    // RQ28: IRES at 24 % and at a chosen rate, IRAP at two chosen rates (the
    // rates are percentages with decimals, read as typed).
    auto aliquota = [&c](int id) { return TImporto::Da(c.Testo(id)); };
    W(K(178), F(K(177)) * Tasso("0.24"));
    W(K(180), Percento(F(K(177)), aliquota(K(179))));
    W(K(183), Percento(F(K(181)), aliquota(K(182))));
    W(K(185), Percento(F(K(181)), aliquota(K(184))));
    W(K(186), F(K(178)) + F(K(180)) + F(K(183)) + F(K(185)));

    // RQ33-RQ35.
    W(K(196), F(K(195)) * Tasso("0.16"));
    W(K(198), F(K(197)) * Tasso("0.16"));
    W(K(199), F(K(196)) + F(K(198)));

    // RQ43: the base with RS's share, the tax at 3.5 % with RS's, the balance.
    W(K(23003), F(K(23001)) + F(K(23002)));
    W(K(23009), (F(K(23003)) - F(K(23004)) - F(K(23005)) - F(K(23006)) - F(K(23007)) - F(K(23008)) + r.rs176001)
                    .AlmenoZero());
    W(K(23010), F(K(23009)) * Tasso("0.035") + r.rs176002);
    W(K(23014), F(K(23010)) - F(K(23013)));
    W(K(23021), (F(K(23014)) - F(K(23015)) - F(K(23016)) - F(K(23017)) + F(K(23018)) - F(K(23019)) - F(K(23020)))
                    .AlmenoZero());

    // RQ44: interest expense against interest income.
    W(K(23028), Min(F(K(23024)) + F(K(23025)), F(K(23026)) + F(K(23027))));
    W(K(27028), (F(K(23024)) + F(K(23025)) - F(K(23026)) - F(K(23027))).AlmenoZero());

    // RQ49: the tax at 25 % less the advance, due or in excess.
    W(K(268), F(K(267)) * Tasso("0.25"));
    Ripartisci(c, F(K(268)) - F(K(269)), K(270), K(271));

    // RQ50-RQ52: two amounts at 19 %, the total and its first of three instalments.
    W(K(276), F(K(275)) * Tasso("0.19"));
    W(K(278), F(K(277)) * Tasso("0.19"));
    W(K(279), F(K(276)) + F(K(278)));
    W(K(280), F(K(279)).Diviso(TImporto(3)));

    W(K(282), F(K(281)) * Tasso("0.045"));

    // RQ58-RQ60.
    W(K(295), F(K(294)) * Tasso("0.11"));
    W(K(299), F(K(298)) * Tasso("0.11"));
    W(K(304), F(K(302)) * Tasso("0.11"));

    // RQ62: the income less losses and ACE within RS's cap, RS's share of
    // base and tax, the tax at 10.5 %, deductions, and the balance. Last
    // year's excess (324) goes against the tax; the part of it already used
    // in F24 (323) comes back.
    W(K(2011), F(K(312)) + F(K(2010)));
    // Neither the ACE nor the base goes below 0: their boxes hold no negative.
    const TImporto netto = F(K(2011)) - F(K(313)) - F(K(314)) - F(K(315));
    W(K(316), Min(netto, r.rs115002nn).AlmenoZero());
    W(K(317), (netto - F(K(316)) + r.rs175001).AlmenoZero());
    W(K(318), F(K(317)) * Tasso("0.105") + r.rs175002);
    W(K(319), F(K(1319)) + F(K(1320)));
    W(K(320), F(K(318)) - F(K(319)));
    Ripartisci(c, F(K(320)) - F(K(321)) - F(K(322)) - F(K(324)) + F(K(323)) - F(K(1325)) - F(K(1326)), K(1327),
               K(1328));

    // Interest: what income covers, the rest against 30 % of the operating
    // result, and what is carried forward of either.
    W(K(329), Min(F(K(326)) + F(K(327)), F(K(328))));
    W(K(330), (F(K(326)) + F(K(327)) - F(K(328))).AlmenoZero());
    const TImporto capienza = F(K(331)) + F(K(332)) * Tasso("0.3");
    W(K(333), Min(capienza, F(K(330))));
    W(K(334), (capienza - F(K(330))).AlmenoZero());
    W(K(335), (F(K(330)) - F(K(333))).AlmenoZero());

    W(K(50002), F(K(50001)) * Tasso("0.03") * Tasso("1.2"));
    W(K(50055), F(K(50054)) * Tasso("0.18"));
    W(K(50057), F(K(50056)) * Tasso("0.18"));
}

int RegoleCampoRQ(TCampiSezione& c, const TContestoCampiRQ& ctx, int idMask, int modo)
{
    auto F = [&c](int id) { return c.Importo(id); };
    auto limiti = [&c](int id, TImporto da, TImporto a) { c.SetLimiti(id, da, a); };
    const TImporto zero;
    if (modo == modoEntrata)
        for (const ListaCampo& l : ListeRQ())
            if (l.idMask == idMask) {
                c.SetVoci(idMask, l.voci);
                return 0;
            }
    switch (idMask) {
    case K(107):
        limiti(idMask, zero, F(K(106)));
        return 0;
    case K(108):
        limiti(idMask, zero, F(K(106)) - F(K(107)));
        return 0;
    case K(109):
        limiti(idMask, zero, F(K(106)) - F(K(107)) - F(K(108)));
        return 0;
    case K(177):
        limiti(idMask, F(K(172)) + F(K(175)), massimoImporto);
        return 0;
    case K(181):
        limiti(idMask, F(K(173)) + F(K(176)), massimoImporto);
        return 0;
    case K(1294):
    case K(1295):
        return modo == modoEntrata ? 1 : 0;
    default:
        break;
    }
    if (modo != modoEntrata || !SoloLetturaConRS78(idMask))
        return 0;
    if (ctx.VerificaRS78)
        return 1;
    if (idMask == K(313))
        limiti(idMask, zero,
               ctx.Situazione.trimmed() == QLatin1String("3") ? F(K(312)) * Tasso("0.8") : F(K(312)));
    else if (idMask == K(314))
        limiti(idMask, zero, F(K(312)) - F(K(313)));
    return 0;
}

bool RiprendiRedditoRQ(TCampiSezione& c, const TRipresaRQ& r, bool verificaRS78)
{
    if (verificaRS78 && r.rs139001 <= TImporto())
        return false;
    c.SetImporto(K(312), r.RedditoPrecedente);
    return true;
}

namespace {

// The sum of columns of the taxpayer's row in last year's table of a section;
// false without the table (or when it could not be read).
bool SommaAnnoPrecedente(const QString& cf, std::function<QString(int)> nomeTabella, int idRes,
                         const QStringList& colonne, TImporto& somma)
{
    const TLettoreQuadri db(cf, nomeTabella ? std::move(nomeTabella) : std::function<QString(int)>(TabellaAnnoPrecedente));
    if (db.Tabella(idRes).isEmpty())
        return false;
    QStringList t;
    if (!db.Riga(idRes, colonne, t))
        return false;
    somma = TImporto();
    for (const QString& x : t)
        somma += TImporto::Da(x);
    return true;
}

} // namespace

bool RiprendiEccedenzaRQ(TCampiSezione& c, const QString& cf, std::function<QString(int)> nomeTabella)
{
    // Last year's columns are named as last year's layout names them.
    TImporto x;
    if (!SommaAnnoPrecedente(cf, std::move(nomeTabella), 15, {QStringLiteral("RX2704")}, x))
        return false;
    c.SetImporto(K(324), x);
    return true;
}

bool RiprendiAccontiRQ(TCampiSezione& c, const QString& cf, std::function<QString(int)> nomeTabella)
{
    TImporto x;
    if (!SommaAnnoPrecedente(cf, std::move(nomeTabella), 16, {QStringLiteral("RQ641acc"), QStringLiteral("RM642acc")},
                             x))
        return false;
    c.SetImporto(K(1325), x);
    return true;
}

#undef K

} // namespace qrv::calcoli
