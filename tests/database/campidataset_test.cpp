// Looking up a dataset's fields by name: the first field of that name
// compared without case, whatever the characters of the names.
#include <QStringList>
#include <gtest/gtest.h>

#include "database/dataset.h"

namespace {

TEST(CampiDataset, ANameFindsTheFirstFieldOfThatNameWithoutCase)
{
    // Wide enough to be scanned name by name, with names alike in length,
    // first or last letter, case, and characters beyond ASCII (the long s
    // folds to an s, the Kelvin sign to a k).
    QStringList nomi;
    for (int i = 1; i <= 16; ++i)
        nomi << QStringLiteral("rn%1").arg(i, 3, 10, QLatin1Char('0'));
    nomi << QStringLiteral("Key1") << QStringLiteral("key1") << QStringLiteral("keY2") << QStringLiteral("\u017Ftato")
         << QStringLiteral("stato") << QStringLiteral("\u212Aey3") << QStringLiteral("Citt\u00C0") << QStringLiteral("_x[")
         << QStringLiteral("_X{") << QString();
    qrv::TVirtualTable t;
    for (const QString& n : nomi)
        t.AddField(n, qrv::FieldKind::String, 10);
    t.Open();
    const QString cercati[] = {QStringLiteral("KEY1"),   QStringLiteral("key1"),  QStringLiteral("KEY2"),
                               QStringLiteral("STATO"),  QStringLiteral("stato"), QStringLiteral("key3"),
                               QStringLiteral("citt\u00E0"), QStringLiteral("RN016"), QStringLiteral("rn017"),
                               QStringLiteral("_x{"),    QStringLiteral("_X["),   QString(),
                               QStringLiteral("kei1"),   QStringLiteral("tato")};
    for (const QString& cercato : cercati) {
        int atteso = -1;
        for (int i = 0; i < nomi.size() && atteso < 0; ++i)
            if (nomi[i].compare(cercato, Qt::CaseInsensitive) == 0)
                atteso = i;
        TField* f = t.FindField(cercato);
        EXPECT_EQ(f ? f->FieldNo() - 1 : -1, atteso) << cercato.toStdString();
    }
}

} // namespace
