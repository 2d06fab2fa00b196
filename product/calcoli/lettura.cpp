#include "product/calcoli/lettura.h"

#include "database/dataapi.h"
#include "database/dbvalue.h"
#include "database/resinfo.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace qrv::calcoli {

namespace {

// Runs "select <lista> from <tabella>" on the taxpayer's rows and hands each
// row, up to `massimo`, to `riga`; false when the statement fails. The
// taxpayer's code (and any further value) goes as a parameter: the text is
// the same for every taxpayer, so the engine prepares it once for a run
// over many returns.
bool PerOgniRiga(const QString& tabella, const QString& cf, const QString& lista, qsizetype massimo,
                 const std::function<void(const qrv::Row&)>& riga, const QString& altra = QString(),
                 const QVariantList& altriValori = {})
{
    QVariantList valori{cf};
    valori += altriValori;
    qrv::ResultSet rs;
    if (!EseguiSelectParametri(QStringLiteral("select ") + lista + QStringLiteral(" from ") + tabella +
                                   QStringLiteral(" where key1 = ?") + altra,
                               valori, rs, false))
        return false;
    const qsizetype n = std::min<qsizetype>(massimo, qsizetype(rs.rows.size()));
    for (qsizetype i = 0; i < n; ++i)
        riga(rs.rows[size_t(i)]);
    return true;
}

} // namespace

QString TestoValoreLetto(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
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
    : cf_(codFiscEsteso), nomeTabella_(std::move(nomeTabella))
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
    valori = QList<TImporto>(colonne.size());
    const QString tabella = Tabella(idRes);
    if (tabella.isEmpty())
        return true;
    QStringList parti;
    for (const QString& c : colonne)
        parti << QStringLiteral("sum(%1)").arg(c);
    const bool altri = escluso > 0;
    return PerOgniRiga(
        tabella, cf_, parti.join(QLatin1Char(',')), 1,
        [&](const qrv::Row& r) {
            for (qsizetype i = 0; i < colonne.size() && i < qsizetype(r.size()); ++i)
                valori[i] = TImporto::Da(TestoValoreLetto(r[size_t(i)]));
        },
        altri ? QStringLiteral(" and key2 <> ?") : QString(), altri ? QVariantList{escluso} : QVariantList{});
}

bool TLettoreQuadri::Riga(int idRes, const QStringList& colonne, QStringList& valori, bool* trovata) const
{
    valori = QStringList();
    for (int i = 0; i < colonne.size(); ++i)
        valori << QString();
    if (trovata)
        *trovata = false;
    const QString tabella = Tabella(idRes);
    if (tabella.isEmpty())
        return true;
    return PerOgniRiga(tabella, cf_, colonne.join(QLatin1Char(',')), 1, [&](const qrv::Row& r) {
        for (qsizetype i = 0; i < colonne.size() && i < qsizetype(r.size()); ++i)
            valori[i] = TestoValoreLetto(r[size_t(i)]);
        if (trovata)
            *trovata = true;
    });
}

bool TLettoreQuadri::Righe(int idRes, const QStringList& colonne, QList<QStringList>& righe) const
{
    righe.clear();
    const QString tabella = Tabella(idRes);
    if (tabella.isEmpty())
        return true;
    return PerOgniRiga(tabella, cf_, colonne.join(QLatin1Char(',')), std::numeric_limits<qsizetype>::max(),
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
    return PerOgniRiga(tabella, cf_, QStringLiteral("count(*)"), 1,
                       [&](const qrv::Row& r) { si = !r.empty() && r[0].toLongLong() > 0; }) &&
           si;
}

} // namespace qrv::calcoli
