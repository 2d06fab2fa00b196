#pragma once
// The export of chosen taxpayers to a folder of XML table files, one file per
// table that holds rows of theirs, named "2025" + the product's code + "@" +
// the table + ".xml", and at the end the central registry's rows and its
// other data of the taxpayers and of every other person whose tax code their
// rows name. The import of returns reads such a folder back.
//
// Each table is read once for all the chosen codes (one statement with every
// code in one list), never once per taxpayer.

#include <QString>
#include <QStringList>
#include <functional>

#include "database/dbtypes.h"

// "2025" + the product's code + "@": the beginning of every export file's name.
QString PrefissoFileDichiarazioni();
// The folder's file of a table (the folder ends with its separator).
QString NomeFileDichiarazioni(const QString& Cartella, const QString& NomeTabella);

// Whether a table takes part in an export: neither of the two registry
// tables nor a definition-file table, and not of an earlier year (a name
// without "2025" names none of the years 2024 down to 2002).
bool IsTabellaDaEsportare(const QString& NomeTabella, const QString& NomeTabellaAU, const QString& NomeTabellaAUAltro);
// Whether the columns have a text key1.
bool EsisteCampoKey1(const TListaCampiDef& Campi);
// key1 in ("c1","c2",...) over the codes, without repeats: the condition on
// the rows of the codes.
QString CondizioneCodici(const QStringList& Codici);
// Deletes the export files of an earlier export from the folder.
void EliminaFileEsportazione(const QString& Cartella);

struct TAvanzamentoEsportazione {
    // Called before each table with its name, its position (from 1) and the
    // number of tables; may be empty.
    std::function<void(const QString& Tabella, int Posizione, int Totale)> Tabella;
    // Asked before each table: true stops the export there (the registries
    // are then not written).
    std::function<bool()> Interrompi;
};

struct TEsitoEsportazione {
    bool Riuscita = false;   // every table read and written
    bool Interrotta = false; // stopped by Interrompi
    QStringList File;        // the files written, in order
    int Righe = 0;           // the rows written
};

// Exports the codes' rows into the folder (which must exist), after
// deleting the files of an earlier export. A table that cannot be read or
// written ends the export (its error reported); the files written so far stay.
TEsitoEsportazione EsportaDichiaranti(const QStringList& Codici, const QString& Cartella,
                                      const TAvanzamentoEsportazione& Avanzamento = {});
