#include "masks/core/importi.h"


#include <cmath>

QString CompletaDecimali(const QString& testo)
{
    const int virgola = int(testo.indexOf(QLatin1Char(',')));
    if (virgola < 0)
        return testo + QStringLiteral(",00");
    if (testo.size() - virgola - 1 == 1)
        return testo + QLatin1Char('0');
    return testo;
}

double ArrotondaImporto(int modo, double valore)
{
    if (!std::isfinite(valore))
        return 0.0;
    const bool negativo = valore < 0;
    double v = std::fabs(valore);

    // Cut to three decimals as the value is written (15 significant digits);
    // a value written with an exponent stays as it is.
    QString testo = QString::number(v, 'g', 15);
    const int punto = int(testo.indexOf(QLatin1Char('.')));
    if (punto >= 0 && !testo.contains(QLatin1Char('e'))) {
        bool ok = false;
        const double letto = testo.left(punto + 4).toDouble(&ok);
        if (ok)
            v = letto;
    }

    // Half up to cents on the third decimal, then (units) half up on the cents:
    // two roundings, so 2.495 is 2.50 in cents and 3 in units.
    const QString tre = QString::number(v, 'f', 3);
    const int p = int(tre.indexOf(QLatin1Char('.')));
    const QString intero = tre.left(p);
    double r;
    if (intero.size() <= 15) {
        qint64 centesimi = intero.toLongLong() * 100 + tre.mid(p + 1, 2).toInt();
        if (tre.at(p + 3) >= QLatin1Char('5'))
            ++centesimi;
        if (modo == 0)
            r = double(centesimi / 100 + (centesimi % 100 >= 50 ? 1 : 0));
        else
            r = QStringLiteral("%1.%2").arg(centesimi / 100).arg(centesimi % 100, 2, 10, QLatin1Char('0')).toDouble();
    } else {
        r = std::round(v);  // beyond 10^15 a double has no cents to round
    }
    if (negativo)
        r = -r;
    return r == 0.0 ? 0.0 : r;  // no negative zero
}
