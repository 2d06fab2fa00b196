// The assignment that skips a text or list holding the other's storage ends
// with the other's content and, for texts, its nullness, whatever it skips.
#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include "masks/core/copiacondivisa.h"

TEST(CopiaCondivisa, ATextEndsAsTheOtherNullOrEmptyAlike)
{
    const QString testo = QStringLiteral("abcdef");
    QString allocatoVuoto = QStringLiteral("x");
    allocatoVuoto.truncate(0);  // storage of its own, nothing in it
    struct Caso {
        const char* nome;
        QString a, b;
    };
    const Caso casi[] = {
        {"null over empty", QStringLiteral(""), QString()},
        {"empty over null", QString(), QStringLiteral("")},
        {"null over an emptied text", allocatoVuoto, QString()},
        {"emptied text over null", QString(), allocatoVuoto},
        {"shared", testo, testo},
        {"same content, other storage", QString::fromLatin1("abcdef"), testo},
        {"a prefix of the same storage", QString::fromRawData(testo.constData(), 3), testo},
        {"the storage over its prefix", testo, QString::fromRawData(testo.constData(), 3)},
        {"other text", QStringLiteral("zz"), testo},
    };
    for (const Caso& c : casi) {
        QString a = c.a;
        qrv::assignIfOtherStorage(a, c.b);
        EXPECT_EQ(a, c.b) << c.nome;
        EXPECT_EQ(a.isNull(), c.b.isNull()) << c.nome;
        EXPECT_EQ(a.size(), c.b.size()) << c.nome;
    }
}

TEST(CopiaCondivisa, AListEndsAsTheOther)
{
    const QStringList lista{QStringLiteral("a"), QStringLiteral("b")};
    QStringList copia = lista;
    qrv::assignIfOtherStorage(copia, lista);
    EXPECT_EQ(copia.constData(), lista.constData());  // shared: left as it was
    QStringList altra{QStringLiteral("a")};
    qrv::assignIfOtherStorage(altra, lista);
    EXPECT_EQ(altra, lista);
    QStringList vuota;
    qrv::assignIfOtherStorage(vuota, lista);
    EXPECT_EQ(vuota, lista);
    QList<int> numeri{1, 2, 3};
    qrv::assignIfOtherStorage(numeri, QList<int>());
    EXPECT_TRUE(numeri.isEmpty());
}
