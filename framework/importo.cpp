#include "framework/importo.h"

#include <QVariant>
#include <charconv>
#include <cmath>

#include "platform/italian.h"

namespace qrv::calcoli {

namespace {

// Division of a 128-bit value, rounded half away from zero.
std::int64_t divisoArrotondato(__int128 n, __int128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const bool negativo = n < 0;
    const __int128 a = negativo ? -n : n;
    __int128 q = a / d;
    if ((a % d) * 2 >= d)
        ++q;
    return std::int64_t(negativo ? -q : q);
}

// The common text of an amount, read in place: an optional sign, ASCII
// digits, at most one decimal point or comma. Anything else (blanks, an
// exponent, other characters, an integer part too long for the exact
// reading below) is left to the general reading: false. Gives the same
// value the general reading gives for the texts it takes.
template <class C>
bool daSemplice(const C* p, qsizetype n, std::int64_t& milionesimi)
{
    qsizetype i = 0;
    bool negativo = false;
    if (n > 0 && (p[0] == C('-') || p[0] == C('+'))) {
        negativo = p[0] == C('-');
        i = 1;
    }
    __int128 valore = 0;
    int intere = 0;
    int decimali = 0;
    bool punto = false;
    bool suPiu = false;  // the first decimal past the scale is 5 or more
    for (; i < n; ++i) {
        const auto c = p[i];
        if (c >= C('0') && c <= C('9')) {
            const int cifra = int(c - C('0'));
            if (!punto) {
                if (++intere > 30)
                    return false;
                valore = valore * 10 + cifra;
            } else {
                if (decimali < TImporto::Decimali)
                    valore = valore * 10 + cifra;
                else if (decimali == TImporto::Decimali)
                    suPiu = cifra >= 5;
                ++decimali;
            }
        } else if ((c == C('.') || c == C(',')) && !punto) {
            punto = true;
        } else {
            return false;
        }
    }
    if (intere == 0 && decimali == 0) {
        milionesimi = 0;
        return true;
    }
    for (int k = decimali; k < TImporto::Decimali; ++k)
        valore *= 10;
    if (suPiu)
        ++valore;
    milionesimi = std::int64_t(negativo ? -valore : valore);
    return true;
}

} // namespace

TImporto TImporto::Da(const QString& testo)
{
    // Most texts are plain amounts, read without a copy; the rest below.
    if (std::int64_t m = 0; daSemplice(reinterpret_cast<const char16_t*>(testo.constData()), testo.size(), m))
        return DaMilionesimi(m);
    QString t = testo.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return {};
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negativo = t.at(0) == QLatin1Char('-');
        t.remove(0, 1);
    }
    // Exponent form ("1e-07") from a double's shortest text.
    int esponente = 0;
    const int e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        esponente = t.mid(e + 1).toInt(&ok);
        if (!ok)
            return {};
        t.truncate(e);
    }
    const int punto = t.indexOf(QLatin1Char('.'));
    QString intera = punto < 0 ? t : t.left(punto);
    QString decimali = punto < 0 ? QString() : t.mid(punto + 1);
    for (const QString* p : {&intera, &decimali})
        for (QChar c : *p)
            if (!c.isDigit())
                return {};
    if (intera.isEmpty() && decimali.isEmpty())
        return {};
    // Move the decimal point by the exponent.
    QString cifre = intera + decimali;
    int posizionePunto = int(intera.size()) + esponente;
    while (posizionePunto < 0) {
        cifre.prepend(QLatin1Char('0'));
        ++posizionePunto;
    }
    while (posizionePunto > cifre.size())
        cifre.append(QLatin1Char('0'));
    intera = cifre.left(posizionePunto);
    decimali = cifre.mid(posizionePunto);
    // Keep one digit more than the scale to round half away from zero.
    __int128 valore = 0;
    for (QChar c : intera)
        valore = valore * 10 + (c.unicode() - '0');
    for (int i = 0; i < Decimali; ++i)
        valore = valore * 10 + (i < decimali.size() ? decimali.at(i).unicode() - '0' : 0);
    if (decimali.size() > Decimali && decimali.at(Decimali).unicode() >= '5')
        ++valore;
    return DaMilionesimi(std::int64_t(negativo ? -valore : valore));
}

