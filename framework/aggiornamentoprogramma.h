#pragma once
// Program updates: the check of the update server named by the configuration
// file ([Upgrade] Url), the question, the download of the offered file into
// the updates folder, verified before it replaces anything, and the command
// queued to run after the program has ended (a program installs its package
// once nothing of it runs any more).
//
// The update information file is an INI text, section "Globale":
//   Versione    the version offered, numbers separated by dots
//   Messaggio   the text of the question
//   FileName    the file's name in the updates folder (a name, no folder)
//   Url1        its address (https; "https://" is put in front of a bare one)
//   SHA256      its SHA-256 in hexadecimal: a file that differs is refused
//   Dimensione  its size in bytes (optional)
//   Comando     the command run after exit (optional), as a command line:
//               quotes group words, "%FILE%" stands for the downloaded file;
//               it runs as a program and its arguments, never through a shell.
// Without Comando the user is told where the verified file is.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "framework/internet.h"

struct TInfoAggiornamento {
    QString Versione;
    QString Messaggio;
    QString FileName;
    QString Url;
    QString Sha256;
    qint64 Dimensione = -1;
    QStringList Comando;  // program and arguments, "%FILE%" not yet replaced
};

// Limits of the update information accepted.
inline constexpr int kMaxByteInfoAggiornamento = 64 * 1024;
inline constexpr int kMaxLunghezzaCampoAggiornamento = 2048;

// Reads the update information; false, with the reason in Errore, for a text
// past the limits above or missing or malformed keys.
bool LeggiInfoAggiornamento(const QByteArray& Testo, TInfoAggiornamento& Info, QString& Errore);

// -1, 0 or 1 as A is below, equal to or above B: the parts between the dots
// compared as numbers, one by one ("10" > "9", "1.10" > "1.9"); a missing part
// counts 0, a part that is no number counts 0.
int ConfrontaVersioniAggiornamento(const QString& A, const QString& B);

// The whole check; Manuale is the user's command (every outcome is told),
// otherwise it runs only with the setting "CheckUpgradeOnStart" and is silent
// when there is nothing to do.
void CheckUpgrade(bool Manuale);

// The download without a window (before the main window exists), its
// progress on the splash. True when the file was downloaded and verified.
bool ScaricaAggiornamentoSenzaForm(const TInfoAggiornamento& Info);

// The command queued for after the exit, its "%FILE%" replaced by FileName.
QStringList ComandoDopoUscita(const TInfoAggiornamento& Info, const QString& FileName);

// Starts the command queued in PrgConf.LastCommandBeforeExit, as a program and
// its arguments; the shut-down calls it once everything else is released.
void EseguiComandoDopoUscita();
