#include "product/calcoli/calcolopn.h"

#include <QHash>

#include "product/calcoli/lettura.h"
#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(39, n)

// The year lists run through 2024, the tax year of this return.
const QHash<int, TListaVoci>& ListePN()
{
    static const QHash<int, TListaVoci> liste = [] {
        QHash<int, TListaVoci> h;
        auto per = [&h](std::initializer_list<int> ids, const TListaVoci& l) {
            for (int id : ids)
                h[id] = l;
        };
        per({K(125), K(128), K(131), K(134), K(137), K(142), K(147), K(151)}, SoloCodici(CodiciDa(2004, 2024)));
        per({K(155), K(159), K(163), K(167)}, SoloCodici(CodiciDa(2009, 2024)));
        per({K(1401), K(1402), K(1403)}, SoloCodici(CodiciDa(1, 2)));
        return h;
    }();
    return liste;
}

} // namespace

bool RipresaQuadroPN(const QString& cf, TRipresaPN& r, std::function<QString(int)> nomeTabella)
{
    r = TRipresaPN();
    const TLettoreQuadri db(cf, std::move(nomeTabella));
    QStringList t;
    if (!db.Riga(3, {QRV_COL(3, "trust"), QRV_COL(3, "situazione")}, t))
        return false;
    r.Trust = t[0].trimmed();
    r.Situazione = t[1].trimmed();
    if (!db.Riga(5, {QRV_COL(5, "rn006006"), QRV_COL(5, "rn021001")}, t))
        return false;
    r.Ace = TImporto::Da(t[0]);
    r.Rn21 = TImporto::Da(t[1]);
    // RF's income of the trust's own kind only.
    if (r.Trust == QLatin1String("2")) {
        if (!db.Riga(6, {QRV_COL(6, "rf062001")}, t))
            return false;
        r.RedditoRF2 = TImporto::Da(t[0]);
    } else if (r.Trust == QLatin1String("3")) {
        if (!db.Riga(6, {QRV_COL(6, "rf066001")}, t))
            return false;
        r.RedditoRF3 = TImporto::Da(t[0]);
    }
    if (!db.Riga(7, {QRV_COL(7, "rs116012n")}, t))
        return false;
    r.LimiteRS = TImporto::Da(t[0]);
    return true;
}

void CalcoloQuadroPN(TCampiSezione& c, const TRipresaPN& r)
{
    auto F = [&c](int id) { return c.Importo(id); };
    auto W = [&c](int id, TImporto v) { c.SetImporto(id, v); };
    const bool trust2 = r.Trust == QLatin1String("2");
    const bool trust3 = r.Trust == QLatin1String("3");

    // The income less the donations; a loss goes to PN2. A trust of code 2
    // has no income below 0; one of code 3 keeps the difference as it is.
    W(K(104), TImporto());
    if (trust2)
        W(K(104), (r.RedditoRF2 - F(K(103))).AlmenoZero());
    if (trust3)
        W(K(104), r.RedditoRF3 > TImporto() ? r.RedditoRF3 - F(K(103)) : TImporto());
    if (trust2 && r.RedditoRF2 < TImporto())
        W(K(105), r.RedditoRF2.Assoluto());
    if (trust3)
        W(K(105), r.RedditoRF3 < TImporto() ? r.RedditoRF3.Assoluto() : TImporto());

    W(K(1107), F(K(106)) + F(K(1106)));
    // The allowance deducted: the income left after the losses, within what
    // RS makes available; never below 0 (an income the losses exhaust takes
    // no allowance).
    W(K(1117), Min(F(K(104)) - F(K(1107)), r.LimiteRS).AlmenoZero());
    W(K(108), F(K(104)) - F(K(105)) - F(K(1107)) - F(K(1117)) + F(K(107)));
    // The allowance left to attribute, less what RN deducts: the limit less
    // the income it can go against (none when the losses exhaust it, so that
    // no more than the limit is ever left).
    W(K(117), (r.LimiteRS - Min((F(K(104)) - F(K(1107)) - F(K(1111))).AlmenoZero(), r.LimiteRS) - r.Ace)
                  .AlmenoZero());

    if (trust3) {
        W(K(118), TImporto());
        W(K(119), TImporto());
        W(K(120), r.Rn21);
        W(K(121), TImporto());
    } else {
        W(K(121), F(K(118)) - F(K(119)) - F(K(120)));
    }
}

std::optional<TListaVoci> ListaCampoPN(int id)
{
    if (const auto it = ListePN().constFind(id); it != ListePN().constEnd())
        return *it;
    return std::nullopt;
}

int RegoleCampoPN(TCampiSezione& c, int id, int modo, const QString& situazione)
{
    if (modo != 0)
        return 0;
    if (id == K(106)) {
        const TImporto reddito = c.Importo(K(104));
        const TImporto limite = situazione.trimmed() == QLatin1String("3") ? reddito : Percento(reddito, TImporto(80));
        c.SetLimiti(K(106), TImporto(), limite.AlmenoZero());
    } else if (id == K(1106)) {
        c.SetLimiti(K(1106), TImporto(), (c.Importo(K(104)) - c.Importo(K(106))).AlmenoZero());
    } else if (const auto l = ListaCampoPN(id)) {
        c.SetVoci(id, *l);
    }
    return 0;
}

#undef K

} // namespace qrv::calcoli
