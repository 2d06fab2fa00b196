#pragma once
// The crash harness: runs a scenario's worker in a child process, kills it
// (SIGKILL) at a random moment of its work, then checks from the outside
// what survived. Each scenario runs a bounded number of times per engine;
// the harness prints every scenario with its kills, the steps the workers
// acknowledged, and what the checks found.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "database/backup_engine.h"

namespace crash {

// A connection of the harness's own (a native driver's).
struct Connessione;

// The database a scenario works on, seen without the program's code so that
// the checks do not trust what they test.
struct Motore {
    QString nome;  // "sqlite" or "postgresql"
    QString cartella;  // work folder of the scenario (data folder on SQLite)
    qrv::backup::PgServer pg;
    QString database;  // database name

    bool sqlite() const { return nome == QLatin1String("sqlite"); }
    QString fileSqlite() const { return cartella + '/' + database + QStringLiteral(".db"); }
    // Arguments that tell a worker where its database is.
    QStringList argomenti() const;
    static Motore daArgomenti(const QStringList& args, int& i);

    // Statements and reads for preparation and checks (native drivers).
    void esegui(const QString& sql) const;
    QStringList righe(const QString& sql) const;  // each row joined with '|'
    // The engine's own integrity check; empty when sound, else the problems.
    QString integrita() const;
    void crea() const;    // a fresh, empty database
    void elimina() const;
    // The starting state of a scenario kept aside: the database and the work
    // folder as they are now; put back as they were saved; thrown away.
    void salvaPartenza() const;
    void ripristinaPartenza() const;
    void eliminaPartenza() const;

    // While open, every statement and read goes through one connection
    // opened once, instead of one opened for each (the checks after a kill).
    void apriSessione() const;
    void chiudiSessione() const;

private:
    mutable std::shared_ptr<Connessione> sessione_;
    std::shared_ptr<Connessione> connessione() const;
};

// How a scenario's starting state is made before each of its runs.
enum class Partenza {
    OgniVolta,   // prepared again before every run
    Preparata,   // prepared once per engine, then copied before every run
    // Prepared once, and the worker's own setting up (all it writes before
    // "PRONTO") made once in a run of its own that ends there; both copied
    // before every run, whose worker then writes none of it again.
    Impiantata,
};

// What a worker said before it died: each line it printed.
struct Esito {
    QStringList righe;
    bool ucciso = false;   // killed by the harness (not ended by itself)
    int codice = 0;        // exit code when it ended by itself
    // Where the run's time went: from the start to "PRONTO" (the worker's own
    // setting up), and from there to the kill or the end.
    qint64 msAvvio = 0, msLavoro = 0;
    // When each step the worker acknowledged inside the kill window did so,
    // in microseconds from the window's start.
    std::vector<qint64> usPassi;
    // Lines beginning with `prefix`, without it.
    QStringList con(const QString& prefix) const;
    // The number of the last step acknowledged ("OK n"); 0 when none was.
    int ultimoConfermato() const;
};

struct Scenario {
    QString nome;
    QString descrizione;
    // Prepares the database before each run (the worker is started afterwards).
    std::function<void(const Motore&)> prepara;
    // The worker's command line after the program name.
    std::function<QStringList(const Motore&)> comando;
    // Kill window in milliseconds after the worker prints "PRONTO" (for a
    // worker killed by its progress, only while no step was seen yet).
    int minMs = 0, maxMs = 1000;
    // Checks after the kill; returns the problems found (empty: nothing lost).
    std::function<QStringList(const Motore&, const Esito&)> verifica;
    // What another workstation does once the worker is ready, before the
    // kill window begins (none: nothing).
    std::function<void(const Motore&)> durante;
    Partenza partenza = Partenza::OgniVolta;
    // A worker that repeats the same kind of step is killed by its progress
    // instead of the clock alone: after its k-th acknowledged step, k drawn
    // from 0..passi, at a random moment of the step that follows. 0: by the
    // clock, in the window above.
    int passi = 0;
    // On SQLite, one of the runs killed after this many steps instead (0:
    // none): only a long run of writes makes the engine fold its log back
    // into the database file (a checkpoint, every thousand pages or so).
    int passiLunghi = 0;
};

// When a run's worker is killed, counted from the start of the kill window
// (its "PRONTO", or the end of `durante`).
struct Momento {
    int dopoMs = 0;  // by the clock: this long after the window's start
    // By progress (passo >= 0): after the passo-th step acknowledged in the
    // window, at `quota` (0..1) of a step's length: the mean of the steps
    // seen in this run, or usPasso microseconds (the mean first step of the
    // earlier runs) when none is awaited.
    int passo = -1;
    double quota = 0;
    qint64 usPasso = 0;
};

// A worker's part in a starting state made once (Partenza::Impiantata).
enum class Impianto {
    Intero,  // sets up and works
    Solo,    // sets up, then ends normally where it would say "PRONTO"
    Fatto,   // finds what the setting up writes already there
};
void ImpostaImpianto(Impianto i);
// The database and the work folder already hold what the worker's setting up
// writes: it reads what it needs and writes none of it again.
bool ImpiantoFatto();
// "PRONTO"; in a run that only sets up, the program's normal end instead
// (the lock list and the connection closed, as at exit).
void Pronto();

// Connects the process's database object to the engine's database (the
// worker side: the program's own code), with the resource ids of the
// scenarios' tables known to it. Throws on failure.
void connetti(const Motore& m);
// The tables of the scenarios by resource id: 3 the frontispiece
// ("qrv_2025_fd"), 5 and 15 single sections, 12 a multi-element one, 0 and
// 500 the central registry and its other data, 99 and 98 their aliases, 2 the
// F24 bank accounts.
void impostaRisorse();

// Runs one worker and kills it at `quando` (the window begins at its
// "PRONTO", or after `durante`, run once the worker is ready).
Esito esegui(const QStringList& comando, const Momento& quando, const std::function<void()>& durante = {});

// Runs every scenario `uccisioni` times on each engine; prints the table and
// returns the number of problems found.
int corri(const std::vector<Scenario>& scenari, const std::vector<Motore>& motori, int uccisioni, unsigned seme);

// The program's own path, to start workers.
QString programma();

// Prints a worker line at once (the harness reads it to know where it is).
void di(const QString& riga);

} // namespace crash
