#pragma once
// The link to the maker's separate sending program, the suite that imports
// checked filing files into its own archive and sends them. That program is
// driven through an automation interface that this system cannot reach, so
// here the link is a small layer that says so: the suite is never found
// installed (its menu group, the register's tick column and its export stay
// hidden), and an operation that still reaches it answers plainly that the
// service is not available, changing nothing. The files, the register and
// the receipts the Agency gives back are handled without it.

#include <QString>

// The suite's install folder and version: empty, it is not installed.
QString GetPathSuiteTelematica();
QString GetVersioneDellaSuiteTelematica();
// The hand-off of a file (full path) without sending it, and its sending (a
// name in the filing folder): not available; nothing is imported or marked.
void EsportaFileVersoSuiteTelematica(const QString& NomeFile);
void InviaFileConSuiteTelematica(const QString& NomeFile);
// The suite's download of the Agency's receipts into its archive folder: not
// available. What is already in that folder is read without the suite
// (PrelevaRicevuteDaSuite).
void ScaricaRicevuteDallaSuiteTelematica();
// Starts the suite's program from its install folder; its group, the only
// way to it, stays hidden while no suite is found.
void AvviaSuiteTelematica();

// The user name and password with which this office signs in to the suite:
// settings of the installation, one pair for each user of the program, the
// password kept enciphered as the database password is. Empty texts for
// what is not set.
inline const QString ImpUtenteSuite = QStringLiteral("UtenteSuiteTelematica");
inline const QString ImpPasswordSuite = QStringLiteral("PasswordSuiteTelematica");
void LoadParametriDatabase(QString& Utente, QString& Password);
// False (said to the user) when the settings table cannot be written.
bool StoreParametriDatabase(const QString& Utente, const QString& Password);
// The command that edits them in a small window: "OK" stores what is typed,
// "Annulla" changes nothing.
void ImpostaCredenzialiSuite();

// Gives the filing run, the common menu and the register's window these
// answers.
void InstallaSuiteTelematica();
