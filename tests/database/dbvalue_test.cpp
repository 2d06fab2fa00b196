// Values as the database layer moves them.
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <gtest/gtest.h>
#include <cmath>
#include <random>

#include "platform/italian.h"

#include "database/dbvalue.h"

namespace {

// A double is read where the variant holds it only when it is one and not
// null: a null double, a number of another type or a text are not.
TEST(ValoriDatabase, ADoubleIsReadInPlaceOnlyWhenItIsOneAndNotNull)
{
    const struct {
        QVariant valore;
        bool doppio;
    } casi[] = {
        {QVariant(12.5), true},
        {QVariant(-0.0), true},
        {QVariant(1e300), true},
        {QVariant(QMetaType::fromType<double>()), false},
        {QVariant(), false},
        {QVariant(qlonglong(12)), false},
        {QVariant(12.5f), false},
        {QVariant(QStringLiteral("12.5")), false},
        {QVariant(QDate(2025, 1, 31)), false},
    };
    for (const auto& c : casi) {
        const double* d = qrv::doubleDelValore(c.valore);
        ASSERT_EQ(d != nullptr, c.doppio) << c.valore.typeName();
        EXPECT_EQ(c.valore.typeId() == QMetaType::Double && !c.valore.isNull(), c.doppio);
        if (d) {
            EXPECT_EQ(*d, c.valore.toDouble());
        }
    }
    // A copy holds its own value.
    QVariant copia = casi[0].valore;
    copia.setValue(7.0);
    EXPECT_EQ(*qrv::doubleDelValore(copia), 7.0);
    EXPECT_EQ(*qrv::doubleDelValore(casi[0].valore), 12.5);
}

// The type and nullness read where the variant keeps them say what the
// variant's own calls say, for every kind of value the layers move (a null
// of each type, a pointer held as the value, a value stored out of line).
TEST(ValoriDatabase, TypeAndNullnessReadInPlaceAreTheVariantsOwn)
{
    int intero = 3;
    const QVariant casi[] = {
        QVariant(),
        QVariant(12.5),
        QVariant(QMetaType::fromType<double>()),
        QVariant(qlonglong(0)),
        QVariant(QMetaType::fromType<qlonglong>()),
        QVariant(7),
        QVariant(true),
        QVariant(QString()),
        QVariant(QStringLiteral("x")),
        QVariant(QMetaType::fromType<QString>()),
        QVariant(QDate()),
        QVariant(QDate(2025, 1, 31)),
        QVariant(QDateTime(QDate(2025, 1, 31), QTime(10, 0))),
        QVariant(QByteArray("ab")),
        QVariant(QVariantList{1, 2}),
        QVariant::fromValue(static_cast<void*>(nullptr)),
        QVariant::fromValue(static_cast<void*>(&intero)),
        QVariant::fromValue(static_cast<QObject*>(nullptr)),
    };
    for (const QVariant& v : casi) {
        EXPECT_EQ(qrv::tipoValore(v), v.typeId()) << v.typeName();
        EXPECT_EQ(qrv::valoreAssente(v), !v.isValid() || v.isNull()) << v.typeName();
    }
}

// A value rounded to its column's scale is the decimal rounding of it, also
// when the rounding is skipped because the value already is a decimal of
// that scale give or take its binary error: amounts of up to twelve digits
// read from their text, the same after sums, and values between two
// decimals (half ways among them) at every scale a column takes.
TEST(ValoriDatabase, RoundingToTheScaleIsTheDecimalRounding)
{
    std::mt19937_64 caso(20250131);
    std::vector<double> valori{0.5, -0.5, 2.495, 1.005, 999.995, 0.1 + 0.2, 901123.45, -901123.45, 1e12 - 0.5};
    for (int i = 0; i < 20000; ++i) {
        const int decimali = int(caso() % 10);
        const long long cifre = (long long)(caso() % 1000000000000ULL);
        const QString testo = QString::number(cifre / (long long)std::pow(10, decimali)) + QLatin1Char('.') +
                              QStringLiteral("%1").arg(cifre % (long long)std::pow(10, decimali), decimali, 10, QLatin1Char('0'));
        const double v = (i % 2 ? -1 : 1) * testo.toDouble();
        valori.push_back(v);
        valori.push_back(v + 0.1);
        valori.push_back(v * 3 / 3.0000001);
    }
    for (const double v : valori)
        for (int scala = 0; scala < 10; ++scala)
            ASSERT_EQ(qrv::arrotondaScala(v, scala), qrv::roundDecimal(v, scala)) << qrv::shortestDecimal(v).toStdString() << " " << scala;
}

} // namespace
