#include "product/calcoli/calcolors2.h"

#include <optional>

#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(8, n)

TImporto T(const char* t) { return TImporto::Da(QString::fromLatin1(t)); }

enum class Riga { A, B, C, D, E, F, GH };

struct RigaCodice {
    Riga tipo;
    int anno, codice, spesa, base, tetto, detrazione, rate, rata;
};

// The deduction of a rate-coded row. A code that has a rule of its own gives
// that rule's deduction; only a row without one falls back on the rule of its
// year, so a code is never overridden by the general rate.
std::optional<TImporto> detrazione(const RigaCodice& r, int anno, const QString& codice, TImporto e, TImporto base)
{
    const TImporto k(r.tetto);
    const TImporto c = base > TImporto() ? e.PerQuota(k, base) : k;
    auto capped = [&](const char* aliquota) { return Min(e * T(aliquota), c); };
    auto plain = [&](const char* aliquota) { return e * T(aliquota); };
    auto sei = [&]() { return Min(e * T("1.1"), c * T("1.5")); };
    const bool vuoto = codice.isEmpty();
    auto is = [&](const char* x) { return codice == QLatin1String(x); };
    switch (r.tipo) {
    case Riga::A:
        if (is("2"))
            return plain("0.7");
        if (is("3"))
            return plain("0.75");
        if (anno >= 2014 || is("1") || is("0"))
            return capped("0.65");
        if (vuoto)
            return capped("0.55");
        return {};
    case Riga::B:
        if (is("5"))
            return capped("1.1");
        if (is("6"))
            return sei();
        if (is("7"))
            return capped("0.9");
        if (anno >= 2018) {
            if (vuoto)
                return capped("0.65");
            if (is("2"))
                return plain("0.7");
            if (is("3"))
                return plain("0.75");
        }
        return {};
    case Riga::C:
        if (is("5"))
            return capped("1.1");
        if (is("6"))
            return sei();
        if (is("2"))
            return plain("0.7");
        if (is("3"))
            return plain("0.75");
        if (vuoto)
            return anno >= 2018 ? capped("0.5") : anno >= 2014 ? capped("0.65") : capped("0.55");
        return capped("0.65");
    case Riga::D:
        if (is("5"))
            return capped("1.1");
        if (is("7"))
            return capped("0.9");
        if (is("6"))
            return sei();
        if (is("2"))
            return plain("0.7");
        if (is("3"))
            return plain("0.75");
        if (anno >= 2014 || vuoto || is("1"))
            return capped("0.65");
        return {};
    case Riga::E:
        if (is("7"))
            return capped("0.9");
        if (is("5"))
            return capped("1.1");
        if (is("6"))
            return sei();
        if (is("2"))
            return plain("0.7");
        if (is("3"))
            return plain("0.75");
        if (vuoto)
            return anno >= 2018 ? capped("0.5") : anno >= 2014 ? capped("0.65") : capped("0.55");
        if (anno >= 2014 || is("1"))
            return capped("0.65");
        return {};
    case Riga::F:
        if (is("7"))
            return capped("0.9");
        if (is("5"))
            return capped("1.1");
        if (is("6"))
            return sei();
        if (is("2"))
            return plain("0.7");
        if (is("3"))
            return plain("0.75");
        if (anno >= 2014 || is("1"))
            return capped("0.65");
        if (vuoto)
            return capped("0.55");
        return {};
    case Riga::GH:
        if (is("7"))
            return capped("0.9");
        if (is("5"))
            return capped("1.1");
        if (is("6"))
            return sei();
        if (is("2"))
            return plain("0.7");
        if (is("3"))
            return plain("0.75");
        if (vuoto)
            return anno >= 2018 ? capped("0.5") : capped("0.65");
        return {};
    }
    return {};
}

} // namespace

