#pragma once
// Multi-user locks: record keys, shared keys, tables and the exclusive lock of
// the whole database, between the programs and workstations that share one
// database.
//
// Every lock is a row tied to the live session of the process that took it:
// on PostgreSQL the session is a connection of its own that holds an
// advisory lock for the life of the process; on SQLite it is a row of a side
// database with the process identity (host, pid, start time, boot id). A
// process that dies loses its locks: the next lock operation of anyone finds
// the session dead and removes them. A process releases only its own locks,
// and a lock it takes twice is counted and released on the last release.
// The decisions (0 taken, 1 held by another, 2 an exclusive lock in the way,
// 3 other locks in the way of the exclusive one, -1 failure) and the wait
// windows are those of the lock manager the program always had.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "framework/services.h"

enum TLockType { ltKey = 0, ltTabella, ltShareKey, ltFull };

// One retry of a wait window; true when it succeeded. The window is the
// widgets layer's (masks/widgets/lockforms.h), reached through the
// EseguiLockForm slot; a retry sees only its holder lines.
using TCallBackLock = std::function<bool(TFinestraLock* window)>;

// The lock wait window: true when a retry took the lock.
bool ExecuteLockForm(const QString& Item, const QString& Info, TLockType LockType, int Intervallo, bool AbortAllowed,
                     const TCallBackLock& CallBack);
// The unlock wait window: true when a retry succeeded.
bool ExecuteUnlockForm(const QString& Item, const QString& Header, const QString& Detail, int Intervallo, bool AbortAllowed,
                       const TCallBackLock& CallBack, TLockType LockType);

// The lock manager's two helpers on the lock wait window.
void LockFormImpostaIntestazione(TFinestraLock* window, const QString& testo);
void LockFormAggiungiRiga(TFinestraLock* window, const QString& descrizione, const QString& valore);

// Who a program is, as its locks show it to others.
struct TLockIdentita {
    QString NomeUtente;
    QString Computer;
    QString Sigla;
    QString Applicazione;
    QString Anno = QStringLiteral("2025");
};

// One lock as stored.
struct TLockRiga {
    QString Tipo;  // "KEY", "TBL", "FULL"
    QString Nome;
    bool Shared = false;
    qint64 Sessione = 0;
    QString NomeUtente, Computer, Sigla, Applicazione, Anno, Info;
};

namespace qrv {
class LockStore;
}

class TLocks {
public:
    explicit TLocks(const QString& NomeDatabase);
    ~TLocks();

    // Creates the lock tables when missing, opens this process's session and
    // removes the locks of dead sessions. False when it cannot.
    bool Apri();

    int StartLockKey(const QString& Key, const QString& Info, unsigned TimeOut);
    int StartLockShareKey(const QString& ShareKey, const QString& Info, unsigned TimeOut);
    int StartLockTabella(const QString& NomeTabella, const QString& Info, unsigned TimeOut);
    int StartLockFull(const QString& Info, unsigned TimeOut);
    bool EndLockKey(const QString& Key, unsigned TimeOut);
    bool EndLockShareKey(const QString& ShareKey, unsigned TimeOut);
    bool EndLockTabella(const QString& NomeTabella, unsigned TimeOut);
    bool EndLockFull(unsigned TimeOut);
    bool RimuoviUser(unsigned TimeOut);
    bool RimuoviUserLocks();

    // The start operation of a kind (the name kept as NomeLock gives it; the
    // exclusive lock has none).
    int StartOperazione(TLockType tipo, const QString& nome, const QString& info, unsigned timeout);
    bool EndOperazione(TLockType tipo, const QString& nome, unsigned timeout);

    // Takes the record keys of `chiavi` (each with its line of `info`) that
    // nothing stands in the way of, in their order, in one change of the
    // list, up to the first that something does: how many were taken, from
    // the first. A key this process holds already is counted, as
    // StartOperazione counts it. The caller waits for the one that stopped
    // them as for any lock (StartLockChiavi).
    int PrendiChiaviLibere(const QStringList& chiavi, const QStringList& info, unsigned timeout);

    // Fills the lock wait window with the holders that stand in the way.
    void RiempiFinestra(TFinestraLock* window, TLockType tipo, const QString& nome, int risultato);

