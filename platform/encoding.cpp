#include "platform/encoding.h"

#include <QStringDecoder>

#include <iconv.h>
#include <cerrno>
#include <vector>

namespace qrv {

namespace {

// One conversion through iconv; returns false at the first byte or character
// that has no counterpart, with its offset in `failAt`.
bool convert(const char* to, const char* from, const QByteArray& in, QByteArray& out, qsizetype* failAt)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::vector<char> buf(size_t(in.size()) * 4 + 16);
    char* inp = const_cast<char*>(in.constData());
    size_t inLeft = size_t(in.size());
    char* outp = buf.data();
    size_t outLeft = buf.size();
    size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    bool ok = r != size_t(-1);
    if (!ok && failAt)
        *failAt = qsizetype(inp - in.constData());
    iconv_close(cd);
    out = QByteArray(buf.data(), qsizetype(buf.size() - outLeft));
    return ok;
}

} // namespace

QString fromCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    // Byte by byte, so that the five undefined bytes do not stop the decoding.
    for (char c : bytes) {
        QByteArray one(1, c), res;
        if (convert("UTF-8", "WINDOWS-1252", one, res, nullptr))
            out += QString::fromUtf8(res);
        else
            out += QChar(0xFFFD);
    }
    return out;
}

QByteArray toCp1252(const QString& text, bool* ok, QChar* badChar)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    qsizetype failAt = -1;
    bool good = convert("WINDOWS-1252", "UTF-8", utf8, out, &failAt);
    if (ok)
        *ok = good;
    if (!good) {
        if (badChar) {
            QString head = QString::fromUtf8(utf8.left(failAt));
            QString rest = QString::fromUtf8(utf8.mid(failAt));
            *badChar = rest.isEmpty() ? QChar() : rest.at(0);
            (void)head;
        }
        return QByteArray();
    }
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
