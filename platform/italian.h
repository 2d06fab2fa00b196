#pragma once
// Italian formats of numbers, dates and times, produced by our own code so that
// the machine's locale never changes what the user sees or what is stored
// ('.' thousands, ',' decimals, dd/mm/yyyy, hh:mm:ss). LC_NUMERIC stays "C".
// This is the one home of the rules that read and write values as text: the
// data layer, the fields and the filing writer call these, under their own
// names where they need them.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace qrv {

// The shortest decimal text that reads back as exactly `v` ("2.495", "0.1"),
// in plain notation (no exponent), '.' as separator.
QString shortestDecimal(double v);

// Rounds the decimal value written in `plain` ("-12.345", as shortestDecimal
// gives) to `decimals` places, halves away from zero, in decimal arithmetic:
// 2.495 to two places is 2.50, never 2.49 nor 3. Negative `decimals` round to
// tens, hundreds... Returns plain text with exactly max(decimals,0) decimals.
QString roundDecimalText(const QString& plain, int decimals);

// Decimal rounding of a binary double: roundDecimal(2.495, 2) == 2.5.
double roundDecimal(double v, int decimals);

// "1.234,57": `decimals` places (rounded as roundDecimal), thousands
// separators when `thousands` is set.
QString formatNumberIt(double v, int decimals, bool thousands = true);

// Reads an Italian number: optional sign, digits with optional '.' thousands
// separators, optional ',' and decimals; spaces around are ignored. Empty or
// malformed text gives nothing.
std::optional<double> parseNumberIt(const QString& text);

// Reads a number as a field holds it: optional sign, digits, ',' and
// decimals (",5" too), an optional exponent; no thousands separators.
std::optional<double> parseNumberTyped(const QString& text);

// Reads a number as the database may give it back as text: the SQL form
// ("1234.5", "1e3") or else an Italian number.
std::optional<double> parseNumberStored(const QString& text);

// The text itself, or nothing when `read` finds it zero or not a number.
QString emptyIfZero(const QString& text, std::optional<double> (*read)(const QString&));

// The number as SQL and the filing file want it: '.' decimals, no thousands.
QString formatNumberSql(double v, int decimals);

// The local date and time now, as QDateTime::currentDateTime() gives them,
// without reading the time zone's file again: Qt has the C library look at
// it at every call (a file status asked of the system each time), which a
// batch stamping every return it saves paid thousands of times. The zone
// is the one the library read last. Given as an offset from UTC: the same
// date, time and instant.
QDateTime adessoLocale();
// A date and time to the minute as the audit columns keep it, what
// toString("yyyyMMddHHmm") gives, without the format being read for each.
QString formatStampMinutes(const QDateTime& dt);
// formatStampMinutes(adessoLocale()): the text is made once for each minute
// of UTC time (a batch stamps several rows of every return it saves), since
// the zones' offsets and their changes fall on whole minutes.
QString timbroMinutiAdesso();

// Dates dd/mm/yyyy and times hh:mm:ss.
QString formatDateIt(const QDate& d);
QString formatTimeIt(const QTime& t);
QString formatDateTimeIt(const QDateTime& dt);  // "dd/mm/yyyy hh:mm:ss"
// Reads "dd/mm/yyyy" (also d/m/yyyy); an invalid date gives an invalid QDate.
QDate parseDateIt(const QString& text);
// Reads a date as the database may give it back: yyyy-mm-dd (with or without
// a time), yyyy/mm/dd, or dd/mm/yyyy followed by a time.
QDate parseDateStored(const QString& text);

} // namespace qrv
