#pragma once
// What differs between the engines' SQL, one record per engine: each
// connection class fills its own, and the rest of the data layer asks it
// instead of comparing engines.

#include <QString>

#include "database/sqltranslate.h"

namespace qrv {

struct TDialetto {
    QString RowId;        // the column that names a row, for editing ("rowid", "ctid")
    QString CastRowId;    // what a row id given as a parameter is cast with
    bool SegnapostoNumerati = false;  // "$1", "$2"... instead of "?"
    bool NomiMinuscoli = false;       // identifiers are folded to lower case

    // The placeholder of the n-th parameter (1-based).
    QString Segnaposto(int n) const
    {
        return SegnapostoNumerati ? QStringLiteral("$") + QString::number(n) : QStringLiteral("?");
    }
    // A table or column name, quoted.
    QString Quota(const QString& nome) const
    {
        QString n = NomiMinuscoli ? nome.toLower() : nome;
        n.replace('"', QLatin1String("\"\""));
        return '"' + n + '"';
    }
};

// The record of an engine (the one place that tells the engines apart).
const TDialetto& Dialetto(DbEngine engine);

} // namespace qrv
