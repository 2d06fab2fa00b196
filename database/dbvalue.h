#pragma once
// Values as the database layer moves them: variants, their text forms and
// their conversions to the kinds of the columns.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace qrv {

// The program's standard variant-to-text conversion, in the fixed Italian
// locale: null and invalid give "", numbers "12,5" (decimal comma, no
// thousands), dates "dd/mm/yyyy", date-times "dd/mm/yyyy hh:mm:ss" (the date
// alone at midnight), Booleans "True"/"False".
QString testoValore(const QVariant& v);

// A value is empty when its text form is empty (null included).
bool isValoreVuoto(const QVariant& v);

// Integer, floating or decimal values: written into statements without delimiters.
bool isValoreNumerico(const QVariant& v);
// Integer values (of any width, signed or not).
bool isValoreIntero(const QVariant& v);

// The text of a value inside a statement: numbers with '.' ("12.5"), dates
// ISO ("2025-03-05"), date-times "yyyy-mm-dd hh:mm:ss", Booleans 1/0, texts as
// they are. Used where the data API writes values as text.
QString testoSqlValore(const QVariant& v);

// The lines of a message that lists names, or values in their text form.
QString righe(const QStringList& l);
QString righeValori(const QVariantList& l);

// Reads a number given as text: the SQL form ("-12.5") first, then the
// Italian one ("1.234,5", "12,5"). Nothing when it is neither.
std::optional<double> leggiNumero(const QString& text);

// Reads a date given as text: "dd/mm/yyyy", "yyyy-mm-dd", "yyyy/mm/dd",
// optionally followed by a time. An invalid date gives an invalid QDate.
QDate leggiData(const QString& text);

// Converts a value for a number column (empty gives nothing = null). Throws a
// DbError (InvalidValue) naming the field for a text that is not a number.
std::optional<double> valorePerNumero(const QVariant& v, const QString& field);
// Converts a value for a date column (empty gives an invalid date = null).
// Throws a DbError (InvalidValue) naming the field for a text that is not a date.
QDate valorePerData(const QVariant& v, const QString& field);

// Rounds to a number of decimals, halves away from zero, in decimal arithmetic.
double arrotondaScala(double v, int scale);

// A value's type id and whether it is null, read where the variant keeps
// them: QVariant's typeId(), isValid() and isNull() each ask for the type
// through a call into the library, and every value of every row read or
// written passes through these. tipoValore(v) is v.typeId();
// valoreAssente(v) is !v.isValid() || v.isNull() (a pointer held as the
// value is asked of the variant itself).
inline int tipoValore(const QVariant& v)
{
    return v.data_ptr().typeId();
}

inline bool valoreAssente(const QVariant& v)
{
    const QVariant::Private& d = v.data_ptr();
    if (d.is_null || !d.typeInterface())
        return true;
    return (d.type().flags() & QMetaType::IsPointer) && v.isNull();
}

// The double a value holds where it holds it, when it is a double and not
// null; nullptr for any other value. A row's amounts are compared one by
// one: no conversion is made for them.
inline const double* doubleDelValore(const QVariant& v)
{
    const QVariant::Private& d = v.data_ptr();
    return d.typeId() == QMetaType::Double && !d.is_null ? static_cast<const double*>(d.storage()) : nullptr;
}

} // namespace qrv
