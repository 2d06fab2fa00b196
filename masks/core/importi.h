#pragma once
// Amount helpers of mask fields and prints.

#include <QString>

// Completes the decimals of a number written with a decimal comma: "12" gives
// "12,00", "12,5" gives "12,50"; two or more decimals stay as they are.
QString CompletaDecimali(const QString& testo);

// Rounds an amount to cents (any mode but 0) or to whole units (mode 0), halves
// away from zero. The rounding is done once, in decimal on the value as
// written: 2.495 is 2.50 in cents and 2 in units (never 3).
double ArrotondaImporto(int modo, double valore);
