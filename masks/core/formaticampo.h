#pragma once
// Texts and numbers as mask fields show them. Numbers use the program's fixed
// Italian format: decimal comma, "." thousands separators. The general text
// and date helpers (NormalizzaData, FormattaMigliaia, SvuotaSeZero...) are the
// framework's (framework/textutils.h).

#include <QDate>
#include <QString>
#include <optional>

// The locale's text-to-number conversion: optional sign, digits, optional
// decimal comma and digits, optional exponent; no thousands separators;
// blanks around are ignored. `def` when the text is not a number.
double TestoANumero(const QString& testo, double def = 0.0);
// The same, nothing when the text is not a number.
std::optional<double> TestoANumeroOpt(const QString& testo);
// A 32-bit integer written in decimal (optional sign); `def` otherwise.
int TestoAIntero(const QString& testo, int def = 0);
// The locale's number-to-text conversion: at most 15 significant digits, plain
// notation, no thousands separators, no trailing zeros ("1234,5", "-5", "0").
QString NumeroATesto(double x);

// The text, or empty when it converts to 0 or is not a number.
QString VuotoSeZero(const QString& testo);
// The text cut at its first comma ("1234,56" gives "1234").
QString TroncaDecimali(const QString& testo);
// The short form of a number text: cut at the first comma, every "." removed
// ("1.234,00" gives "1234").
QString FormaBreve(const QString& testo);

// Rounds to 6 decimal places, halves to the even neighbour, in decimal.
double ArrotondaSeiDecimaliPari(double x);

// Day serials: days since 30/12/1899.
int SerialeDaData(const QDate& d);
QDate DataDaSeriale(double seriale);
