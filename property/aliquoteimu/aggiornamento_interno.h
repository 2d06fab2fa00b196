#pragma once
// What the two halves of the rates update share: the checks
// (aggiornamento.cpp) and the reading and writing of the stored rows
// (aggiornamento_scrittura.cpp).

#include <QString>
#include <QStringList>

#include "property/aliquoteimu/righealiquote.h"

namespace aggiornamentoimu {

// The line that closes a municipality's part of the report.
inline const QString kAsterischi = QString(40, QLatin1Char('*'));

// A rate the service maintains: code below 11 (a rate without a code is none,
// as for the statement's comparison).
inline bool codiceDelServizio(const QString& CodiceAliquota)
{
    const QString codice = CodiceAliquota.trimmed();
    return !codice.isEmpty() && codice.toInt() < 11;
}
template <typename TRiga>
inline bool aliquotaDelServizio(const TRiga& Riga)
{
    return codiceDelServizio(TestoAliquota(Riga, "a_codaliq"));
}

// A failed replacement is said in the report below the lines of the change,
// so that the report does not claim a change the table does not hold.
inline void segnalaNonAggiornato(QStringList& Report, const QString& Etichetta)
{
    Report << QString() << QStringLiteral("Aggiornamento non riuscito: ") + Etichetta
           << QStringLiteral("I dati precedenti del comune sono stati mantenuti");
}

// The record type's letter in the table's tiporec (C, A, D, P).
inline QString lettera(int Tipo)
{
    static const char* const lettere[] = {"C", "A", "D", "P", ""};
    return QString::fromLatin1(lettere[Tipo]);
}

} // namespace aggiornamentoimu