TImporto TImporto::DaDouble(double v)
{
    if (v != v)
        return {};
    // A whole number (most amounts a field holds): its shortest text is its
    // digits, whose millionths fit easily below a trillion.
    if (std::fabs(v) < 1e12 && v == std::trunc(v))
        return DaMilionesimi(static_cast<std::int64_t>(v) * Scala);
    // Its shortest text as shortestDecimal() writes it, read in place.
    if (std::isfinite(v)) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        if (std::int64_t m = 0; r.ec == std::errc() && daSemplice(buf, qsizetype(r.ptr - buf), m))
            return DaMilionesimi(m);
    }
    return Da(shortestDecimal(v));
}

TImporto TImporto::DaValore(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return DaDouble(v.toDouble());
    return Da(v.toString());
}

QString TImporto::Testo() const
{
    // Written into a buffer of its own and made a text once: every field a
    // computation sets goes through here.
    const bool negativo = v_ < 0;
    const std::uint64_t a = negativo ? std::uint64_t(-(v_ + 1)) + 1 : std::uint64_t(v_);
    char buf[48];
    char* const fine = buf + sizeof buf;
    char* p = fine - Decimali;
    // the decimals, then the trailing zeros dropped
    std::uint64_t d = a % Scala;
    for (int k = Decimali; k-- > 0; d /= 10)
        p[k] = char('0' + d % 10);
    char* ultimo = fine;
    while (ultimo > p && ultimo[-1] == '0')
        --ultimo;
    const bool conDecimali = ultimo > p;
    // the integer part before them, with the point between when there are decimals
    char* inizio = p;
    if (conDecimali)
        *--inizio = '.';
    std::uint64_t i = a / Scala;
    do {
        *--inizio = char('0' + i % 10);
        i /= 10;
    } while (i);
    if (negativo)
        *--inizio = '-';
    return QString::fromLatin1(inizio, (conDecimali ? ultimo : p) - inizio);
}

double TImporto::ToDouble() const
{
    // Millionths the double holds exactly give, divided, the double nearest
    // the exact decimal: what reading its text gives, without the text.
    constexpr std::int64_t esatto = std::int64_t(1) << 53;
    if (v_ > -esatto && v_ < esatto)
        return double(v_) / double(Scala);
    return Testo().toDouble();
}

TImporto TImporto::Arrotonda(int decimali) const
{
    if (decimali >= Decimali)
        return *this;
    // a whole amount to whole units, as most fields are written, is already so
    if (decimali == 0 && v_ % Scala == 0)
        return *this;
    std::int64_t passo = 1;
    for (int i = decimali; i < Decimali; ++i)
        passo *= 10;
    // halves away from zero, on the magnitude (every field written rounds)
    const bool negativo = v_ < 0;
    const std::uint64_t a = negativo ? std::uint64_t(-(v_ + 1)) + 1 : std::uint64_t(v_);
    const std::uint64_t p = std::uint64_t(passo);
    std::uint64_t q = a / p;
    if ((a % p) * 2 >= p)
        ++q;
    const std::int64_t arrotondato = std::int64_t(q) * passo;
    return DaMilionesimi(negativo ? -arrotondato : arrotondato);
}

TImporto TImporto::operator*(TImporto o) const
{
    return DaMilionesimi(divisoArrotondato(__int128(v_) * o.v_, Scala));
}

TImporto TImporto::PerQuota(TImporto num, TImporto den) const
{
    if (den.v_ == 0)
        return {};
    return DaMilionesimi(divisoArrotondato(__int128(v_) * num.v_, den.v_));
}

} // namespace qrv::calcoli
