#pragma once
// The Agency's receipts from the sending suite's archive folder. The suite
// would download them into its archive first; that download is not
// available here, and the command says so before reading what the folder
// already holds (the folder is the installation's setting of the suite's
// receipts, asked for when missing). Of the folder and its sub-folders only
// the accepted receipts of this product's supply sent in the returns' year
// are read: the archive keeps the office's other supplies and years beside
// them, which are passed over in silence. Each is imported as the receipt
// import does (the register row of the file, the protocols by the real tax
// code and the file, each receipt once by its whole path); the receipts of
// the F24 payments, which the suite keeps there too, are not read, as this
// installation has no F24 archive to write their protocols into.

#include "product/telematico/ricevute.h"

#include <QString>

// Whether the receipt file is one the suite's command imports; a file that
// cannot be read is let through, so that the import names it with its reason.
bool RicevutaSuiteDaImportare(const QString& FileName);
// The import of the folder's receipts that RicevutaSuiteDaImportare accepts.
TEsitoRicevute ImportaRicevuteSuite(const QString& Cartella);
// The command of the common menu.
void PrelevaRicevuteDaSuite();
