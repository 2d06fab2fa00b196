#pragma once
// The database start-up: the test connection, the creation of the process's
// database object from the workstation's parameters, the check of the engine
// versions, the SQL monitor, and the start-up steps the database layer fills
// (connection, lock manager, the database's existence and creation, the
// switch to it).

#include <QString>

#include "framework/dbparams.h"

class TUniDB;
struct TServerParams;

// The server parameters of the database object for the workstation's parameters.
TServerParams ParametriServer(const TDBParams& Params);

// True when a temporary connection with these parameters succeeds.
bool VerificaConnessioneSQLServer(const TDBParams& Params);
// A new database object connected to the server (no database chosen yet); none on failure.
TUniDB* CreaConnessioneSQLServer(const TDBParams& Params);
void FreeConnessioneSQLServer(TUniDB*& DB);
// Checks the engine's client library and server versions, with messages.
bool VerificaVersioneSQLServer();
// The same rules on given version texts (for the checks and their tests).
bool VerificaVersioni(bool PostgreSQL, const QString& VersioneClient, const QString& VersioneServer,
                      const QString& DescrizioneServer);

// The SQL monitor: while on, every statement sent to the engines is written
// to the log category "qrv.sql", where the monitoring tool reads it.
class TDBMonitor {
public:
    TDBMonitor();
    ~TDBMonitor();
    bool Abilita() const { return attivo_; }
    void SetAbilita(bool Value);

private:
    bool attivo_ = false;
};

bool InitDBMonitor();
void FreeDBMonitor();
void SetDBMonitor(bool Abilita);
TDBMonitor* GetDBMonitor();

// Fills the framework's service slots of the database layer (called once at
// start, before the framework runs).
void InstallaServiziDatabase();
