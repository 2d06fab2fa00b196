#pragma once
// Records of a filing-layout file made by hand, for the tests of the import
// of returns: a record of a type, record B with the fields the import reads,
// records C with their coded fields (a value as given, blank-padded).

#include <QByteArray>
#include <utility>
#include <vector>

namespace qrvtest::ripresa {

inline QByteArray record(char Tipo, const QByteArray& Cf)
{
    QByteArray r(1900, ' ');
    r[0] = Tipo;
    r.replace(1, qMin<qsizetype>(Cf.size(), 16), Cf.left(16));
    r[1897] = 'A';
    r[1898] = '\r';
    r[1899] = '\n';
    return r;
}

inline void scrivi(QByteArray& r, int Posizione, const QByteArray& Valore, int Lunghezza)
{
    r.replace(Posizione - 1, Lunghezza, Valore.leftJustified(Lunghezza, ' ', true));
}

struct TRecordB {
    QByteArray cf, nome, piva, inizio, fine, natura, firmatario;
};

inline QByteArray recordB(const TRecordB& b)
{
    QByteArray r = record('B', b.cf);
    scrivi(r, 151, b.nome, 60);
    scrivi(r, 211, b.piva, 11);
    scrivi(r, 709, b.inizio, 8);
    scrivi(r, 717, b.fine, 8);
    scrivi(r, 726, b.natura, 2);
    scrivi(r, 1430, b.firmatario, 16);
    return r;
}

inline QByteArray recordC(const QByteArray& Cf, int Modulo, const std::vector<std::pair<QByteArray, QByteArray>>& Campi)
{
    QByteArray r = record('C', Cf);
    scrivi(r, 18, QByteArray::number(Modulo).rightJustified(8, '0'), 8);
    int slot = 0;
    for (const auto& [codice, valore] : Campi) {
        scrivi(r, 90 + 24 * slot, codice, 8);
        scrivi(r, 98 + 24 * slot, valore, 16);
        ++slot;
    }
    return r;
}

} // namespace qrvtest::ripresa
