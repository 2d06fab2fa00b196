#include "masks/core/calendario.h"

#include <array>

namespace {

constexpr std::array<int, 12> kGiorniMese = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool cifraData(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The "dd/mm/yyyy" form of a date text; a shorter text is decoded and written
// again in full.
QString formaIntera(const QString& data)
{
    if (data.size() >= 10)
        return data;
    int g, m, a;
    DecodificaData(data, g, m, a);
    return QStringLiteral("%1/%2/%3")
        .arg(g, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(a, 4, 10, QLatin1Char('0'));
}

QString annoMeseGiorno(const QString& data)
{
    const QString d = formaIntera(data);
    return d.mid(6, 4) + d.mid(3, 2) + d.left(2);
}

} // namespace

void DecodificaData(const QString& data, int& giorno, int& mese, int& anno)
{
    int* uscite[] = {&giorno, &mese, &anno};
    giorno = mese = anno = 0;
    int i = 0;
    const int n = int(data.size());
    for (int* u : uscite) {
        QString gruppo;
        while (i < n && cifraData(data.at(i)))
            gruppo += data.at(i++);
        if (!gruppo.isEmpty()) {
            bool ok = false;
            const int v = gruppo.toInt(&ok);
            *u = ok ? v : 0;
        }
        if (i < n)
            ++i;  // the separator
    }
}

QString CodificaData(int giorno, int mese, int anno)
{
    auto due = [](int v) {
        QString s = QString::number(v);
        return s.size() == 1 ? QLatin1Char('0') + s : s;
    };
    return due(giorno) + QLatin1Char('/') + due(mese) + QLatin1Char('/') + due(anno);
}

bool AnnoBisestile(int anno)
{
    // Year 0 is the empty year of "00/00/00", never a leap one.
    return anno != 0 && anno % 4 == 0 && (anno % 100 != 0 || anno % 400 == 0);
}

int GiorniNelMese(int mese, int anno)
{
    if (mese < 1 || mese > 12)
        return 0;
    return mese == 2 && AnnoBisestile(anno) ? 29 : kGiorniMese[mese - 1];
}

namespace {
// The leap years from `da` to `a`, `a` excluded.
qint64 bisestiliDopo(qint64 da, qint64 a)
{
    const auto prima = [](qint64 n) { return n / 4 - n / 100 + n / 400; };  // leap years in 1..n
    return prima(a - 1) - prima(da - 1);
}

void indietroDiUno(int& g, int& m, int& a)
{
    --g;
    if (g <= 0) {
        --m;
        if (m <= 0) {
            m = 12;
            --a;
        }
        g = GiorniNelMese(m, a);
    }
}
} // namespace

void GiornoPrecedente(QString& data)
{
    SottraiGiorni(data, 1);
}

quint16 SottraiGiorni(QString& data, quint16 giorni)
{
    if (giorni == 0)
        return 0;
    int g, m, a;
    DecodificaData(data, g, m, a);
    for (int i = 0; i < giorni; ++i)
        indietroDiUno(g, m, a);
    data = CodificaData(g, m, a);
    return giorni;
}

quint16 GetNumeroGiorno(const QString& data)
{
    if (data.isEmpty())
        return 0;
    int g, m, a;
    DecodificaData(data, g, m, a);
    // Counted in 64 bits: a year or a day of any size the text can hold
    // (up to 2147483647) fits, and the 16-bit day number wraps as it does
    // past 2079.
    qint64 y = qint64(a) - 1901;
    if (y < 0)
        y = qint64(a) - 1801;
    qint64 giorni = y * 365 + bisestiliDopo(qint64(a) - y, a);
    for (int i = 0; i < m - 1 && i < 12; ++i)
        giorni += kGiorniMese[i];
    if (m > 2 && AnnoBisestile(a))
        ++giorni;
    return quint16(quint64(giorni + g) & 0xFFFF);
}

bool DataMaggiore(const QString& data1, const QString& data2)
{
    if (data1.isEmpty() || data2.isEmpty())
        return false;
    return annoMeseGiorno(data1) > annoMeseGiorno(data2);
}
