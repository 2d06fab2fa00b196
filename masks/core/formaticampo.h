#pragma once
// Texts and numbers as mask fields show them. Numbers use the program's fixed
// Italian format: decimal comma, "." thousands separators.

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

// The text, or an empty text when it reads as 0 or is not a number (thousands
// separators allowed: "1.234,00" is a number).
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

// Keeps only the characters of `insieme` (digits when `cifre` is set too).
QString TieniCaratteri(const QString& testo, const QString& insieme, bool cifre = true);

// Until the framework's text helpers are merged, the mask core carries the few
// it needs, with the same contracts.
namespace qrv::testi {
// Trims, keeps the digits; ddmmy/ddmmyy get the century (19 above 25, else
// 20 or 200); eight digits become dd/mm/yyyy; other lengths the digits alone.
QString NormalizzaData(const QString& testo);
// A non-empty "dd/mm/yyyy" text (d/m/yyyy accepted) that is a real date.
bool IsDataValida(const QString& testo);
// Keeps "+", ",", "-" and digits; sign first, "." every three digits of an
// integer part of 4 to 12 digits, then the decimal part.
QString FormattaMigliaia(const QString& testo);
// Pads on the left with `c` up to `lunghezza`; a longer text is unchanged.
QString PadSinistra(const QString& testo, int lunghezza, QChar c);
// "dd/mm/yyyy" as "yyyymmdd" and back; an empty text stays empty.
QString DataToAAAAMMGG(const QString& data);
QString AAAAMMGGToData(const QString& testo);
} // namespace qrv::testi
