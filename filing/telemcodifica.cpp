#include "filing/telemcodifica.h"

#include "platform/encoding.h"

#include <QList>

#include <array>

namespace {

// Unicode code of each byte 0x80-0x9F of Windows-1252 (0 where the set has
// none), taken once from the platform's converter.
struct TabellaAlta {
    std::array<char16_t, 32> codice{};
    TabellaAlta()
    {
        for (int b = 0x80; b < 0xA0; ++b) {
            const QString s = qrv::fromCp1252(QByteArray(1, char(b)));
            codice[size_t(b - 0x80)] = (s.size() == 1 && s.at(0) != QChar(0xFFFD)) ? s.at(0).unicode() : 0;
        }
    }
};

const TabellaAlta& tabella()
{
    static const TabellaAlta t;
    return t;
}

bool controllo(char16_t u) { return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0); }

} // namespace

int ByteTelematico(QChar c)
{
    const char16_t u = c.unicode();
    if (controllo(u))
        return -1;
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return int(u);
    const auto& t = tabella();
    for (int i = 0; i < 32; ++i)
        if (t.codice[size_t(i)] == u)
            return 0x80 + i;
    return -1;
}

QString DecodificaTelematico(const QByteArray& Byte)
{
    QString s(Byte.size(), Qt::Uninitialized);
    const auto& t = tabella();
    for (qsizetype i = 0; i < Byte.size(); ++i) {
        const uchar b = uchar(Byte.at(i));
        char16_t u = b;
        if (b >= 0x80 && b < 0xA0)
            u = t.codice[size_t(b - 0x80)] ? t.codice[size_t(b - 0x80)] : char16_t(0xFFFD);
        s[i] = QChar(u);
    }
    return s;
}

QString DescriviCarattere(const QString& c)
{
    const uint cp = c.isEmpty() ? 0 : c.toUcs4().value(0);
    const QString codice = QStringLiteral("U+%1").arg(cp, 4, 16, QLatin1Char('0')).toUpper();
    // A control character is named by its code only: printed it would be invisible.
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0))
        return codice;
    return QStringLiteral("\"%1\" (%2)").arg(c, codice);
}

TCodifica CodificaTelematico(const QString& Valore)
{
    TCodifica r;
    // Printable characters of one byte go straight to their place; the
    // rest from the first other character on, one by one.
    qsizetype i = 0;
    {
        r.Byte.resize(Valore.size());
        char* d = r.Byte.data();
        const char16_t* u = reinterpret_cast<const char16_t*>(Valore.constData());
        for (; i < Valore.size(); ++i) {
            const char16_t c = u[i];
            if (!ByteDiretto(c))
                break;
            d[i] = char(c);
        }
        r.Byte.truncate(i);
        if (i == Valore.size())
            return r;
    }
    for (; i < Valore.size(); ++i) {
        const QChar c = Valore.at(i);
        const int b = ByteTelematico(c);
        if (b >= 0) {
            r.Byte.append(char(b));
            continue;
        }
        // One character as the user sees it: a surrogate pair stays whole.
        QString car(c);
        if (c.isHighSurrogate() && i + 1 < Valore.size())
            car += Valore.at(++i);
        QString sost;
        if (car == QLatin1String("\t") || car == QLatin1String("\r") || car == QLatin1String("\n")) {
            sost = QStringLiteral(" ");
        } else if (!controllo(c.unicode())) {
            // The compatibility decomposition without its combining marks:
            // "ă" gives "a", "ﬁ" gives "fi"; "ł" has none and stays refused.
            const QString dec = car.normalized(QString::NormalizationForm_KD);
            for (QChar d : dec)
                if (d.category() != QChar::Mark_NonSpacing)
                    sost += d;
            for (QChar d : sost)
                if (ByteTelematico(d) < 0) {
                    sost.clear();
                    break;
                }
        }
        if (sost.isEmpty()) {
            r.Esito = TEsitoCodifica::Rifiutato;
            r.Carattere = car;
            r.Sostituto.clear();
            r.Byte.clear();
            return r;
        }
        if (r.Esito == TEsitoCodifica::Ok) {
            r.Esito = TEsitoCodifica::Traslitterato;
            r.Carattere = car;
            r.Sostituto = sost;
        }
        for (QChar d : sost)
            r.Byte.append(char(ByteTelematico(d)));
    }
    return r;
}
