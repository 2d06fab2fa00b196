#pragma once
// The rules every column of a resource description keeps: the loader checks
// them when it reads a description, and the build-time generator of the
// shipped descriptions (tools/defgen) refuses a manifest that breaks them.
// Header only, so that the generator uses them without the database layer.

#include <QChar>
#include <QString>

#include "framework/inputtypes.h"  // IsTipoInputAmmesso: the codes a description may carry

// A character a column name may hold: digits, '_' and lower-case letters.
inline bool IsCarattereNomeColonna(QChar c)
{
    return c.isDigit() || c == QLatin1Char('_') || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Names the database reads as SQL words, never a column's.
inline bool IsNomeColonnaRiservato(const QString& nome)
{
    for (const char* riservato : {"at", "is", "check"})
        if (nome.compare(QLatin1String(riservato), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The length a column of a fixed-length type letter (upper case) has; 0 for
// the letters whose length the description gives (A, M) and unknown ones.
inline int LenCampoDaLettera(QChar tipo)
{
    switch (tipo.unicode()) {
    case 'N': return 15;
    case 'S':
    case '$': return 6;
    case 'D': return 10;
    case 'E': return 20;
    default: return 0;
    }
}
