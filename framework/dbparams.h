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
    QString Server;        // PostgreSQL: host name or address
    int Porta = 0;         // PostgreSQL: port (0: the engine's default)
    QString Database;      // database name
    QString Username;
    QString Password;      // in clear text in memory only
};
