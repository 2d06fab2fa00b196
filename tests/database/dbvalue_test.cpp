// Values as the database layer moves them.
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <gtest/gtest.h>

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

} // namespace
