#pragma once
// The check of an existing database file before the start uses it. A file
// that is empty, cut short or not a database is never taken for a new
// installation nor replaced: the user is told which file is damaged and which
// is the most recent backup that reads back whole, and chooses between
// restoring it (the damaged file is kept aside) and stopping.

#include <QString>

class TUniDB;

// True when the start may go on with the database `NomeDatabase` of `DB`
// (sound, not there yet, or restored from a backup); false when it stops.
// `Approfondito` adds the engine's check of every page (after a run that
// ended badly). Only single-file databases have a file to check.
bool VerificaFileDatabase(TUniDB& DB, const QString& NomeDatabase, bool Approfondito);

// The newest backup of `NomeDatabase` in `Cartella` that reads back whole,
// or empty.
QString UltimoBackupVerificato(const QString& Cartella, const QString& NomeDatabase);

// A mark that a run is under way, kept in `Cartella` under this user's name:
// a mark found at start means the last run ended badly (killed, crashed).
// SegnaAvvio returns whether a mark was there and sets a new one.
bool SegnaAvvio(const QString& Cartella);
void TogliSegnoAvvio();
