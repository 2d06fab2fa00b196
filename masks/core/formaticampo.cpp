#include "masks/core/formaticampo.h"

#include "platform/italian.h"

#include <cmath>
#include <limits>

std::optional<double> TestoANumeroOpt(const QString& testo)
{
    return qrv::parseNumberTyped(testo);
}

double TestoANumero(const QString& testo, double def)
{
    return TestoANumeroOpt(testo).value_or(def);
}

int TestoAIntero(const QString& testo, int def)
{
    // A sign and digits, nothing else (checked by hand: many fields a form).
    const QStringView t = QStringView(testo).trimmed();
    qsizetype i = !t.isEmpty() && (t[0] == u'+' || t[0] == u'-') ? 1 : 0;
    if (i == t.size())
        return def;
    for (; i < t.size(); ++i)
        if (t[i] < u'0' || t[i] > u'9')
            return def;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? v : def;
}

QString NumeroATesto(double x)
{
    if (!std::isfinite(x))
        return QStringLiteral("0");
    // Fifteen significant digits as the locale's general format, then the
    // shortest plain text of that value. A value whose shortest text has no
    // more than fifteen significant digits is that text already: rounding
    // to fifteen digits gives the same value back.
    {
        QString s = qrv::shortestDecimal(x);
        int significative = 0, zeriInCoda = 0;
        bool iniziate = false;
        for (const QChar c : s) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                continue;
            iniziate = iniziate || c != QLatin1Char('0');
            if (!iniziate)
                continue;
            ++significative;
            zeriInCoda = c == QLatin1Char('0') ? zeriInCoda + 1 : 0;
        }
        // The zeros that end a whole number are no significant digits of it.
        if (!s.contains(QLatin1Char('.')))
            significative -= zeriInCoda;
        if (significative <= 15) {
            s.replace(QLatin1Char('.'), QLatin1Char(','));
            return s;
        }
    }
    const double quindici = QString::number(x, 'g', 15).toDouble();
    QString s = qrv::shortestDecimal(quindici);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString VuotoSeZero(const QString& testo)
{
    return qrv::emptyIfZero(testo, qrv::parseNumberTyped);
}

QString TroncaDecimali(const QString& testo)
{
    const int virgola = int(testo.indexOf(QLatin1Char(',')));
    return virgola < 0 ? testo : testo.left(virgola);
}

QString FormaBreve(const QString& testo)
{
    QString s = TroncaDecimali(testo);
    s.remove(QLatin1Char('.'));
    return s;
}

double ArrotondaSeiDecimaliPari(double x)
{
    // A whole number has no decimals to round (most values a form writes).
    if (!std::isfinite(x) || x == std::trunc(x))
        return x;
    const QString testo = qrv::shortestDecimal(x);
    const int punto = int(testo.indexOf(QLatin1Char('.')));
    if (punto < 0 || testo.size() - punto - 1 <= 6)
        return x;
    const QString oltre = testo.mid(punto + 7);  // digits after the sixth decimal
    const QString tronco = testo.left(punto + 7);
    bool su;
    if (oltre.at(0) != QLatin1Char('5')) {
        su = oltre.at(0) > QLatin1Char('5');
    } else {
        bool soloZeri = true;
        for (int i = 1; i < oltre.size(); ++i)
            if (oltre.at(i) != QLatin1Char('0'))
                soloZeri = false;
        su = !soloZeri || (tronco.back().digitValue() % 2 == 1);
    }
    return su ? qrv::roundDecimalText(testo, 6).toDouble() : tronco.toDouble();
}

int SerialeDaData(const QDate& d)
{
    return int(QDate(1899, 12, 30).daysTo(d));
}

QDate DataDaSeriale(double seriale)
{
    if (!std::isfinite(seriale) || std::fabs(seriale) > 3000000.0)
        return QDate();
    const QDate d = QDate(1899, 12, 30).addDays(qint64(std::trunc(seriale)));
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return QDate();
    return d;
}
