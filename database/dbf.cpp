#include "database/dbf.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iconv.h>

#include <algorithm>

#include "platform/encoding.h"
#include "platform/fileesterno.h"

namespace qrv {

namespace {

// The largest table or memo file read: far above any table the program
// carries over, far below what would exhaust the memory it is read into.
constexpr qint64 MassimaDimensioneDBF = qint64(512) << 20;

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

// Memo file reader for the three layouts the table versions use. A block
// number must name a block inside the memo file, and a block's declared
// length must end inside it: anything else is a damaged memo.
struct Memo {
    QByteArray data;
    enum Kind { None, DBase3, DBase4, Fox } kind = None;
    qint64 blockSize = 512;

    // The text of block `n` (0 and less: no memo); false when the block or
    // its length lies outside the file.
    bool block(qint64 n, QByteArray& out) const
    {
        out.clear();
        if (n <= 0)
            return true;
        // Compared by division: the product of a huge block number and the
        // block size would not fit.
        if (kind == None || n >= qint64(data.size()) / blockSize + 1)
            return false;
        const qint64 at = n * blockSize;
        const qint64 size = data.size();
        if (at >= size)
            return false;
        if (kind == Fox) {
            if (at + 8 > size)
                return false;
            const qint64 len = be32(data, at + 4);
            if (len > size - at - 8)
                return false;
            out = data.mid(at + 8, len);
            return true;
        }
        if (kind == DBase4 && at + 8 <= size && uchar(data[at]) == 0xFF && uchar(data[at + 1]) == 0xFF
            && uchar(data[at + 2]) == 0x08 && uchar(data[at + 3]) == 0x00) {
            const qint64 len = qint64(le32(data, int(at + 4))) - 8;  // the length counts the 8 bytes before the text
            if (len < 0 || len > size - at - 8)
                return false;
            out = data.mid(at + 8, len);
            return true;
        }
        // dBASE III (and a dBASE IV block without its mark): the text up to
        // the two-byte end mark; a lone 0x1A is part of the text. A last memo
        // whose mark is missing ends with the file, less the zeros that pad
        // its block.
        qint64 end = data.indexOf(QByteArrayView("\x1A\x1A", 2), at);
        if (end < 0) {
            end = size;
            while (end > at && data[end - 1] == '\0')
                --end;
        }
        out = data.mid(at, end - at);
        return true;
    }
};

// The block number of a memo field: a blank field has no memo; anything but
// digits (FoxPro's binary form apart) is a damaged pointer, given as -1.
qint64 memoBlockNumber(const QByteArray& raw, const Memo& memo)
{
    if (raw.size() == 4 && memo.kind == Memo::Fox)
        return le32(raw, 0);
    const QByteArray t = raw.trimmed();
    if (t.isEmpty())
        return 0;
    for (char ch : t)
        if (ch < '0' || ch > '9')
            return -1;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? n : -1;
}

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
    case 'M':
        // Read by the caller, which can refuse the table.
        return {};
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
            const QByteArray raw = b.mid(pos, c.Lunghezza);
            pos += c.Lunghezza;
            if (c.Tipo != 'M') {
                row.push_back(valueOf(c, raw, memo, cp));
                continue;
            }
            // A memo that cannot be read refuses the whole table: its rows
            // would be loaded with texts silently lost.
            QByteArray text;
            const qint64 block = memoBlockNumber(raw, memo);
            if (block < 0 || !memo.block(block, text)) {
                const QString dove = QStringLiteral("File memo danneggiato: il campo %1 del record %2 ").arg(c.Nome).arg(i + 1);
                r.Errore = block < 0 ? dove + QStringLiteral("non contiene un numero di blocco")
                                     : dove + QStringLiteral("punta al blocco %1, che non è nel file memo").arg(block);
                r.Campi.clear();
                r.Righe.clear();
                return r;
            }
            row.push_back(text.isEmpty() ? QVariant() : QVariant(decodeWith(cp, text)));
        }
        r.Righe.push_back(std::move(row));
    }
    return r;
}

bool HaCampiMemo(const TFileDBF& File)
{
    return std::any_of(File.Campi.begin(), File.Campi.end(), [](const TCampoDBF& c) { return c.Tipo == 'M'; });
}

QString CercaFileDBF(const QString& NomeFile)
{
    const QFileInfo fi(NomeFile);
    if (fi.exists())
        return NomeFile;
    // Files copied from another system keep the letter case they had there.
    const QDir dir = fi.dir();
    const QStringList voci = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& voce : voci)
        if (voce.compare(fi.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(voce);
    return {};
}

TFileDBF LeggiFileDBF(const QString& NomeFile)
{
    const QString nome = CercaFileDBF(NomeFile);
    // Read as any outside file: only a regular file, no more than a table
    // of this kind can hold.
    QByteArray table;
    QString nonLetto;
    if (nome.isEmpty() || !readOutsideFile(nome, MassimaDimensioneDBF, table, &nonLetto)) {
        TFileDBF r;
        r.Errore = nome.isEmpty() ? QStringLiteral("Impossibile aprire il file: ") + NomeFile : nonLetto;
        return r;
    }
    // The descriptors first: a memo file is needed only by a table with memo fields.
    TFileDBF campi = LeggiDatiDBF(table.left(qMax(33, table.size() > 10 ? int(le16(table, 8)) : 0)), {});
    if (!campi.Errore.isEmpty() || !HaCampiMemo(campi))
        return LeggiDatiDBF(table, {});
    const unsigned char version = uchar(table[0]);
    const bool fox = version == 0xF5 || version == 0x30 || version == 0x31;
    const QFileInfo fi(nome);
    const QString base = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName();
    const QString atteso = base + (fox ? QStringLiteral(".fpt") : QStringLiteral(".dbt"));
    QString memoName = CercaFileDBF(atteso);
    if (memoName.isEmpty())
        memoName = CercaFileDBF(base + (fox ? QStringLiteral(".dbt") : QStringLiteral(".fpt")));
    QByteArray memo;
    if (memoName.isEmpty() || !readOutsideFile(memoName, MassimaDimensioneDBF, memo, &nonLetto)) {
        TFileDBF r;
        r.Errore = memoName.isEmpty() ? QStringLiteral("File memo non trovato: ") + atteso : nonLetto;
        return r;
    }
    return LeggiDatiDBF(table, memo);
}

} // namespace qrv
