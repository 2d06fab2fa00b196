#pragma once
// Deleting a return or a taxpayer of the central registry.
//
// A return's deletion removes the rows of that return (key1 exactly its code)
// from the tables of the return's sections and from the declarants table, in
// one transaction under the code's key lock: a deletion that fails or is
// interrupted leaves the return whole. It never touches the central registry,
// the registry's other data or the archives the program keeps beside the
// returns (bank accounts of F24 payments...), even where their resource ids
// lie among the sections' ones (the registry's aliases 98 and 99, the bank
// accounts' 2): those are the office's data shared by every return.
//
// A registry taxpayer's deletion removes its registry row only: its returns,
// extended codes included, and its other data stay.

#include <QList>
#include <QString>
#include <QStringList>

enum TTipoEliminazione {
    // One return: its section rows and its declarant row.
    teDichiarazione,
    // A taxpayer of the central registry: its registry row.
    teAnagrafica,
};

// The resource ids of the return's sections: 1 to 99, neither among the
// program's built-in resources nor sharing a table with one of them.
QList<int> RisorseDichiarazione();
// Whether the resource is one of them (the F24 archive's debts, whose table is
// a built-in one, are not: the office's data, never part of a return).
bool IsRisorsaDichiarazione(int IdRes);

// The tables the deletion touches, without duplicates, only those that
// exist. teDichiarazione: the sections of the return (resource ids 1 to 99
// that are not among the program's built-in resources, and whose table is
// not one of theirs) and the declarants table; teAnagrafica: the registry.
QStringList TabelleContribuente(TTipoEliminazione Tipo);

// The condition on key1 that selects the rows of the code (exactly it: an
// extended code "code_2" is another return).
QString CondizioneContribuente(const QString& Codice);

// Deletes the return or the registry taxpayer; false (and nothing deleted)
// when the key lock cannot be had, a table refuses or the commit fails.
bool EliminaContribuente(const QString& Codice, TTipoEliminazione Tipo);
