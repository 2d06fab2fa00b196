#include "database/dbf.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iconv.h>

#include "platform/encoding.h"

namespace qrv {

namespace {

quint32 le32(const QByteArray& b, int at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
quint16 le16(const QByteArray& b, int at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return quint16(p[0] | p[1] << 8);
}
quint32 be32(const QByteArray& b, qint64 at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

// Code pages of the language-driver byte (the driver ids of dBASE and of its
// successors); an id of no code page, or one not listed, is read as
// Windows-1252.
const char* codePageOf(unsigned char driver)
{
    switch (driver) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11: case 0x15: case 0x18: case 0x19: case 0x1B:
        return "CP437";
    case 0x02: case 0x0A: case 0x0E: case 0x10: case 0x12: case 0x14: case 0x16: case 0x1A: case 0x1D: case 0x25:
    case 0x37:
        return "CP850";
    case 0x04: return "MACINTOSH";
    case 0x08: case 0x17: case 0x66: return "CP865";
    case 0x13: case 0x7B: return "CP932";
    case 0x1C: return "CP863";
    case 0x1F: case 0x22: case 0x23: case 0x40: case 0x64: return "CP852";
    case 0x24: return "CP860";
    case 0x26: case 0x65: return "CP866";
    case 0x4D: case 0x7A: return "CP936";
    case 0x4E: case 0x79: return "CP949";
    case 0x4F: case 0x78: return "CP950";
    case 0x50: case 0x7C: return "CP874";
    case 0x67: return "CP861";
    case 0x6A: return "CP737";
    case 0x6B: return "CP857";
    case 0x7D: return "CP1255";
    case 0x7E: return "CP1256";
    case 0xC8: return "CP1250";
    case 0xC9: return "CP1251";
    case 0xCA: return "CP1254";
    case 0xCB: return "CP1253";
    default: return nullptr;  // Windows-1252
    }
}

QString decodeWith(const char* cp, const QByteArray& bytes)
{
    if (!cp)
        return fromCp1252(bytes);
    iconv_t cd = iconv_open("UTF-8", cp);
    if (cd == iconv_t(-1))
        return fromCp1252(bytes);
    QByteArray in = bytes;
    QByteArray out(in.size() * 4 + 4, Qt::Uninitialized);
    char* ip = in.data();
    size_t il = size_t(in.size());
    char* op = out.data();
    size_t ol = size_t(out.size());
    while (il > 0) {
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) {
            // An unmappable byte becomes the replacement character.
            if (ol < 3)
                break;
            *op++ = char(0xEF); *op++ = char(0xBF); *op++ = char(0xBD);
            ol -= 3;
            ++ip;
            --il;
        }
    }
    iconv_close(cd);
    out.truncate(int(op - out.data()));
    return QString::fromUtf8(out);
}

// Memo file reader for the three layouts the table versions use.
struct Memo {
    QByteArray data;
    enum Kind { None, DBase3, DBase4, Fox } kind = None;
    int blockSize = 512;

