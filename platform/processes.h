#pragma once
// Processes: the ones running (by program name and owner), starting programs
// and waiting for them, closing a program.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace qrv {

struct ProcessInfo {
    qint64 pid = 0;
    QString name;   // the program's file name
    QString owner;  // the user running it
    QString path;   // the executable's full path; empty when it cannot be read
};

// Every process this user may see.
QList<ProcessInfo> runningProcesses();
// Those whose program is `name` (compared as sameProgramName does).
QList<ProcessInfo> runningProcessesNamed(const QString& name);

// Program names compare without regard to case and to a ".exe" ending, so
// that names kept from the other platform ("QLM.EXE") still match.
bool sameProgramName(const QString& a, const QString& b);

// How many processes run the program `name`; only those of `owner` when it is not empty.
int countProcesses(const QString& name, const QString& owner = QString());
// Reads the processes' names only, nothing of the environment or the user
// database: a thread may ask while another creates the application object.
bool isProgramRunning(const QString& name);
// The same for several programs in one look through the processes: for each
// name, whether it runs.
QList<bool> programsRunning(const QStringList& names);

// Asks the processes of the program (of this user) to end, then ends those
// still running; up to `attempts` rounds, `intervalMs` apart, stopping as soon
// as none runs. True when none runs afterwards.
bool terminateProgram(const QString& name, int attempts, int intervalMs);

// Asks the process to end (SIGTERM) and gives it up to graceMs to do so, then
// ends it (SIGKILL). Never the own process. True when it no longer runs.
bool terminateProcess(qint64 pid, int graceMs);

// Waits up to timeoutMs (no limit when negative) for the process to end;
// true when it ended.
bool waitProcessEnd(qint64 pid, int timeoutMs);

// The owner of a process; empty when it cannot be read.
QString processOwner(qint64 pid);

// Starts a program without waiting; false when it could not be started.
// The arguments go to the program as they are, never through a shell.
bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDir = QString(),
                  qint64* pid = nullptr);

// Replaces how startProgram starts a program (tests see the program and its
// arguments without starting anything); an empty hook restores the real start.
using StartProgramHook = std::function<bool(const QString& program, const QStringList& arguments)>;
void setStartProgramHook(StartProgramHook hook);

// Starts a program and waits for its end; the exit code, or -1 with `error`
// set when it could not be started.
int runProgramAndWait(const QString& program, const QStringList& arguments, QString* error = nullptr);

// Splits a command line into program and arguments (quotes group words).
QStringList splitCommandLine(const QString& commandLine);

} // namespace qrv
