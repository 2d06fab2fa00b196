#include "product/calcoli/lettura.h"

#include "database/dataapi.h"
#include "database/resinfo.h"

#include <functional>
#include <limits>

namespace qrv::calcoli {

namespace {

QString condizioneChiave(const QString& cf)
{
    return QStringLiteral(" where key1 = %1").arg(Virgolette(cf));
}

// Runs "select <lista> from <tabella>" on the taxpayer's rows and hands each
// row, up to `massimo`, to `riga`; false when the statement fails.
bool PerOgniRiga(const QString& tabella, const QString& cf, const QString& lista, int massimo,
                 const std::function<void(TUniQuery*)>& riga, const QString& altra = QString())
{
    TUniQuery* q = EseguiQuery(QStringLiteral("select ") + lista + QStringLiteral(" from ") + tabella +
                                   condizioneChiave(cf) + altra,
                               false, QString(), false);
    if (!q)
        return false;
    int n = 0;
    for (q->First(); !q->Eof() && n < massimo; q->Next(), ++n)
        riga(q);
    ChiudiQuery(q);
    return true;
}

} // namespace

QString TestoCampo(TField* f)
{
    if (!f || f->IsNull())
        return QString();
    const QVariant v = f->Value();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return TImporto::DaDouble(v.toDouble()).Testo();
    default:
        return f->AsString();
    }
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
    const QString altra = escluso > 0 ? QStringLiteral(" and key2 <> %1").arg(escluso) : QString();
    return PerOgniRiga(
        tabella, cf_, parti.join(QLatin1Char(',')), 1,
        [&](TUniQuery* q) {
            for (int i = 0; i < colonne.size() && i < q->FieldCount(); ++i)
                valori[i] = TImporto::Da(TestoCampo(q->Field(i)));
        },
        altra);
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
    return PerOgniRiga(tabella, cf_, colonne.join(QLatin1Char(',')), 1, [&](TUniQuery* q) {
        for (int i = 0; i < colonne.size() && i < q->FieldCount(); ++i)
            valori[i] = TestoCampo(q->Field(i));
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
    return PerOgniRiga(tabella, cf_, colonne.join(QLatin1Char(',')), std::numeric_limits<int>::max(),
                       [&](TUniQuery* q) {
                           QStringList riga;
                           for (int i = 0; i < colonne.size() && i < q->FieldCount(); ++i)
                               riga << TestoCampo(q->Field(i));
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
                       [&](TUniQuery* q) { si = q->Field(0)->AsInteger() > 0; }) &&
           si;
}

} // namespace qrv::calcoli
