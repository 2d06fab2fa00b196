#pragma once
// Where the programs and folders outside this one are: the Java runtime that
// runs the Agency's control programs, the Agency's desktop filing software
// and the users and folders it knows, the data folders of the maker's other
// products, and the drives of this computer.

#include <QString>
#include <QStringList>

QString GetPathTresimo();
QString GetPathCorvalen();
// The Java runtime's bin folder with a trailing separator: the one the
// registry store names, else the "java" on the program search path; empty
// when there is none.
QString GetPathJava();

// Drive letters do not exist here: the text is empty.
QString GetLettereDrive();
// Drives cannot be mapped here: the failure is shown and the result is false.
bool MapNetworkDrive(const QString& PathUNC, const QString& Drive);
// Whether a folder lies on a local disk, or on a file system reached over the network.
bool IsDriveFisso(const QString& Path);
bool IsDriveRete(const QString& Path);
void EnableLinkedConnections();
// The setup-information file read by the installer of a sibling product line.
void ScriviInfoXSetupSV();

// The Agency's desktop filing software.
QString GetCartellaDesktopTelematico();
void ApriDesktopTelematico();
bool GetPathDaDesktopTelematico(QString& Utente, QString& Percorso);

// Asks the user for a folder, starting at Iniziale; empty when none was chosen.
QString SceltaCartella(const QString& Titolo, const QString& Iniziale = QString());
// Asks the user to pick one of a list; -1 when none was picked. Confermato
// (when given) tells whether the user confirmed, with or without a pick.
int SceltaDaLista(const QString& Testo, const QStringList& Voci, bool* Confermato = nullptr);
