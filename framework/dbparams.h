#pragma once
// How this workstation reaches its database. Filled at start from the disk
// settings (section "Database") and written back when the user confirms new
// access parameters.

#include <QString>

// The engine behind the database object.
enum TDBEngine {
    deSQLite = 0,      // embedded: one file per database in CartellaDati
    dePostgreSQL = 1,  // an office server
};

struct TDBParams {
    TDBEngine Engine = deSQLite;
    QString CartellaDati;  // SQLite: the data folder, with a trailing '/'
    QString Istanza;       // the program's own server instance ("MIRTANO"); never stored
    QString Server;        // PostgreSQL: host name or address
    int Porta = 0;         // PostgreSQL: port (0: the engine's default)
    QString Database;      // database name ("Fiscali"; on a server it may be another)
    bool LoginModificato = false;  // the user changed the access parameters; false: the system user's access
    QString Authentication;        // "auServer" (user and password) or "auWindows" (the system user)
    QString Username;
    QString Password;      // in clear text in memory only
    bool SalvaPassword = false;    // the password is kept on disk, enciphered
};

// The database every installation uses unless its server settings say otherwise.
inline const QString kDatabasePredefinito = QStringLiteral("Fiscali");
inline const QString kIstanzaPredefinita = QStringLiteral("MIRTANO");

// Section "Database" of the disk settings file (PrgConf.Impostazioni.NomeFileSuDisco).
// Reading fills the defaults of whatever is missing; True when the file could
// be read (a missing file is not a failure).
bool CaricaParametriDatabase(TDBParams& Params);
bool CaricaParametriDatabase(TDBParams& Params, const QString& NomeFile);
// Section "Database" as CaricaParametriDatabase reads it, but as the file is
// now, without the work semaphore and without a word on failure: false when
// the file cannot be read (a missing one gives the defaults). Only for what
// may be prepared before the parameters are read.
bool LeggiParametriDatabase(TDBParams& Params, const QString& NomeFile);
// Rewrites section "Database"; True when the file was saved.
bool SalvaParametriDatabase(const TDBParams& Params);
bool SalvaParametriDatabase(const TDBParams& Params, const QString& NomeFile);

// The stored form of a password: enciphered with the program's string cipher,
// then written as upper-case hexadecimal, two digits a byte.
QString CriptaPasswordDatabase(const QString& Password);
// The reverse; a text that is not valid hexadecimal gives an empty password.
QString DecriptaPasswordDatabase(const QString& Stored);
