#pragma once
// Folders and definition indexes of earlier editions, kept by year: set once
// at event 10 and read by the sections that look into earlier editions'
// tables (through GetNomeTabellaRes with the index's name).

#include <QString>

// This edition's year and the year of the edition before it, whose tables the
// carry-ins of the sections read.
inline constexpr int AnnoEdizione = 2025;
inline constexpr int AnnoPrecedente = AnnoEdizione - 1;

// Fills the table from the base folder and the old programs' Info folder.
void ImpostaAnniPrecedenti(const QString& Base, const QString& Info);
// Empties it (the process ends, or a test starts over).
void AzzeraAnniPrecedenti();

// The definition index of an earlier edition; empty for a year without one
// (2008, before 2003, this edition and later) or before the table was set.
QString FileInfAnno(int Anno);
// The data folder of the editions 2005 to 2007; empty otherwise.
QString CartellaDatiAnno(int Anno);
// The index of last year's edition.
inline QString FileInfAnnoPrecedente() { return FileInfAnno(AnnoPrecedente); }
