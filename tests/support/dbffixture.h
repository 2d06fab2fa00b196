#pragma once
// dBASE tables made byte by byte for the tests that read them.

#include <QByteArray>
#include <vector>

namespace qrvtest {

struct Campo {
    const char* nome;
    char tipo;
    int len;
    int dec;
};

// A dBASE table with the given version byte, fields and records (each record
// the raw field bytes, already padded; a leading '*' marks it deleted).
inline QByteArray tabella(unsigned char versione, const std::vector<Campo>& campi, const std::vector<QByteArray>& record,
                          unsigned char driver = 0x57)
{
    int recLen = 1;
    for (const auto& c : campi)
        recLen += c.len;
    const int headerLen = 32 + 32 * int(campi.size()) + 1;
    QByteArray b(32, '\0');
    b[0] = char(versione);
    const quint32 n = quint32(record.size());
    for (int i = 0; i < 4; ++i)
        b[4 + i] = char((n >> (8 * i)) & 0xFF);
    b[8] = char(headerLen & 0xFF);
    b[9] = char(headerLen >> 8);
    b[10] = char(recLen & 0xFF);
    b[11] = char(recLen >> 8);
    b[29] = char(driver);
    for (const auto& c : campi) {
        QByteArray d(32, '\0');
        d.replace(0, int(qstrlen(c.nome)), c.nome);
        d[11] = c.tipo;
        d[16] = char(c.len);
        d[17] = char(c.dec);
        b += d;
    }
    b += '\x0D';
    for (const auto& r : record) {
        QByteArray rr = r;
        if (!rr.startsWith('*'))
            rr.prepend(' ');
        rr = rr.leftJustified(recLen, ' ', true);
        b += rr;
    }
    b += '\x1A';
    return b;
}

inline QByteArray campo(const QByteArray& v, int len, bool destra = false)
{
    return destra ? v.rightJustified(len, ' ', true) : v.leftJustified(len, ' ', true);
}

} // namespace qrvtest
