#include "masks/core/calendario.h"

#include <array>

namespace {

constexpr std::array<int, 12> kGiorniMese = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isCifra(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Floor division, so that the leap-day counts are right before year 1 too.
long long divPavimento(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from a fixed origin to the first of January of `anno`.
long long giorniAllAnno(long long anno)
{
    const long long p = anno - 1;
    return 365 * p + divPavimento(p, 4) - divPavimento(p, 100) + divPavimento(p, 400);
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
        while (i < n && isCifra(data.at(i)))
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
    return anno != 0 && anno % 4 == 0 && (anno % 100 != 0 || anno % 400 == 0);
}

int GiorniNelMese(int mese, int anno)
{
    if (mese < 1 || mese > 12)
        return 0;
    return mese == 2 && AnnoBisestile(anno) ? 29 : kGiorniMese[mese - 1];
}

namespace {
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

int SottraiGiorni(QString& data, int giorni)
{
    if (giorni <= 0)
        return 0;
    int g, m, a;
    DecodificaData(data, g, m, a);
    for (int i = 0; i < giorni; ++i)
        indietroDiUno(g, m, a);
    data = CodificaData(g, m, a);
    return giorni;
}

int GetNumeroGiorno(const QString& data)
{
    if (data.isEmpty())
        return 0;
    int g, m, a;
    DecodificaData(data, g, m, a);
    if (m < 1 || m > 12)
        return 0;
    long long giorni = giorniAllAnno(a) - giorniAllAnno(1901);
    for (int i = 0; i < m - 1; ++i)
        giorni += kGiorniMese[i];
    if (m > 2 && AnnoBisestile(a))
        ++giorni;
    return int(giorni + g);
}

bool DataMaggiore(const QString& data1, const QString& data2)
{
    if (data1.isEmpty() || data2.isEmpty())
        return false;
    int g1, m1, a1, g2, m2, a2;
    DecodificaData(data1, g1, m1, a1);
    DecodificaData(data2, g2, m2, a2);
    if (a1 != a2)
        return a1 > a2;
    if (m1 != m2)
        return m1 > m2;
    return g1 > g2;
}
