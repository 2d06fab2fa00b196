#pragma once
// The SQL dump of one table: a text file that drops the table, creates it
// again (with its indexes) and inserts every row with its column names. It is
// run back on a database of the same engine, in one transaction: a dump that
// fails half-way leaves the table as it was.

#include <QString>

bool DumpBackupTabella(const QString& NomeTabella, const QString& NomeFileDump);
bool DumpRestoreTabella(const QString& NomeTabella, const QString& NomeFileDump);
