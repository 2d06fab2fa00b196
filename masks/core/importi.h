#pragma once
// Amount helpers of mask fields and prints.

#include <QString>

// Completes the decimals of a number written with a decimal comma: "12" gives
// "12,00", "12,5" gives "12,50"; two or more decimals stay as they are.
QString CompletaDecimali(const QString& testo);

// Rounds an amount to cents (any mode but 0) or to whole units (mode 0),
// halves away from zero, on the value as written: it is first cut to three
// decimals, then rounded half up to cents and, for units, the cents half up
// again. The two roundings are meant: 2.495 is 2.50 in cents and 3 in units,
// 2.4949 is 2.49 and 2.
double ArrotondaImporto(int modo, double valore);
