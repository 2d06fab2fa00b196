#include "masks/core/importi.h"

#include "platform/italian.h"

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
    // One rounding of the decimal value, never a rounding of a rounding: a
    // first cut to cents would turn 2.495 into 2.50 and then into 3 units.
    const double r = qrv::roundDecimal(valore, modo == 0 ? 0 : 2);
    return r == 0.0 ? 0.0 : r;  // no negative zero
}
