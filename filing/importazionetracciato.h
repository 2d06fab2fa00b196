#pragma once
// The start-up import of returns that another program leaves in the exchange
// folder as files in the filing layout (one file per taxpayer, named
// "<anything>_<tax code>.<product code>"). A taxpayer not yet known gets its
// declarant row and registry card from record B; every section the writer
// writes through a field map is filled from the records C through that map,
// so that a file the program wrote comes back into the same columns. Record B
// fills the frontispiece, and RA's and RB's lines the land and building rows
// (filing/ripresarecordb.h says what of them the file cannot carry). The
// sections the writer assembles by code of its own come back through
// filing/ripresamanuali, as the inverse of that code: RO, DI and AC
// unpacked from their modules, RS's totals, RV's names and activity codes,
// RZ's joined periods split; the registry's activity code filed before RF
// goes into the new registry card.
//
// Each return is written in one transaction: it comes in whole or not at
// all. A file is deleted only when every return in it came in; otherwise it
// stays, and the message names the returns left out and why.

#include "filing/ripresatracciato.h"

#include <QString>
#include <QStringList>

struct TEsitoRipresa {
    QString Errore;          // why nothing of the file was read; empty when it was
    QStringList Importate;   // tax codes of the returns written
    QStringList Scartate;    // one line per return left out: name and reason
    bool Completa() const { return Errore.isEmpty() && Scartate.isEmpty() && !Importate.isEmpty(); }
    // The lines of the message about a file not imported whole.
    QStringList Righe(const QString& NomeFile) const;
};

// Imports the returns of the bytes of one file. No dialog: the outcome
// says what came in and what did not.
TEsitoRipresa RipresaDaDati(const QByteArray& Dati);

// Imports one file; the file itself is neither changed nor deleted.
TEsitoRipresa RipresaDaCorvalen(const QString& NomeFile);

// The files of the exchange folder with the product code as extension
// (without regard to case), in name order.
QStringList FileDaRiprendere(const QString& Cartella, const QString& Sigla);

// The start-up import of the exchange folder: every file imported, deleted
// when whole, else kept and told. Does nothing when the folder is not set
// or holds no file. True when every file came in whole.
bool ImportazioneTracciatiAvvio(const QString& Cartella, const QString& Sigla);
