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

// Gives the filing run, the common menu and the register's window these
// answers.
void InstallaSuiteTelematica();
