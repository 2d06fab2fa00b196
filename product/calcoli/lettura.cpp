#include "product/calcoli/lettura.h"

#include "database/dataapi.h"
#include "database/dbvalue.h"
#include "database/resinfo.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

namespace qrv::calcoli {

namespace {

// What a read asks of a section's table.
enum class TLettura { Somme, SommeAltri, Riga, Conteggio };

// The text of a read is made once per table, columns and kind: a run over
// many returns asks the same reads of every taxpayer, and would otherwise
// build each text again (the engine's prepared statement is found by it).
struct TChiaveTesto {
    QString tabella;
    QStringList colonne;
    TLettura tipo;
    bool operator==(const TChiaveTesto&) const = default;
};

size_t qHash(const TChiaveTesto& k, size_t seed = 0)
{
    return qHashMulti(seed, k.tabella, k.colonne, int(k.tipo));
}

const QString& TestoLetturaCostruito(const QString& tabella, const QStringList& colonne, TLettura tipo)
{
    static QHash<TChiaveTesto, QString> testi;
    TChiaveTesto k{tabella, colonne, tipo};
    if (auto it = testi.constFind(k); it != testi.constEnd())
        return *it;
    QString lista;
    switch (tipo) {
    case TLettura::Somme:
    case TLettura::SommeAltri:
        for (const QString& c : colonne) {
            if (!lista.isEmpty())
                lista += QLatin1Char(',');
            lista += QStringLiteral("sum(") + c + QLatin1Char(')');
        }
        break;
    case TLettura::Riga:
        lista = colonne.join(QLatin1Char(','));
        break;
    case TLettura::Conteggio:
        lista = QStringLiteral("count(*)");
        break;
    }
    QString sql = QStringLiteral("select ") + lista + QStringLiteral(" from ") + tabella +
                  QStringLiteral(" where key1 = ?");
    if (tipo == TLettura::SommeAltri)
        sql += QStringLiteral(" and key2 <> ?");
    // The program asks a bounded set of reads; a bound all the same.
    if (testi.size() > 1024)
        testi.clear();
    return *testi.insert(std::move(k), sql);
}

// The carry-ins pass the same lists of columns (kept by the caller) read
// after read: a text found for a list is kept beside a shared copy of it, so
// that while the entry holds it its data cannot be freed or changed in
// place, and the same data is the same list. Hashing and comparing every
// column's name of every read is then left to the first time and to lists
// made anew at each call; the table's short name is compared as it is.
const QString& TestoLettura(const QString& tabella, const QStringList& colonne, TLettura tipo)
{
    struct TVoce {
        QString tabella;
        QStringList colonne;
        TLettura tipo = TLettura::Somme;
        QString testo;
    };
    // Sets of four entries, the address mixed so that the lists a run uses
    // spread over the sets whatever the addresses the allocator gave them.
    constexpr size_t insiemi = 64, vie = 4;
    static TVoce voci[insiemi * vie];
    static unsigned turno = 0;
    const std::uint64_t chiave = std::uint64_t(reinterpret_cast<quintptr>(colonne.constData())) ^
                                 (std::uint64_t(tabella.size()) << 3) ^ std::uint64_t(tipo);
    TVoce* insieme = voci + ((chiave * 0x9E3779B97F4A7C15ull) >> 58) * vie;
    for (size_t i = 0; i < vie; ++i) {
        const TVoce& v = insieme[i];
        if (!v.testo.isNull() && v.tipo == tipo && v.colonne.size() == colonne.size() &&
            (colonne.isEmpty() || v.colonne.constData() == colonne.constData()) && v.tabella == tabella)
            return v.testo;
    }
    const QString& testo = TestoLetturaCostruito(tabella, colonne, tipo);
    TVoce& v = insieme[turno++ % vie];
    v = TVoce{tabella, colonne, tipo, testo};
    return v.testo;
}

// Runs the read `sql` on the taxpayer's rows and hands each row, up to
// `massimo`, to `riga` as it is read; false when the statement fails. The
// taxpayer's code (and any further value) goes as a parameter, `valori`:
// the text is the same for every taxpayer, so the engine prepares it once
// for a run over many returns.
template <class Riga>
bool PerOgniRiga(const QString& sql, const std::vector<QVariant>& valori, qsizetype massimo, const Riga& riga)
{
    if (massimo <= 0)
        return EseguiSelectRighe(sql, valori, [](size_t, const qrv::Row&) { return false; }, false);
    return EseguiSelectRighe(
        sql, valori,
        [&](size_t i, const qrv::Row& r) {
            riga(r);
            return qsizetype(i) + 1 < massimo;
        },
        false);
}

// A value read as an amount, as TImporto::Da(TestoValoreLetto(v)) gives it,
// without its text where the engine gave a number.
TImporto ImportoValoreLetto(const QVariant& v)
{
    if (valoreAssente(v))
        return TImporto();
    switch (tipoValore(v)) {
    case QMetaType::Double:
    case QMetaType::Float:
        return TImporto::DaDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong: {
        // whole units within the range the millionths hold exactly
        const qlonglong n = v.toLongLong();
        constexpr qlonglong limite = std::numeric_limits<std::int64_t>::max() / TImporto::Scala;
        if (n > -limite && n < limite)
            return TImporto::DaMilionesimi(std::int64_t(n) * TImporto::Scala);
        break;
    }
    default:
        break;
    }
    return TImporto::Da(TestoValoreLetto(v));
}

// `n` empty values in `valori`, its storage kept: a carry-in reads into the
// same list read after read.
template <class T>
void Vuoti(QList<T>& valori, qsizetype n)
{
    valori.resize(n);
    std::fill(valori.begin(), valori.end(), T());
}

} // namespace

QString TestoValoreLetto(const QVariant& v)
{
    if (valoreAssente(v))
        return QString();
    switch (tipoValore(v)) {
    case QMetaType::Double:
    case QMetaType::Float:
        return TImporto::DaDouble(v.toDouble()).Testo();
    default:
        return testoValore(v);
    }
}

QString TestoCampo(TField* f)
{
    return f ? TestoValoreLetto(f->Value()) : QString();
}

TLettoreQuadri::TLettoreQuadri(const QString& codFiscEsteso, std::function<QString(int)> nomeTabella)
    : cf_(codFiscEsteso), chiave_{QVariant(codFiscEsteso)}, nomeTabella_(std::move(nomeTabella))
{
}

QString TabellaAnnoPrecedente(int idRes)
{
    return GetNomeTabellaRes(idRes, 0, QStringLiteral("qrv-2024.INF"));
}

QString TLettoreQuadri::Tabella(int idRes) const
{
    return nomeTabella_ ? nomeTabella_(idRes) : GetNomeTabellaRes(idRes, 0);
}

bool TLettoreQuadri::Somme(int idRes, const QStringList& colonne, QList<TImporto>& valori) const
{
    return SommeAltriModuli(idRes, colonne, 0, valori);
}

bool TLettoreQuadri::SommeAltriModuli(int idRes, const QStringList& colonne, int escluso, QList<TImporto>& valori) const
{
    Vuoti(valori, colonne.size());
    const QString tabella = Tabella(idRes);
    if (tabella.isEmpty())
        return true;
    const bool altri = escluso > 0;
    const std::vector<QVariant> altriModuli = altri ? std::vector<QVariant>{cf_, escluso} : std::vector<QVariant>();
    return PerOgniRiga(TestoLettura(tabella, colonne, altri ? TLettura::SommeAltri : TLettura::Somme),
                       altri ? altriModuli : chiave_, 1, [&](const qrv::Row& r) {
                           for (qsizetype i = 0; i < colonne.size() && i < qsizetype(r.size()); ++i)
                               valori[i] = ImportoValoreLetto(r[size_t(i)]);
                       });
}

bool TLettoreQuadri::Riga(int idRes, const QStringList& colonne, QStringList& valori, bool* trovata) const
{
    Vuoti(valori, colonne.size());
    if (trovata)
        *trovata = false;
    const QString tabella = Tabella(idRes);
    if (tabella.isEmpty())
        return true;
    return PerOgniRiga(TestoLettura(tabella, colonne, TLettura::Riga), chiave_, 1, [&](const qrv::Row& r) {
        for (qsizetype i = 0; i < colonne.size() && i < qsizetype(r.size()); ++i)
            valori[i] = TestoValoreLetto(r[size_t(i)]);
        if (trovata)
            *trovata = true;
    });
}

bool TLettoreQuadri::RigaImporti(int idRes, const QStringList& colonne, QList<TImporto>& valori) const
{
    Vuoti(valori, colonne.size());
    const QString tabella = Tabella(idRes);
    if (tabella.isEmpty())
        return true;
    return PerOgniRiga(TestoLettura(tabella, colonne, TLettura::Riga), chiave_, 1, [&](const qrv::Row& r) {
        for (qsizetype i = 0; i < colonne.size() && i < qsizetype(r.size()); ++i)
            valori[i] = ImportoValoreLetto(r[size_t(i)]);
    });
}

bool TLettoreQuadri::Righe(int idRes, const QStringList& colonne, QList<QStringList>& righe) const
{
    righe.clear();
    const QString tabella = Tabella(idRes);
    if (tabella.isEmpty())
        return true;
    return PerOgniRiga(TestoLettura(tabella, colonne, TLettura::Riga), chiave_, std::numeric_limits<qsizetype>::max(),
                       [&](const qrv::Row& r) {
                           QStringList riga;
                           for (qsizetype i = 0; i < colonne.size() && i < qsizetype(r.size()); ++i)
                               riga << TestoValoreLetto(r[size_t(i)]);
                           righe << riga;
                       });
}

bool TLettoreQuadri::EsistonoRighe(int idRes) const
{
    const QString tabella = Tabella(idRes);
    if (tabella.isEmpty())
        return false;
    bool si = false;
    return PerOgniRiga(TestoLettura(tabella, {}, TLettura::Conteggio), chiave_, 1,
                       [&](const qrv::Row& r) { si = !r.empty() && r[0].toLongLong() > 0; }) &&
           si;
}

} // namespace qrv::calcoli
