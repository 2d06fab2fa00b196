#include "platform/encoding.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <optional>

using namespace qrv;

namespace {

// The system's own converter, as the reference the program's tables must
// agree with: the bytes of `in` converted, or nothing when it refuses them.
std::optional<QByteArray> iconvRef(iconv_t cd, const QByteArray& in)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray out(in.size() * 4 + 16, '\0');
    char* inp = const_cast<char*>(in.constData());
    size_t inLeft = size_t(in.size());
    char* outp = out.data();
    size_t outLeft = size_t(out.size());
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1))
        return std::nullopt;
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

} // namespace

TEST(Encoding, EveryByteDecodesAsTheSystemConverterDecodesIt)
{
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    QByteArray tutti;
    QString attesi;
    int indefiniti = 0;
    for (int b = 0; b < 256; ++b) {
        const auto ref = iconvRef(cd, QByteArray(1, char(b)));
        const QString atteso = ref ? QString::fromUtf8(*ref) : QString(QChar(0xFFFD));
        indefiniti += ref ? 0 : 1;
        EXPECT_EQ(fromCp1252(QByteArray(1, char(b))), atteso) << "byte " << b;
        tutti += char(b);
        attesi += atteso;
    }
    iconv_close(cd);
    EXPECT_EQ(indefiniti, 5);  // 0x81, 0x8D, 0x8F, 0x90, 0x9D
    // A whole text at once, the undefined bytes in the middle of it.
    EXPECT_EQ(fromCp1252(tutti), attesi);
    EXPECT_EQ(fromCp1252(QByteArray()), QString());
}

TEST(Encoding, EveryCharacterEncodesAsTheSystemConverterEncodesIt)
{
    iconv_t cd = iconv_open("WINDOWS-1252", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int accettati = 0;
    for (int u = 0; u < 0x10000; ++u) {
        if (QChar::isSurrogate(char32_t(u)))
            continue;
        const QString testo = QString(QChar(char16_t(u)));
        const auto ref = iconvRef(cd, testo.toUtf8());
        bool ok = true;
        QChar bad;
        const QByteArray b = toCp1252(testo, &ok, &bad);
        ASSERT_EQ(ok, ref.has_value()) << "U+" << std::hex << u;
        if (ref) {
            EXPECT_EQ(b, *ref) << "U+" << std::hex << u;
            ++accettati;
        } else {
            EXPECT_TRUE(b.isEmpty());
            EXPECT_EQ(bad, QChar(char16_t(u)));
        }
    }
    iconv_close(cd);
    EXPECT_EQ(accettati, 251);
}

TEST(Encoding, RefusalNamesTheFirstCharacterOutsideTheSet)
{
    struct Caso {
        QString testo;
        QChar primo;  // the character named
    } casi[] = {
        {QString::fromUtf8("ab\u0142c\u0143"), QChar(0x0142)},
        {QStringLiteral("a") + QChar(0x0081), QChar(0x0081)},  // a C1 control has no byte
        {QString::fromUtf8("x\U0001F600y"), QChar(0xD83D)},   // a character beyond 16 bits: its first half
    };
    for (const Caso& c : casi) {
        bool ok = true;
        QChar bad;
        EXPECT_TRUE(toCp1252(c.testo, &ok, &bad).isEmpty());
        EXPECT_FALSE(ok);
        EXPECT_EQ(bad, c.primo);
        EXPECT_FALSE(isCp1252(c.testo));
    }
    // Half of a pair alone goes as "?", as the text's UTF-8 form has it.
    for (const QString& solo : {QStringLiteral("x") + QChar(0xD800), QString(QChar(0xDC00)) + QStringLiteral("x")}) {
        bool ok = false;
        EXPECT_EQ(toCp1252(solo, &ok), solo.toUtf8());
        EXPECT_TRUE(ok);
    }
    // The lossy form puts "?" for each of them and keeps the rest.
    EXPECT_EQ(toCp1252Lossy(QString::fromUtf8("S\u00e0 \u20ac \u0142 \U0001F600.")), QByteArray("S\xe0 \x80 ? ?."));
}
