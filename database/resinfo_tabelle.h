#pragma once
// What the parts of the descriptions' unit share about the database's file
// tables as the definitions' source (resinfo_tabelle.cpp).

#include <QStringList>

class TFonteDefinizioni;

// The file tables as a source of definitions.
TFonteDefinizioni& FonteFileTabelle();
// Reads every file of the tables Testi and the names of the files of the
// tables Nomi at once, and answers from them until DimenticaFileTabelle: a
// list's load asks for each description's text and whether each layout is
// there, one statement each otherwise. A table that cannot be read is asked
// file by file.
void LeggiFileTabelle(const QStringList& Testi, const QStringList& Nomi);
void DimenticaFileTabelle();
