#include "masks/core/calcolatrice.h"

#include "masks/core/espressioni.h"
#include "masks/core/formaticampo.h"
#include "masks/core/valutatore.h"

#include "platform/italian.h"

#include <optional>

namespace {

// ---------------------------------------------------------------- exact decimals
//
// The calculator's figures go back into amount fields, so its arithmetic is
// decimal: 0.1*3-0.3 is 0, not a binary remainder. A value is a whole number
// of 10^-scala units. Sums, differences and products are exact; a quotient is
// cut at kScalaMax places, rounded half away from zero. What does not fit
// (beyond 10^36, or a function of the evaluator such as SQRT) is left to the
// binary evaluator, whose value is then shown to 15 significant digits.

using Intero = __int128;
constexpr int kScalaMax = 24;
constexpr int kCifreSignificative = 15;

Intero potenza10(int n)
{
    Intero p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}
const Intero kMassimo = potenza10(36);

Intero assoluto(Intero x) { return x < 0 ? -x : x; }
int cifre(Intero x)
{
    x = assoluto(x);
    int n = 1;
    while (x >= 10) {
        x /= 10;
        ++n;
    }
    return n;
}

struct Decimale {
    Intero m = 0;
    int scala = 0;
};

// Rounds to `scala` places (fewer than it has), halves away from zero.
Decimale riduci(Decimale d, int scala)
{
    if (d.scala <= scala)
        return d;
    const Intero p = potenza10(d.scala - scala);
    Intero q = assoluto(d.m) / p;
    const Intero r = assoluto(d.m) % p;
    if (r * 2 >= p)
        ++q;
    return {d.m < 0 ? -q : q, scala};
}

Decimale normalizza(Decimale d)
{
    while (d.scala > 0 && d.m % 10 == 0) {
        d.m /= 10;
        --d.scala;
    }
    return d;
}

bool entra(Intero m) { return assoluto(m) < kMassimo; }

// Brings both to the larger scale; false when that does not fit.
bool allinea(Decimale& a, Decimale& b)
{
    Decimale& basso = a.scala < b.scala ? a : b;
    const int scala = std::max(a.scala, b.scala);
    const int d = scala - basso.scala;
    if (d == 0)
        return true;
    if (cifre(basso.m) + d > 36)
        return false;
    basso.m *= potenza10(d);
    basso.scala = scala;
    return true;
}

std::optional<Decimale> somma(Decimale a, Decimale b, bool meno)
{
    if (!allinea(a, b))
        return std::nullopt;
    const Intero m = meno ? a.m - b.m : a.m + b.m;
    if (!entra(m))
        return std::nullopt;
    return normalizza({m, a.scala});
}

std::optional<Decimale> prodotto(Decimale a, Decimale b)
{
    if (a.m == 0 || b.m == 0)
        return Decimale{};
    if (cifre(a.m) + cifre(b.m) > 37)
        return std::nullopt;
    Decimale r{a.m * b.m, a.scala + b.scala};
    r = riduci(r, kScalaMax);
    if (!entra(r.m))
        return std::nullopt;
    return normalizza(r);
}

// Long division to kScalaMax places, the last rounded half away from zero.
std::optional<Decimale> quoziente(Decimale a, Decimale b)
{
    if (a.m == 0)
        return Decimale{};
    if (!allinea(a, b))
        return std::nullopt;
    const Intero den = assoluto(b.m);
    Intero m = assoluto(a.m) / den;
    Intero r = assoluto(a.m) % den;
    if (!entra(m))
        return std::nullopt;
    int scala = 0;
    const Intero limite = kMassimo / 10;
    while (r != 0 && scala < kScalaMax && m < limite) {
        r *= 10;
        m = m * 10 + r / den;
        r %= den;
        ++scala;
    }
    if (r != 0 && r * 2 >= den)
        ++m;
    return normalizza({(a.m < 0) != (b.m < 0) ? -m : m, scala});
}

// The text the calculator shows: at most 15 significant digits, decimal
// comma, no thousands separators, no trailing zeros; "0" for zero. Nothing
// when the whole part alone has more digits than that (the binary text then
// stands, in its own rounding).
std::optional<QString> testo(Decimale d)
{
    const int n = cifre(d.m);
    if (n - d.scala > kCifreSignificative)
        return std::nullopt;
    if (n > kCifreSignificative)
        d = riduci(d, d.scala - (n - kCifreSignificative));
    d = normalizza(d);
    if (d.m == 0)
        return QStringLiteral("0");
    QString s;
    Intero x = assoluto(d.m);
    int posto = 0;
    while (x > 0 || posto <= d.scala) {
        if (posto == d.scala && posto > 0)
            s.prepend(QLatin1Char(','));
        s.prepend(QLatin1Char(char('0' + int(x % 10))));
        x /= 10;
        ++posto;
    }
    if (d.m < 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

// The evaluator's grammar over exact decimals, with its rule for errors: the
// value combined before the operand in error stands. It gives up on what it
// cannot do exactly: functions, brackets nested too deeply, and figures beyond
// its range; the binary evaluator then does the whole expression.
struct AritmeticaEsatta {
    using Numero = Decimale;
    static constexpr bool kFunzioni = false;

    static bool lettera(QChar c) { return c.isLetter(); }
    static bool cifraAmmessa(double&, QChar) { return true; }

    // A result, or the whole evaluation given up.
    static Decimale prendi(const std::optional<Decimale>& r, qrv::EsitoValutazione& e)
    {
        if (r)
            return *r;
        e.Abbandona();
        return {};
    }

    static Decimale numero(const qrv::Cifre& t, qrv::EsitoValutazione& e)
    {
        QString digitate = t.Intero + t.Decimali;
        Decimale d{0, int(t.Decimali.size())};
        int esponente = 0;
        if (!t.Esponente.isEmpty()) {
            if (t.Esponente.size() > 2)
                return prendi(std::nullopt, e);
            esponente = t.EsponenteNegativo ? -t.Esponente.toInt() : t.Esponente.toInt();
        }
        while (digitate.size() > 1 && digitate.startsWith(QLatin1Char('0')))
            digitate.remove(0, 1);
        if (digitate.size() > 36)
            return prendi(std::nullopt, e);
        for (QChar ch : digitate)
            d.m = d.m * 10 + (ch.unicode() - '0');
        // Decimals beyond the places kept are rounded off as they are read.
        if (d.scala > kScalaMax)
            d = d.scala - kScalaMax > 36 ? Decimale{} : riduci(d, kScalaMax);
        if (esponente < 0) {
            d.scala -= esponente;
            if (d.scala > kScalaMax)
                return prendi(std::nullopt, e);
        } else if (esponente > 0) {
            const int su = std::min(esponente, d.scala);
            d.scala -= su;
            esponente -= su;
            if (cifre(d.m) + esponente > 36)
                return prendi(std::nullopt, e);
            d.m *= potenza10(esponente);
        }
        return normalizza(d);
    }

    static Decimale opposto(Decimale a) { return {-a.m, a.scala}; }
    static Decimale somma(Decimale a, Decimale b, qrv::EsitoValutazione& e) { return prendi(::somma(a, b, false), e); }
    static Decimale differenza(Decimale a, Decimale b, qrv::EsitoValutazione& e)
    {
        return prendi(::somma(a, b, true), e);
    }
    static Decimale prodotto(Decimale a, Decimale b, qrv::EsitoValutazione& e) { return prendi(::prodotto(a, b), e); }
    static Decimale quoziente(Decimale a, Decimale b, qrv::EsitoValutazione& e)
    {
        if (b.m == 0) {
            e.Segnala("division by zero attempted");
            return {};
        }
        return prendi(::quoziente(a, b), e);
    }
    static Decimale troppoProfondo(qrv::EsitoValutazione& e) { return prendi(std::nullopt, e); }
};

// The exact value of an expression; nothing when it was given up.
std::optional<Decimale> valoreEsatto(const QString& espressione)
{
    qrv::Valutatore<AritmeticaEsatta> v(espressione, true);
    const Decimale d = v.espressione();
    if (v.esito().Abbandonata)
        return std::nullopt;
    return d;
}

// The shown text of an expression; the comma and the point are both decimal
// separators.
QString risultato(const QString& espressione)
{
    if (const auto esatto = valoreEsatto(espressione))
        if (const auto t = testo(*esatto))
            return *t;
    double v = 0;
    int posizione = 0;
    EvaluateExpression(espressione, v, posizione, true);
    return NumeroATesto(v);
}

// A field's or a shown value as a plain number text ("1.234,5" -> "1234,5");
// nothing when it is not a number.
std::optional<QString> numeroCampo(const QString& valore)
{
    QString t = valore.trimmed();
    if (!TestoANumeroOpt(t)) {
        if (!qrv::parseNumberIt(t))
            return std::nullopt;
        t.remove(QLatin1Char('.'));
    }
    return risultato(t);
}

} // namespace

QString CalcolatriceTestoIniziale(const QString& valore)
{
    const QString t = numeroCampo(valore).value_or(QStringLiteral("0"));
    return t == QLatin1String("0") ? QString() : t;
}

QString CalcolatriceRisultato(const QString& espressione)
{
    return risultato(espressione);
}

QString CalcolatriceRiporta(const QString& espressione, const QString& risultatoMostrato)
{
    const QString mostrato = risultatoMostrato.isEmpty() ? CalcolatriceRisultato(espressione) : risultatoMostrato;
    return numeroCampo(mostrato).value_or(QStringLiteral("0"));
}
