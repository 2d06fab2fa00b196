#pragma once
// What the F24 archive's units share and its header does not say: the
// tables by id, statements that end the item when they fail, the archive's
// transaction, conditions that ignore letter case, and amounts as the
// archive's columns hold them.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "database/dataapi.h"
#include "database/dbvalue.h"
#include "database/resinfo.h"
#include "framework/importo.h"
#include "framework/messages.h"
#include "platform/errors.h"
#include "property/f24/archiviof24.h"

namespace qrv::f24 {

using qrv::calcoli::TImporto;

// The archive's table of an id of its index; a missing one stops the routine
// Funzione with the archive's own words.
inline QString Tabella(int IdRes, const QString& Funzione)
{
    const QString t = GetNomeTabellaRes(IdRes, 0, QString::fromLatin1(InfF24));
    if (t.isEmpty())
        RaiseEccezione(QStringLiteral("NTable = \"\" in ") + Funzione, Funzione);
    return t;
}

// A statement whose failure the data API has shown: the item ends there,
// without a second report, and its transaction rolls back.
inline void Esegui(const QString& Sql, const QStringList& Lock = {}, const QString& InfoLock = QString())
{
    if (!EseguiSQL(Sql, Lock, InfoLock))
        throw qrv::EAbort();
}

inline TUniQuery* Interroga(const QString& Sql)
{
    TUniQuery* q = EseguiQuery(Sql);
    if (!q)
        throw qrv::EAbort();
    return q;
}

// One write of the archive that belongs together. It nests in the caller's
// transaction (the passage of a whole return runs in one) and never commits
// on its own there; ended without Conferma it rolls the whole back.
class TTransazioneF24 {
public:
    TTransazioneF24()
    {
        if (!InizioTransazione())
            throw qrv::EAbort();
    }
    ~TTransazioneF24() { FineTransazione(); }
    TTransazioneF24(const TTransazioneF24&) = delete;
    TTransazioneF24& operator=(const TTransazioneF24&) = delete;
    void Conferma() { ConsolidaTransazione(); }
};

// Column = value, ignoring letter case and taking a null for empty. Text
// columns compare without regard to case on every engine, so the plain
// equality in front finds the rows through the column's index (the archive's
// key columns have one) instead of reading the whole table at every
// statement; the expression after it keeps the comparison exactly as it
// was. An empty value matches nulls too, which the plain equality would not.
inline QString Uguale(const QString& Colonna, const QString& Valore)
{
    const QString valore = Virgolette(Valore.toUpper());
    const QString confronto = QStringLiteral("upper(isnull(") + Colonna + QStringLiteral(", \"\")) = ") + valore;
    if (Valore.isEmpty())
        return confronto;
    return QStringLiteral("(") + Colonna + QStringLiteral(" = ") + valore + QStringLiteral(" and ") + confronto
           + QStringLiteral(")");
}

inline QString Vuoto(const QString& Colonna)
{
    return QStringLiteral("isnull(") + Colonna + QStringLiteral(", \"\") = \"\"");
}

// An amount as a number of a statement: exact, '.' decimals.
inline QString Numero(TImporto v)
{
    return v.Testo();
}

// An amount as the messages write it: decimal comma, no thousands separator,
// no trailing zeros.
inline QString TestoImporto(TImporto v)
{
    return v.Testo().replace(QLatin1Char('.'), QLatin1Char(','));
}

// An amount column's value, exactly as the column holds it.
inline TImporto ImportoCampo(TField* f)
{
    return f ? TImporto::DaValore(f->Value()) : TImporto();
}

inline QString TestoCampo(TField* f)
{
    return !f || f->IsNull() ? QString() : f->AsString().trimmed();
}

inline QDate DataCampo(TField* f)
{
    if (!f || f->IsNull())
        return QDate();
    const QVariant v = f->Value();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return leggiData(f->AsString());
}

} // namespace qrv::f24
