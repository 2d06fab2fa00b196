#include "platform/encoding.h"

#include <QStringDecoder>

namespace qrv {

namespace {

// The characters of the bytes 0x80-0x9F; 0xFFFD for the five bytes the set
// leaves undefined. Every other byte is the character of the same code.
constexpr char16_t kAlti[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// The byte of a character, or -1 when the set has none (the C1 controls,
// which the set replaced with its own characters, included).
int byteCp1252(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return int(u);
    if (u == 0xFFFD)
        return -1;
    for (int i = 0; i < 32; ++i)
        if (kAlti[i] == u)
            return 0x80 + i;
    return -1;
}

} // namespace

QString fromCp1252(const QByteArray& bytes)
{
    // A single-byte set: each byte is one character, looked up directly; the
    // five undefined bytes become U+FFFD, so that they never stop the decoding.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const char c : bytes) {
        const uchar b = uchar(c);
        *d++ = QChar(b >= 0x80 && b < 0xA0 ? kAlti[b - 0x80] : char16_t(b));
    }
    return out;
}

QByteArray toCp1252(const QString& text, bool* ok, QChar* badChar)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // Half of a pair with no other half is no character: it goes as "?",
        // as the text's UTF-8 form has always had it.
        const bool solo = QChar::isLowSurrogate(u) ||
                          (QChar::isHighSurrogate(u) && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()));
        const int b = solo ? int('?') : byteCp1252(u);
        if (b < 0) {
            if (ok)
                *ok = false;
            if (badChar)
                *badChar = QChar(u);
            return QByteArray();
        }
        *d++ = char(b);
    }
    if (ok)
        *ok = true;
    return out;
}

QByteArray toCp1252Lossy(const QString& text)
{
    bool ok = false;
    QByteArray out = toCp1252(text, &ok);
    if (ok)
        return out;
    // Character by character (surrogate pairs kept together).
    out.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QByteArray one = toCp1252(text.mid(i, len), &ok);
        out += ok ? one : QByteArray("?");
        i += len - 1;
    }
    return out;
}

QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = fromCp1252(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

bool isCp1252(const QString& text)
{
    bool ok = false;
    toCp1252(text, &ok);
    return ok;
}

} // namespace qrv
