#pragma once
// The import of returns from block text files and of the registry side files
// that come with them (filing/blocchiascii.h reads them). Each return of a
// block file comes in whole or not at all, under its record lock (the lock
// a return open on a workstation holds): a return another workstation holds
// is never written over. The returns are written fifty at a time, in one
// transaction, each section's rows of the fifty read in one statement and
// written back in one delete and one load (database/scritturablocchi.h); a
// block that cannot be written is undone and its returns written one by
// one, so that a return that cannot be written is named with its reason
// while the others go in. Each block of a side file is one registry row, in
// a transaction of its own.
//
// Table and column names never come from the file: a block's section number
// gives its table through the definitions, and the block's lines are matched
// against that table's columns; a line naming no column is ignored. Values
// are upper-cased and trimmed; a number is read in the Italian form ("1.234,56"
// or "1234,56") and must fit its column exactly, a date is dd/mm/yyyy.
//
// Rows written carry in username "vrz-imp-ascii-" and the product code.

#include <QString>
#include <QStringList>
#include <functional>

// What an import did: the file's own refusal (nothing was written), the
// returns or registry rows written, and one line for each one refused.
struct TEsitoRipresaAscii {
    QString ErroreFile;
    int Importate = 0;
    QStringList Scartate;
    // Every return of the file went in.
    bool Completa() const { return ErroreFile.isEmpty() && Scartate.isEmpty(); }
    // The lines that tell the user what was not imported, under the file's name.
    QStringList Righe(const QString& NomeFile) const;
};

// Called with the share done, 0 to 100.
using TProgressoRipresaAscii = std::function<void(int Percento)>;

QString UtenteRipresaAscii();

// Tipo 1 reports progress through Progresso and waits for a return another
// workstation holds in the lock wait window (the user may give up); Tipo 2
// (the start-up import) does not wait for it, and writes the processed mark
// "[#]" over the file's first header once every return went in.
TEsitoRipresaAscii RipresaDaAscii(const QString& NomefileAscii, int Tipo, const TProgressoRipresaAscii& Progresso = {});

// A side file into the registry table of IdRes: 0 (".aun") or 500 (".au2").
// A block with no key1 changes nothing; one keyed "00000000000" only updates
// a row that has that key.
TEsitoRipresaAscii RipresaDaAsciiPerAU(const QString& FileName, int IdRes,
                                       const TProgressoRipresaAscii& Progresso = {});

// Writes the processed mark over the first three bytes of a file that begins
// with "[3]"; false when it cannot.
bool ModificaAscii(const QString& NomeAscii);