    // Every live lock, for tools and tests.
    std::vector<TLockRiga> ListaLocks();
    // The programs connected to the database (their live sessions).
    int SessioniAttive();
    // How many times this process holds a lock (0: not held).
    int Conteggio(TLockType tipo, const QString& nome) const;

    // Between these two calls (nested ones counted) the last release of a
    // record key or table lock keeps its row in the list, and a new request
    // for it by this process takes that row again without touching the list;
    // the outermost FineRilasciRimandati releases every row kept back in one
    // change of the list. A batch writing its returns in one transaction a
    // block opens them around the block: its locks are then held until the
    // block's writes are committed, as no other program should write what
    // the block has not committed yet, and the list is changed once a block
    // instead of twice a return. Before this process waits for a lock held
    // by another, the rows kept back are released, so that two programs
    // never wait for each other.
    void InizioRilasciRimandati() { ++rimanda_; }
    bool FineRilasciRimandati();
    // Releases the rows kept back now (true when none is left).
    bool RilasciaRimandati();

    bool FActive = true;
    // Set while a pass that creates new tables holds its own lock: the table
    // locks of this process are then covered by it and not taken one by one.
    int FTabelleCoperte = 0;  // passes that hold it, nested ones counted
    const QString& NomeTabellaSemaforo() const { return FNomeTabellaSemaforo; }
    const QString& NomeTabellaLocks() const { return FNomeTabellaLocks; }
    const QString& NomeDatabase() const { return FNomeDatabase; }
    TLockIdentita Identita;

private:
    using Chiave = std::tuple<int, QString>;  // kind, name
    int decide(TLockType tipo, const QString& nome, const std::vector<TLockRiga>& list, const TLockRiga** holder) const;
    // The row of a new lock of this process.
    TLockRiga rigaNuova(TLockType tipo, const QString& nome, const QString& info) const;

    QString FNomeDatabase;
    QString FNomeTabellaSemaforo;
    QString FNomeTabellaLocks;
    std::unique_ptr<qrv::LockStore> store_;
    std::map<Chiave, int> counts_;
    int rimanda_ = 0;
    // The locks whose last release was kept back: their rows stand, their
    // counts are 0.
    std::vector<Chiave> rimandati_;
};

// The process's lock manager.
bool InitLocks(const QString& NomeDatabase);
void DoneLocks();
TLocks* GetLocks();
// The identity under which this process takes its locks (set before InitLocks).
void SetIdentitaLocks(const TLockIdentita& identita);
TLockIdentita IdentitaLocks();

bool StartLock(const QString& Nome, TLockType Tipo, const QString& Info, bool AbortAllowed);
bool EndLock(const QString& Nome, TLockType Tipo);
// The record keys of several returns, in their order, each taken as
// StartLock takes it: those free at once in one change of the lock list, one
// held elsewhere with its wait window. The position of the first not taken
// (Chiavi.size() when every one was); those before it are held. Without
// Attesa a key held elsewhere is not waited for: the take stops there at once.
qsizetype StartLockChiavi(const QStringList& Chiavi, const QStringList& Info, bool AbortAllowed, bool Attesa = true);
bool StartLockTab(const QString& NomeTabella, const QString& Info, bool AbortAllowed);
bool EndLockTab(const QString& NomeTabella);
bool StartLockTabelle(const QStringList& NomiTabelle, const QString& Info, bool AbortAllowed);
bool EndLockTabelle(const QStringList& NomiTabelle);
void SetLocksAttivi(bool Attivi);
// A pass that creates tables not yet made takes one lock for the whole pass
// (NomePassaggio, a table lock of a name no table has) instead of a lock per
// table and per index: a table that does not exist yet is nobody else's, and
// two such passes wait for each other on that lock. Between the two calls the
// table locks this process asks for are granted under it; EndLockPassaggio
// releases it. False (and nothing taken) when the lock was not taken.
bool StartLockPassaggio(const QString& NomePassaggio, const QString& Info);
void EndLockPassaggio(const QString& NomePassaggio);

// The name under which a lock is kept: upper case; a table reduced to the
// part after its last folder separator.
QString NomeLock(const QString& Nome, TLockType Tipo);
