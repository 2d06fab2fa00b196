#pragma once
// Amount helpers of mask fields and prints.

#include <QString>

// Completes the decimals of a number written with a decimal comma: "12" gives
// "12,00", "12,5" gives "12,50"; two or more decimals stay as they are.
QString CompletaDecimali(const QString& testo);

// Rounds an amount to cents (any mode but 0) or to whole units (mode 0):
// one rounding, halves away from zero, of the decimal value the double stands
// for (its shortest decimal text). 2.495 is 2.50 in cents and 2 in units,
// 2.4949 is 2.49 and 2, 2.5 is 3 units. A value that is not a number gives 0.
double ArrotondaImporto(int modo, double valore);