    QByteArray block(qint64 n) const
    {
        if (kind == None || n <= 0)
            return {};
        const qint64 at = n * blockSize;
        if (at >= data.size())
            return {};
        if (kind == Fox) {
            if (at + 8 > data.size())
                return {};
            const qint64 len = be32(data, at + 4);
            return data.mid(at + 8, qMin<qint64>(len, data.size() - at - 8));
        }
        if (kind == DBase4 && at + 8 <= data.size() && uchar(data[at]) == 0xFF && uchar(data[at + 1]) == 0xFF
            && uchar(data[at + 2]) == 0x08 && uchar(data[at + 3]) == 0x00) {
            const qint64 len = le32(data, int(at + 4));
            return data.mid(at + 8, qMin<qint64>(qMax<qint64>(len - 8, 0), data.size() - at - 8));
        }
        // dBASE III: text up to the end-of-memo mark.
        qint64 end = data.indexOf('\x1A', at);
        if (end < 0)
            end = data.size();
        return data.mid(at, end - at);
    }
};

QVariant valueOf(const TCampoDBF& c, const QByteArray& raw, const Memo& memo, const char* cp)
{
    switch (c.Tipo) {
    case 'C': {
        QByteArray t = raw;
        while (!t.isEmpty() && (t.endsWith(' ') || t.endsWith('\0')))
            t.chop(1);
        return t.isEmpty() ? QVariant() : QVariant(decodeWith(cp, t));
    }
    case 'N':
    case 'F': {
        QByteArray t = raw.trimmed();
        if (t.isEmpty() || t.startsWith('*'))  // '*' fills an overflowed number
            return {};
        bool ok = false;
        t.replace(',', '.');
        t.toDouble(&ok);
        return ok ? QVariant(QString::fromLatin1(t)) : QVariant();
    }
    case 'D': {
        const QDate d = QDate::fromString(QString::fromLatin1(raw.trimmed()), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case 'L': {
        const char v = raw.isEmpty() ? ' ' : raw[0];
        if (QByteArrayView("TtYy").contains(v))
            return QStringLiteral("T");
        if (QByteArrayView("FfNn").contains(v))
            return QStringLiteral("F");
        return {};
    }
    case 'M': {
        qint64 n = 0;
        if (raw.size() == 4 && memo.kind == Memo::Fox)
            n = le32(raw, 0);
        else
            n = raw.trimmed().toLongLong();
        QByteArray t = memo.block(n);
        while (!t.isEmpty() && (t.endsWith('\0') || t.endsWith('\x1A')))
            t.chop(1);
        return t.isEmpty() ? QVariant() : QVariant(decodeWith(cp, t));
    }
    default:
        return {};
    }
}

} // namespace

QString NomeFileDBF(const QString& NomeFile)
{
    QFileInfo fi(NomeFile);
    QString base = fi.completeBaseName().isEmpty() ? fi.fileName() : fi.completeBaseName();
    const QString dir = NomeFile.left(NomeFile.size() - fi.fileName().size());
    return dir + base + QStringLiteral(".dbf");
}

TFileDBF LeggiDatiDBF(const QByteArray& b, const QByteArray& memoBytes)
{
    TFileDBF r;
    if (b.size() < 33) {
        r.Errore = QStringLiteral("File dBASE troppo corto");
        return r;
    }
    const unsigned char version = uchar(b[0]);
    const quint32 nRec = le32(b, 4);
    const int headerLen = le16(b, 8);
    const int recLen = le16(b, 10);
    const char* cp = codePageOf(uchar(b[29]));
    if (headerLen < 33 || headerLen > b.size() || recLen < 1) {
        r.Errore = QStringLiteral("Intestazione del file dBASE non valida");
        return r;
    }
    int offset = 1;  // the deletion flag comes first
    for (int at = 32; at + 32 <= headerLen && uchar(b[at]) != 0x0D; at += 32) {
        TCampoDBF c;
        QByteArray name = b.mid(at, 11);
        const int z = name.indexOf('\0');
        if (z >= 0)
            name.truncate(z);
        c.Nome = QString::fromLatin1(name).trimmed();
        c.Tipo = char(QChar::fromLatin1(b[at + 11]).toUpper().toLatin1());
        c.Lunghezza = uchar(b[at + 16]);
        c.Decimali = uchar(b[at + 17]);
        if (c.Tipo == 'C' && c.Decimali > 0) {  // text longer than 255: the high byte sits in the decimals
            c.Lunghezza += c.Decimali * 256;
            c.Decimali = 0;
        }
        offset += c.Lunghezza;
        r.Campi.push_back(c);
    }
    if (r.Campi.empty() || offset > recLen) {
        r.Errore = QStringLiteral("Descrizione dei campi del file dBASE non valida");
        r.Campi.clear();
        return r;
    }

    Memo memo;
    memo.data = memoBytes;
    if (!memoBytes.isEmpty()) {
        if (version == 0xF5 || version == 0x30 || version == 0x31) {
            memo.kind = Memo::Fox;
            memo.blockSize = qMax<int>(1, quint16(uchar(memoBytes.size() > 7 ? memoBytes[6] : 0) << 8
                                                  | uchar(memoBytes.size() > 7 ? memoBytes[7] : 0)));
        } else if (version == 0x8B || version == 0x8E) {
            memo.kind = Memo::DBase4;
            const int bs = memoBytes.size() > 21 ? le16(memoBytes, 20) : 0;
            memo.blockSize = bs > 0 ? bs : 512;
        } else {
            memo.kind = Memo::DBase3;
        }
    }

    // The record count of the header may disagree with the file (a writer that
    // died); trust only the records really present.
    const qint64 available = (qint64(b.size()) - headerLen) / recLen;
    const qint64 n = qMin<qint64>(nRec, available);
    r.Righe.reserve(size_t(n));
    for (qint64 i = 0; i < n; ++i) {
        const qint64 at = headerLen + i * recLen;
        if (b[at] == '*')
            continue;  // deleted record
        std::vector<QVariant> row;
        row.reserve(r.Campi.size());
        qint64 pos = at + 1;
        for (const auto& c : r.Campi) {
            row.push_back(valueOf(c, b.mid(pos, c.Lunghezza), memo, cp));
            pos += c.Lunghezza;
        }
        r.Righe.push_back(std::move(row));
    }
    return r;
}

TFileDBF LeggiFileDBF(const QString& NomeFile)
{
    QFile f(NomeFile);
    if (!f.open(QIODevice::ReadOnly)) {
        TFileDBF r;
        r.Errore = QStringLiteral("Impossibile aprire il file: ") + NomeFile;
        return r;
    }
    const QByteArray table = f.readAll();
    QByteArray memo;
    const bool hasMemo = table.size() > 0 && (uchar(table[0]) & 0x80 || uchar(table[0]) == 0xF5
                                              || uchar(table[0]) == 0x30 || uchar(table[0]) == 0x31);
    if (hasMemo) {
        const QFileInfo fi(NomeFile);
        const QDir dir = fi.dir();
        const QStringList wanted{fi.completeBaseName() + QStringLiteral(".dbt"),
                                 fi.completeBaseName() + QStringLiteral(".fpt")};
        for (const QString& entry : dir.entryList(QDir::Files)) {
            for (const QString& w : wanted)
                if (entry.compare(w, Qt::CaseInsensitive) == 0) {
                    QFile m(dir.filePath(entry));
                    if (m.open(QIODevice::ReadOnly))
                        memo = m.readAll();
                }
            if (!memo.isEmpty())
                break;
        }
    }
    return LeggiDatiDBF(table, memo);
}

} // namespace qrv
