#pragma once
// The database start-up: the test connection, the creation of the process's
// database object from the workstation's parameters, the check of the engine
// versions, the SQL monitor, and the start-up steps the database layer fills
// (connection, lock manager, the database's existence and creation, the
// switch to it).

#include <functional>
#include <memory>
#include <utility>

#include <QString>

#include "framework/dbparams.h"

namespace qrv {
struct TDialetto;
}

class TUniDB;
struct TServerParams;

// The server parameters of the database object for the workstation's parameters.
TServerParams ParametriServer(const TDBParams& Params);

// True when a temporary connection with these parameters succeeds.
bool VerificaConnessioneSQLServer(const TDBParams& Params);
// Asks in the background for the connections the start's first steps use: on
// a server, the database's with its catalogue (also the server's check) and
// the lock list's, or the check's when no database is named; on the embedded
// engine, the database's file when it exists. The steps take those made with
// their own parameters; the rest go at the start's end.
void PreparaSessioniAvvio(const TDBParams& Params);
// The server's advisory lock (its two keys) that a start holds, on the
// service database, while it prepares `database`; the same on every workstation.
std::pair<int, qint32> LockPreparazioneDatabase(const QString& database);
// The statement (without parameters, so that a session can run it as it
// opens) that tells whether a start holds that lock now.
QString SqlPreparazioneInCorso(const QString& database);
// A new database object connected to the server (no database chosen yet); none on failure.
TUniDB* CreaConnessioneSQLServer(const TDBParams& Params);
void FreeConnessioneSQLServer(TUniDB*& DB);
// Checks the engine's client library and server versions, with messages.
bool VerificaVersioneSQLServer();
// The same rules, the engine's (its dialect's requirements), on given
// version texts (for the checks and their tests).
bool VerificaVersioni(const qrv::TDialetto& Dialetto, const QString& VersioneClient, const QString& VersioneServer,
                      const QString& DescrizioneServer);

// The data-access layer's SQL monitor. While active, every statement sent by
// any connection of the process goes to the log category "qrv.sql", where the
// monitoring tool reads it, and to the statement event OnSQL. One component
// is active at a time: activating one takes the trace over from another.
class TSQLMonitor {
public:
    ~TSQLMonitor();
    bool Active() const { return active_; }
    void SetActive(bool Value);
    // Sender, the statement's text, a flag (0: a statement sent).
    std::function<void(TSQLMonitor* Sender, const QString& Text, int Flag)> OnSQL;

private:
    bool active_ = false;
};

// The program's switch of the SQL monitor: it owns the component, created
// inactive with its statement event handled by HandleOnDBEvent.
class TDBMonitor {
public:
    TDBMonitor();
    // A monitor around a given component (none: a monitor without it).
    explicit TDBMonitor(std::unique_ptr<TSQLMonitor> Component);
    ~TDBMonitor();
    TSQLMonitor* SQLMonitor() const { return FSQLMonitor.get(); }
    // The component is active; False when there is none.
    bool Abilita() const { return FSQLMonitor && FSQLMonitor->Active(); }
    // Activates or deactivates the component; nothing when there is none.
    void SetAbilita(bool Value);
    // The statements reach the monitoring tool through the log; the program
    // itself neither shows nor keeps them.
    void HandleOnDBEvent(TSQLMonitor* Sender, const QString& Text, int Flag);

private:
    std::unique_ptr<TSQLMonitor> FSQLMonitor;
};

bool InitDBMonitor();
void FreeDBMonitor();
void SetDBMonitor(bool Abilita);
TDBMonitor* GetDBMonitor();

// Fills the framework's service slots of the database layer (called once at
// start, before the framework runs).
void InstallaServiziDatabase();
