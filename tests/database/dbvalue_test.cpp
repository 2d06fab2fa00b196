// Values as the database layer moves them.
#include <QDate>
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
        if (d)
            EXPECT_EQ(*d, c.valore.toDouble());
    }
    // A copy holds its own value.
    QVariant copia = casi[0].valore;
    copia.setValue(7.0);
    EXPECT_EQ(*qrv::doubleDelValore(copia), 7.0);
    EXPECT_EQ(*qrv::doubleDelValore(casi[0].valore), 12.5);
}

} // namespace
