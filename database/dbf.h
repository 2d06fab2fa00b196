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
// value per field: C as text without the blanks that pad the field, M as the
// memo's text exactly as written (trailing blanks kept), N and F as
// decimal text with '.' (exact, never a binary double), D as QDate, L as "T"
// or "F"; a blank or unreadable value is a null QVariant.
struct TFileDBF {
    std::vector<TCampoDBF> Campi;
    std::vector<std::vector<QVariant>> Righe;
    QString Errore;  // empty when the file was read
};

// Reads a dBASE file, found whatever the letter case of its name. A table
// with memo fields needs its memo file beside it (same name, ".dbt", or
// ".fpt" for FoxPro tables, any letter case): without it the table is refused
// naming the missing file. Text is decoded with the code page named by the
// file's language driver (Windows-1252 unless it names a DOS code page).
// Never throws: a damaged file gives Errore.
TFileDBF LeggiFileDBF(const QString& NomeFile);

// Same, from the bytes of the table and of its memo file. A memo pointer that
// is not a block number, or names a block (or a length) outside the memo
// file, refuses the whole table; a dBASE III memo ends at its two-byte end
// mark (a lone 0x1A is text).
TFileDBF LeggiDatiDBF(const QByteArray& Tabella, const QByteArray& Memo);

// Whether the table has memo fields.
bool HaCampiMemo(const TFileDBF& File);

// The name of an existing file: the name itself, else a file of the same
// folder whose name differs only in letter case; empty when there is none.
QString CercaFileDBF(const QString& NomeFile);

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
// (ChiudiTabella). Nothing when the file (its name with ".dbf", any letter
// case) is missing; a damaged file is reported and gives nothing.
qrv::TVirtualTable* ApriTabellaDBF(const QString& NomeFile);
qrv::TVirtualTable* QueryDBF(const QString& SQL);
// The column list of a dBASE file's fields; false for a field of another kind.
bool GetFieldDescListDBF(const qrv::TFileDBF& File, TListaCampiDef& ListaCampi);
