#pragma once
// The dBASE engine's start and stop around a read of a dBASE file. The
// program reads dBASE tables itself (database/dbf.h): there is no engine to
// install, configure or share, so this is the small layer its callers expect
// in its place. A start names the session after the product code and the
// process id, fixes the date format and checks the two settings a dBASE read
// needs (table level 5, local share on), which the reader keeps as its own
// fixed settings; it cannot fail for want of an engine. The messages a
// failed engine start gives are kept for the reader's diagnosis
// (RigheErroreAvvioBDE).

#include <QString>
#include <QStringList>

// Starts the reader's session (session name, private and network folders,
// date format, settings); false after reporting why.
bool InitBDE();
// InitBDE; while it fails, asks whether to try again ("Riprova") or give up.
bool InitBDERetry();
// Clears the session's private folder and ends the session.
void DoneBDE();

bool BDEAssignSessionName(const QString& Nome);
void BDEAssignPrivateDir(const QString& Cartella);
void BDEAssignNetFileDir(const QString& Cartella);
// Dates as month/day/year with four-digit years.
bool BDESetDateFormat();
// True: the reader is there; with a list, the version lines, empty values
// since no engine reports one.
bool GetBDEVersion(QStringList* Lista = nullptr);
// A setting under a path ("\SYSTEM\INIT\", "LOCAL SHARE"); empty when there is none.
QString GetBDEConfigParam(const QString& Percorso, const QString& Nome);
// "LEVEL" under "\DRIVERS\DBASE\TABLE CREATE\"; -1 when missing or not a number.
int GetDBaseLevel();
// Path and name joined by ";": the value replaces the setting's. A text
// without ";" or a setting that does not exist changes nothing, silently.
void SetBDEConfigParam(const QString& PercorsoENome, const QString& Valore);

// The session's state, for the reader and its tests.
QString BDESessionName();
QString BDEPrivateDir();
QString BDENetFileDir();
QString BDEDateFormat();  // "" when not set, else e.g. "MM/DD/YYYY"

// The warning of an engine that does not start: the status's text (the
// fixed texts of 8449 to 8461, the status number otherwise) and the set-up hint.
QStringList RigheErroreAvvioBDE(int Stato);