void CalcoloQuadroRS2(TCampiSezione& c)
{
    auto F = [&c](int id) { return c.Importo(id); };
    auto W = [&c](int id, TImporto v) { c.SetImporto(id, v); };
    auto rata = [&](int detr, int rate, int rataId) {
        if (F(rate) > TImporto())
            W(rataId, F(detr).Diviso(F(rate)));
    };
    auto testo = [&c](int id) { return c.Testo(id).trimmed(); };
    auto intero = [&](int id) { return int(F(id).Arrotonda(0).Milionesimi() / TImporto::Scala); };

    const RigaCodice righe[] = {
        {Riga::A, K(367), K(1367), K(3368), K(368), 100000, K(369), K(370), K(372)},
        {Riga::B, K(2367), K(21367), K(23368), K(2368), 100000, K(2369), K(2370), K(2372)},
        {Riga::C, K(373), K(3835), K(3369), K(374), 60000, K(375), K(376), K(378)},
        {Riga::D, K(379), K(2379), K(3370), K(380), 60000, K(381), K(382), K(384)},
        {Riga::E, K(385), K(5385), K(3371), K(386), 30000, K(387), K(388), K(390)},
        {Riga::F, K(6000), K(6001), K(6003), K(6002), 30000, K(6004), K(6005), K(6007)},
        {Riga::GH, K(6008), K(6835), K(5001), K(5000), 60000, K(5002), K(16005), K(5004)},
        {Riga::GH, K(3301), K(6836), K(5006), K(5005), 30000, K(5007), K(16006), K(5009)},
    };
    for (const RigaCodice& r : righe) {
        if (auto d = detrazione(r, intero(r.anno), testo(r.codice), F(r.spesa), F(r.base)))
            W(r.detrazione, *d);
        rata(r.detrazione, r.rate, r.rata);
    }
    // Row I.
    {
        const QString codice = testo(K(6837));
        const TImporto e = F(K(3303));
        auto is = [&](const char* x) { return codice == QLatin1String(x); };
        std::optional<TImporto> d;
        if (!testo(K(6838)).isEmpty()) {
            const TImporto t15(15000), t22(22500);
            if (is("7"))
                d = Min(e * T("0.9"), t15);
            else if (is("5"))
                d = Min(e * T("1.1"), t15);
            else if (is("6"))
                d = Min(e * T("1.1"), t22);
            else if (codice.isEmpty())
                d = Min(e * T("0.65"), t15);
            else if (is("2"))
                d = Min(e * T("0.7"), t15);
            else if (is("3"))
                d = Min(e * T("0.75"), t15);
        } else {
            d = e * T("0.65");
            if (is("5"))
                d = e * T("1.1");
            else if (is("2"))
                d = e * T("0.7");
            else if (is("3"))
                d = e * T("0.75");
        }
        if (d)
            W(K(3304), *d);
        rata(K(3304), K(16007), K(3306));
    }
    auto percento = [&](int id) { return F(id).PerQuota(TImporto(1), TImporto(100)); };
    // Row J.
    {
        const QString codice = testo(K(8002));
        TImporto tetto(50000);
        if (codice == QLatin1String("2"))
            tetto = TImporto(40000);
        else if (codice == QLatin1String("3"))
            tetto = TImporto(30000);
        else if (codice == QLatin1String("4"))
            tetto = TImporto(75000);
        else if (codice == QLatin1String("5"))
            tetto = TImporto(60000);
        else if (codice == QLatin1String("6"))
            tetto = TImporto(45000);
        if (codice == QLatin1String("1") || codice == QLatin1String("4"))
            W(K(8005), Min(F(K(8004)), tetto) * percento(K(8902)));
        else if (codice == QLatin1String("2") || codice == QLatin1String("5"))
            W(K(8005), Min(F(K(8004)), tetto * TImporto(8)) * percento(K(8902)));
        rata(K(8005), K(8006), K(8008));
    }
    // Row K.
    {
        const QString codice = testo(K(8010));
        const TImporto tetto(codice == QLatin1String("2") ? 15000 : 20000);
        if (codice == QLatin1String("1") || codice == QLatin1String("2"))
            W(K(8013), Min(F(K(8012)), tetto * TImporto(8)) * percento(K(8903)));
        rata(K(8013), K(8014), K(8016));
    }
    // Row L.
    {
        const TImporto tetto(testo(K(8018)) == QLatin1String("4") ? 30000 : 45000);
        W(K(8021), Min(F(K(8020)), tetto) * percento(K(8904)));
        rata(K(8021), K(8022), K(8024));
    }
    // Row M.
    W(K(8029), Min(F(K(8028)), TImporto(48000)) * percento(K(8026)));
    rata(K(8029), K(8030), K(8032));
    TImporto totale;
    for (int id : {K(372), K(2372), K(378), K(384), K(390), K(6007), K(5004), K(5009), K(3306), K(8008), K(8016),
                   K(8024), K(8032)})
        totale += F(id);
    W(K(391), totale);
}

#undef K

} // namespace qrv::calcoli
