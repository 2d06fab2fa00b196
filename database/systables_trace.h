#pragma once
// The trace table (resource 495): one row per identifier with a short text,
// where the program records stamps (the files imported into a table, under
// "ImportaDati_" + table) and marks of work to redo. And the named locks
// ("Lock_" + kind of shared update) that serialise such updates between all
// the workstations of the database.

#include <QHash>
#include <QString>
#include <QStringList>

bool ScriviTraceLog(const QString& Identificativo, const QString& Descrizione);
void LeggiTraceLog(const QString& Identificativo, QString& Descrizione);
// The texts of several identifiers in one statement, by the identifier as
// given; an identifier without a row is not there.
QHash<QString, QString> LeggiTraceLog(const QStringList& Identificativi);
bool EsisteTraceLog(const QString& Identificativo);
bool CancellaTraceLog(const QString& Identificativo);

// A named lock (a table lock of the lock manager whose name begins "Lock_");
// with Attendi the lock's wait window lets the user wait or give up.
bool AcquisisciLock(const QString& Nome, const QString& Info, bool Attendi);
bool RilasciaLock(const QString& Nome);
