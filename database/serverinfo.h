#pragma once
// What the database object can tell about the server and the programs
// connected to the current database (the members GetNumeroUtentiConnessi and
// GetListaUtentiConnessi of TUniDB live in serverinfo.cpp).
//
// A connected program is counted once: the helper connections a program opens
// for itself (its lock session, its backup tools) are not other users. On
// PostgreSQL the connections are the server's sessions on the database; on
// SQLite, which has no server, they are the live sessions the lock manager
// records for the database (each running program registers one), and this
// process always counts.

#include <QString>
#include <QStringList>
#include <vector>

// application_name of the program's own helper connections.
inline const QStringList kSessioniAusiliarie{QStringLiteral("qrv-locks"), QStringLiteral("qrv-backup")};

// Free megabytes of a disk of the database's machine: Drive names a folder
// (the data folder, a backup folder); a Windows drive letter names no disk
// here and gives -1, as a drive the server lacks. False when not connected.
bool GetDiskFree(const QString& Drive, int& Valore);
// The server's properties as "Name=Value" lines (engine, version, host, port
// or data folder, encoding, size of the current database...); empty on error.
QStringList GetServerProperty();

// The server information window's views: what the engine says of itself,
// as columns and rows of texts.
struct TVistaServer {
    QStringList Colonne;
    std::vector<QStringList> Righe;
};
// The views by caption, in the window's order: "Versione" (the engine and
// its version, the server's properties), "Sessioni" (the programs connected
// to the database: on a server its sessions, on the embedded engine the live
// programs of the database file, this one always among them), "Databases"
// and "Data ora" (the server's clock; the workstation's on the embedded
// engine, which has none of its own).
QStringList VociInfoServer();
// One view; false (reported under "AggiornaTreeList") when it cannot be read.
bool InfoServer(const QString& Voce, TVistaServer& Vista);
