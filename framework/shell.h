#pragma once
// Documents and programs through the desktop, the stopwatch, the hour-glass
// cursor, the screen capture and the colour parser.

#include <QString>
#include <Qt>

class QPixmap;

// Window states of a started program, kept from the other platform.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_SHOW = 5, SW_MINIMIZE = 6 };

// Asks the desktop to perform Operazione ("open", "print") on FileName; with
// ShowError a failure shows its reason. True when the request was accepted.
bool RunShellExecute(const QString& FileName, bool ShowError, const QString& Operazione, int ShowCmd,
                     const QString& Directory, const QString& Parametri);
bool RunShellOpen(const QString& FileName, const QString& Parametri = QString(), const QString& Directory = QString());
bool RunShellPrint(const QString& FileName);
bool RunShellOpenCmd(const QString& FileName, int ShowCmd);
// The text of a shell result code (for the message of RunShellExecute).
QString TestoErroreShell(int Codice, const QString& FileName, const QString& Operazione = QStringLiteral("open"));

// Starts Programma with Parametri; a failure is shown and gives false.
bool RunPrg(const QString& Programma, const QString& Parametri, int ShowCmd);
// Starts the command line; with Attendi waits for its end and returns its exit code, else 0.
int EseguiProgramma(const QString& CommandLine, int ShowWindow, bool Attendi);

// Starts Exe (its folder the current one) with Parametri, split as a command
// line and handed over as arguments, never through a shell, and waits up to
// TimeoutMs (no limit when negative). A start failure or a time-out is shown
// as an error; a program that ran out of time goes on running. True when it
// ran and ended within the time.
bool EseguiEAttendi(const QString& Exe, const QString& Parametri, int TimeoutMs, int ShowWindow);

// Running programs by executable name (case and a ".exe" ending aside; a name
// with a folder compares the whole path). True when one runs.
bool ProgrammaInEsecuzione(const QString& ExeName);
// The processes of that name run by the current user.
int GetNumeroProcessi(const QString& ExeName);
// Asks the process to end, gives it AttesaMs to close what it holds, then
// ends it. Never the own process. True when it no longer runs.
bool TerminaProcessoId(qint64 ProcessId, int AttesaMs = 5000);
// TerminaProcessoId of every process of that name run by the current user;
// true when none runs afterwards (at once when none ran).
bool TerminaProgramma(const QString& ExeName, int AttesaMs = 5000);

void StartCronometro();
// The time since StartCronometro as "nn:ss.zzz" (an hour or more wraps in the minutes).
void GetTempoCronometro(QString& Testo);

// Sets the screen cursor, saving the previous one (nested calls keep the first);
// RipristinaCursoreSchermo puts it back.
void SetCursoreSchermo(Qt::CursorShape Cursore);
void RipristinaCursoreSchermo();

// Copies the whole screen into Bitmap (nothing for none).
void CatturaSchermo(QPixmap* Bitmap);

// One of the desktop's own colours: kColoreSistema with the colour's index in
// the low byte; any other colour is in blue-green-red order.
constexpr unsigned kColoreSistema = 0x80000000u;

// A colour as the other platform wrote it: "$BBGGRR" (lowest byte red) or a
// name such as "clRed" or "clBtnFace"; -1 for an empty or unknown text.
int StrToColore(const QString& Testo);
