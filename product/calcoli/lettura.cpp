#include "product/calcoli/lettura.h"

#include "database/dataapi.h"
#include "database/resinfo.h"

namespace qrv::calcoli {

namespace {

QString condizioneChiave(const QString& cf)
{
    return QStringLiteral(" where key1 = %1").arg(Virgolette(cf));
}

// A column's value as the text of its exact decimal or of its characters.
QString testoCampo(TField* f)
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

} // namespace

TLettoreQuadri::TLettoreQuadri(const QString& codFiscEsteso, std::function<QString(int)> nomeTabella)
    : cf_(codFiscEsteso), nomeTabella_(std::move(nomeTabella))
{
}

QString TLettoreQuadri::Tabella(int idRes) const
{
    return nomeTabella_ ? nomeTabella_(idRes) : GetNomeTabellaRes(idRes, 0);
}

bool TLettoreQuadri::Somme(int idRes, const QStringList& colonne, QList<TImporto>& valori) const
{
    valori = QList<TImporto>(colonne.size());
    const QString tabella = Tabella(idRes);
    if (tabella.isEmpty())
        return true;
    QStringList parti;
    for (const QString& c : colonne)
        parti << QStringLiteral("sum(%1)").arg(c);
    TUniQuery* q = EseguiQuery(QStringLiteral("select ") + parti.join(QLatin1Char(',')) + QStringLiteral(" from ") +
                                   tabella + condizioneChiave(cf_),
                               false, QString(), false);
    if (!q)
        return false;
    if (!q->IsEmpty()) {
        q->First();
        for (int i = 0; i < colonne.size() && i < q->FieldCount(); ++i)
            valori[i] = TImporto::Da(testoCampo(q->Field(i)));
    }
    ChiudiQuery(q);
    return true;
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
    TUniQuery* q = EseguiQuery(QStringLiteral("select ") + colonne.join(QLatin1Char(',')) + QStringLiteral(" from ") +
                                   tabella + condizioneChiave(cf_),
                               false, QString(), false);
    if (!q)
        return false;
    if (!q->IsEmpty()) {
        q->First();
        for (int i = 0; i < colonne.size() && i < q->FieldCount(); ++i)
            valori[i] = testoCampo(q->Field(i));
        if (trovata)
            *trovata = true;
    }
    ChiudiQuery(q);
    return true;
}

bool TLettoreQuadri::Righe(int idRes, const QStringList& colonne, QList<QStringList>& righe) const
{
    righe.clear();
    const QString tabella = Tabella(idRes);
    if (tabella.isEmpty())
        return true;
    TUniQuery* q = EseguiQuery(QStringLiteral("select ") + colonne.join(QLatin1Char(',')) + QStringLiteral(" from ") +
                                   tabella + condizioneChiave(cf_),
                               false, QString(), false);
    if (!q)
        return false;
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList riga;
        for (int i = 0; i < colonne.size() && i < q->FieldCount(); ++i)
            riga << testoCampo(q->Field(i));
        righe << riga;
    }
    ChiudiQuery(q);
    return true;
}

bool TLettoreQuadri::EsistonoRighe(int idRes) const
{
    const QString tabella = Tabella(idRes);
    if (tabella.isEmpty())
        return false;
    TUniQuery* q = EseguiQuery(QStringLiteral("select count(*) from ") + tabella + condizioneChiave(cf_), false,
                               QString(), false);
    if (!q)
        return false;
    bool si = false;
    if (!q->IsEmpty()) {
        q->First();
        si = q->Field(0)->AsInteger() > 0;
    }
    ChiudiQuery(q);
    return si;
}

} // namespace qrv::calcoli
