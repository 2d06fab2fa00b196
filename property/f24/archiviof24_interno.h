#pragma once
// What the F24 archive's units share and its header does not say: the
// tables by id, statements that end the item when they fail, the archive's
// transaction, conditions that ignore letter case, and amounts as the
// archive's columns hold them.

#include <QDate>
#include <QHash>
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
// Asked at every write of a passage, a table's name is looked up once and
// kept while this process changes no structure and stays on the same
// database (a table made or dropped, or another database, asks again).
inline QString Tabella(int IdRes, const QString& Funzione)
{
    struct Nota {
        quint64 generazione = 0;
        const void* db = nullptr;
        QString database;
        QString nome;
    };
    static QHash<int, Nota> note;
    const quint64 generazione = qrv::DbConnection::schemaGeneration();
    const void* db = GetUniDB();
    const QString database = GetNomeDatabase();
    if (const auto it = note.constFind(IdRes);
        it != note.constEnd() && it->generazione == generazione && it->db == db && it->database == database)
        return it->nome;
    const QString t = GetNomeTabellaRes(IdRes, 0, QString::fromLatin1(InfF24));
    if (t.isEmpty()) {
        note.remove(IdRes);
        RaiseEccezione(QStringLiteral("NTable = \"\" in ") + Funzione, Funzione);
    }
    note.insert(IdRes, Nota{generazione, db, database, t});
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

// Statements with their values bound: the text carries "?" where a value
// goes and the values follow in order, so the text of a statement is the
// same whatever the values and the engine prepares it once for a whole
// passage. The helpers that take a Valori list write the "?" and append the
// value.
using TValoriF24 = QVariantList;

// A text value: an empty one is written as an empty text, never a null.
inline QString Testo(TValoriF24& Valori, const QString& Valore)
{
    Valori << (Valore.isNull() ? QString(QLatin1String("")) : Valore);
    return QStringLiteral("?");
}

inline QString Intero(TValoriF24& Valori, int Valore)
{
    Valori << Valore;
    return QStringLiteral("?");
}

// An amount, exact: its decimal text, never a double.
inline QString Numero(TValoriF24& Valori, TImporto Valore)
{
    Valori << Valore.Testo();
    return QStringLiteral("?");
}

// A write whose failure the data API has shown ends the item (as Esegui).
inline void Scrivi(const QString& Sql, const TValoriF24& Valori, const QStringList& Lock = {},
                   const QString& InfoLock = QString())
{
    if (!EseguiSQLParametri(Sql, Valori, Lock, InfoLock))
        throw qrv::EAbort();
}

// The rows of a select; a failure the data API has shown ends the item.
inline qrv::ResultSet Leggi(const QString& Sql, const TValoriF24& Valori)
{
    qrv::ResultSet r;
    if (!EseguiSelectParametri(Sql, Valori, r))
        throw qrv::EAbort();
    return r;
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

// The same with the value bound.
inline QString Uguale(const QString& Colonna, const QString& Valore, TValoriF24& Valori)
{
    const QString maiuscolo = Valore.toUpper();
    QString pari;
    if (!Valore.isEmpty())
        pari = Colonna + QStringLiteral(" = ") + Testo(Valori, maiuscolo) + QStringLiteral(" and ");
    const QString confronto = QStringLiteral("upper(isnull(") + Colonna + QStringLiteral(", \"\")) = ") +
                              Testo(Valori, maiuscolo);
    return Valore.isEmpty() ? confronto : QStringLiteral("(") + pari + confronto + QStringLiteral(")");
}

// The highest element number of a taxpayer's rows in a table (0 for none).
inline int MassimoKey2F24(const QString& Tabella, const QString& CodiceFiscale)
{
    TValoriF24 v;
    const QString dove = Uguale(QStringLiteral("key1"), CodiceFiscale, v);
    const qrv::ResultSet r = Leggi(QStringLiteral("select max(key2) from ") + Tabella + QStringLiteral(" where ") + dove, v);
    return r.rows.empty() ? 0 : r.rows.front()[0].toInt();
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

// The same for a value of a select's row.
inline TImporto ImportoValore(const QVariant& v)
{
    return TImporto::DaValore(v);
}

inline QString TestoValore(const QVariant& v)
{
    return !v.isValid() || v.isNull() ? QString() : testoValore(v).trimmed();
}

inline QDate DataValore(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QDate();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return leggiData(testoValore(v));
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
