#include "database/dbvalue.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariantList>
#include <cmath>

#include "database/dberror.h"
#include "platform/italian.h"

namespace qrv {

namespace {

bool isFloatingType(int id)
{
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace

QString testoValore(const QVariant& v)
{
    if (valoreAssente(v))
        return QString();
    const int id = tipoValore(v);
    // Most values read are texts: handed back as they are, before the tests
    // of the other types (the filing writer reads every column this way).
    if (id == QMetaType::QString)
        return *static_cast<const QString*>(v.constData());
    if (isFloatingType(id)) {
        QString s = shortestDecimal(v.toDouble());
        s.replace('.', ',');
        return s;
    }
    if (id == QMetaType::QDate)
        return formatDateIt(v.toDate());
    if (id == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return formatDateIt(dt.date());
        return formatDateTimeIt(dt);
    }
    if (id == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

bool isValoreVuoto(const QVariant& v)
{
    if (valoreAssente(v))
        return true;
    // A number or a truth value always has a text, and a text is its own:
    // neither is written out to be found empty (a row's save asks this of
    // every amount it sets).
    const int id = tipoValore(v);
    if (id == QMetaType::QString)
        return static_cast<const QString*>(v.constData())->isEmpty();
    if (isFloatingType(id) || isIntegerType(id) || id == QMetaType::Bool)
        return false;
    return testoValore(v).isEmpty();
}

bool isValoreNumerico(const QVariant& v)
{
    if (valoreAssente(v))
        return false;
    const int id = tipoValore(v);
    return isFloatingType(id) || isIntegerType(id);
}

bool isValoreIntero(const QVariant& v)
{
    return !valoreAssente(v) && isIntegerType(tipoValore(v));
}

QString testoSqlValore(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    const int id = v.typeId();
    if (isFloatingType(id))
        return shortestDecimal(v.toDouble());
    if (id == QMetaType::QDate) {
        // Every date written passes here (thousands at a first start): the
        // years of four digits are written digit by digit, without the
        // general formatter.
        const QDate d = v.toDate();
        int y = 0, m = 0, g = 0;
        d.getDate(&y, &m, &g);
        if (!d.isValid() || y < 1000 || y > 9999)
            return d.toString(QStringLiteral("yyyy-MM-dd"));
        const char16_t t[10] = {char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10),
                                char16_t(u'0' + y / 10 % 10), char16_t(u'0' + y % 10), u'-',
                                char16_t(u'0' + m / 10), char16_t(u'0' + m % 10), u'-',
                                char16_t(u'0' + g / 10), char16_t(u'0' + g % 10)};
        return QString(reinterpret_cast<const QChar*>(t), 10);
    }
    if (id == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (id == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

QString righe(const QStringList& l)
{
    return l.join(QStringLiteral("\r\n"));
}

QString righeValori(const QVariantList& l)
{
    QStringList out;
    for (const auto& v : l)
        out << testoValore(v);
    return righe(out);
}

std::optional<double> leggiNumero(const QString& text)
{
    return parseNumberStored(text);
}

QDate leggiData(const QString& text)
{
    return parseDateStored(text);
}

std::optional<double> valorePerNumero(const QVariant& v, const QString& field)
{
    // an amount (most values a row's save sets) read where it is
    if (const double* d = doubleDelValore(v)) {
        if (!std::isfinite(*d))
            throw DbError(DbErrorKind::InvalidValue, QStringLiteral("Valore numerico non valido per il campo %1").arg(field));
        return *d;
    }
    if (isValoreVuoto(v))
        return std::nullopt;
    const int id = v.typeId();
    if (isFloatingType(id) || isIntegerType(id)) {
        double d = v.toDouble();
        if (!std::isfinite(d))
            throw DbError(DbErrorKind::InvalidValue, QStringLiteral("Valore numerico non valido per il campo %1").arg(field));
        return d;
    }
    if (id == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    if (auto d = leggiNumero(v.toString()))
        return d;
    throw DbError(DbErrorKind::InvalidValue,
                  QStringLiteral("'%1' non è un valore numerico valido per il campo %2").arg(v.toString(), field));
}

QDate valorePerData(const QVariant& v, const QString& field)
{
    if (isValoreVuoto(v))
        return QDate();
    const int id = v.typeId();
    if (id == QMetaType::QDate)
        return v.toDate();
    if (id == QMetaType::QDateTime)
        return v.toDateTime().date();
    QDate d = leggiData(v.toString());
    if (!d.isValid())
        throw DbError(DbErrorKind::InvalidValue,
                      QStringLiteral("'%1' non è una data valida per il campo %2").arg(v.toString(), field));
    return d;
}

double arrotondaScala(double v, int scale)
{
    if (scale < 0 || !std::isfinite(v))
        return v;
    // Most values already have no more decimals than their column, give or
    // take the error of binary arithmetic: the integer of their scaled value
    // divided by the power of ten (both exact) is the nearest double to the
    // decimal. Only the others go through decimal rounding. The error is
    // relative to the value: 901123.45 at six decimals is 901123450000 and
    // some ten-thousandths, a few units of its last binary place. Up to
    // 1e12 a few such units stay under a thousandth, far from the half that
    // would make the decimal rounding go elsewhere.
    static const double potenze[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (scale < 10) {
        const double m = v * potenze[scale];
        const double r = std::round(m);
        const double scarto = std::fabs(m - r);
        if (std::fabs(m) < 1e15 && (scarto < 1e-6 || (std::fabs(m) < 1e12 && scarto <= std::fabs(m) * 1e-15)))
            return r / potenze[scale];
    }
    return roundDecimal(v, scale);
}

} // namespace qrv
