#pragma once
// dBASE III and IV tables with their memo files (".dbt", and the FoxPro
// ".fpt"), read whole. The central registry of older installations lives in
// such a file; the program reads it once to fill an empty registry.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

#include "database/dbtypes.h"

namespace qrv {

// One field descriptor as the file declares it.
struct TCampoDBF {
    QString Nome;      // as stored (dBASE names are upper case)
    char Tipo = 'C';   // C, N, F, D, L, M, ...
    int Lunghezza = 0;
    int Decimali = 0;
};

// The whole table: the descriptors and, per record not marked deleted, one
// value per field: C and M as text (trailing blanks removed), N and F as
// decimal text with '.' (exact, never a binary double), D as QDate, L as "T"
// or "F"; a blank or unreadable value is a null QVariant.
struct TFileDBF {
    std::vector<TCampoDBF> Campi;
    std::vector<std::vector<QVariant>> Righe;
    QString Errore;  // empty when the file was read
};

// Reads a dBASE file; a memo file beside it (same name, ".dbt" or ".fpt",
// any letter case) is read when the table declares one. Text is decoded with
// the code page named by the file's language driver (Windows-1252 unless it
// names a DOS code page). Never throws: a damaged file gives Errore.
TFileDBF LeggiFileDBF(const QString& NomeFile);

// Same, from the bytes of the table and of its memo file.
TFileDBF LeggiDatiDBF(const QByteArray& Tabella, const QByteArray& Memo);

// The name with its extension replaced by ".dbf".
QString NomeFileDBF(const QString& NomeFile);

} // namespace qrv

namespace qrv {
class TVirtualTable;
}

// The dBASE reader of the registry's first filling and of the maintenance
// console: the file's rows in an in-memory table with the program's column
// types (texts, dates, memos; logical fields as one-character texts; numbers
// below 7 digits as whole numbers or percentages, longer ones as amounts).
// Rows whose first column is empty are skipped. The caller closes the table
// (ChiudiTabella). Nothing when the file (its name with ".dbf") is missing.
qrv::TVirtualTable* ApriTabellaDBF(const QString& NomeFile);
qrv::TVirtualTable* QueryDBF(const QString& SQL);
// The column list of a dBASE file's fields; false for a field of another kind.
bool GetFieldDescListDBF(const qrv::TFileDBF& File, TListaCampiDef& ListaCampi);
