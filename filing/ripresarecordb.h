#pragma once
// What the start-up import brings back beyond the field maps: the frontispiece
// from record B, and the land and building rows from the lines of RA and RB
// (with RB's rental contracts). Each is the inverse of its writer: record B
// read through the writer's own table of positions, RA and RB through the
// columns their lines are written from.
//
// Not filed, hence not brought back: the values record B takes from the
// central registry (a known taxpayer's card stays as it is), the print-only
// names, the property rows not subject to income tax, every IMU column, the
// identifiers that link a continuation row to its main row, the contracts'
// registration number, the totals of RA and RB (worked out again). An amount
// the lines file in whole units comes back in whole units; RA's column 9, the
// dominical share and the rent's together, comes back as the dominical share.

#include "filing/ripresatracciato.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The fields of record B the frontispiece fills, read back as its columns hold
// them: a box filed "1" reads "X", a code without the zeros it was padded
// with, a date as dd/mm/yyyy; a field made only of "0" (or blank) reads as
// empty. Errori receives a line for a field the writer could not have written.
QVector<TCampoFrontespizio> LeggiFrontespizioRecordB(const char* Record, QStringList& Errori);

// One row to write: its key2 (an existing row's, or the next free one) and
// its columns.
struct TRigaRipresa {
    int Key2 = 0;
    bool Nuova = true;
    QStringList Nomi;
    QVariantList Valori;
};

// What a return writes beyond its mapped sections, worked out before any
// write.
struct TRecordBRipreso {
    QString Frontespizio;  // the frontispiece's table
    QStringList Nomi;      // its columns and values filed (the empty ones and the declarant's own left out)
    QVariantList Valori;
    QString Terreni, Fabbricati;  // the land and building tables
    QVector<TRigaRipresa> RigheTerreni, RigheFabbricati;
};

// Works out the frontispiece's values and the property rows of a return;
// Errori receives why it cannot be written whole. A taxpayer's property rows
// that RA or RB filed are updated in their filing order, the file's further
// lines appended.
TRecordBRipreso PreparaRecordB(const TDichiarazioneRipresa& Dichiarazione, QStringList& Errori);

// Writes them inside the return's transaction, once the declarant's row is
// there; throws on a failed write. The declarant's own fields (the period,
// the signatory's tax code, the legal form) are not among them: a new
// declarant's row and registry card receive them when they are made, a known
// one keeps its own.
void ScriviRecordB(const TDichiarazioneRipresa& Dichiarazione, const TRecordBRipreso& Dati);

// The states of the sections written, after the transaction.
void AggiornaStatiRecordB(const QString& CodiceFiscale, const TRecordBRipreso& Dati);
