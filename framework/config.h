#pragma once
// File names of the configuration record, the optional configuration file and
// the command line.

#include <QString>
#include <QStringList>

// The program's arguments (without the program's name); tests may set them.
QStringList ArgomentiProgramma();
void ImpostaArgomentiProgramma(const QStringList& Argomenti);
void RipristinaArgomentiProgramma();

// Sets the registry root and the names of the settings, options, notes, menu,
// log and semaphore files from the folders.
void ImpostaNomiFileConfigurazione();

// The configuration file: QRV_CFG, else beside the executable with the
// extension ".cfg".
QString NomeFileConfigurazione();

// Reads the optional configuration file: sections "App" (BaseDir, AppDir, and
// Root, the installation folder), "Copyright" and "Upgrade"; raises when
// RootBase does not lie in the installation folder.
void CaricaConfigurazione();

// The installation folder named by the configuration file ("App"/"Root"), empty when none.
QString RootConfigurazione();

// Reads the command line: /CF=, /PI=, /QUADRO=, /SHOWBOXPDF, /RUNHANDLE=, /EXPOSV=.
void LeggiLineaComando(const QStringList& Argomenti);
void LeggiLineaComando();

// True when an argument asks for the batch export (/EXPOSV=TRUE): such a run
// shows no modal dialog.
bool RichiestoExportBatch(const QStringList& Argomenti);
