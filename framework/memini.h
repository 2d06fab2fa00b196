#pragma once
// Memory INI files of the installation's shared text files: opened after the
// wait for a file that another program holds, saved the same way. The INI
// object itself is the platform's TMemIniFile.

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/inifile.h"

// Opens a shared text file as a memory INI object (read at once; a missing
// file gives an empty object that creates the file when saved). Nothing when
// the file stays in use or on failure (reported); the caller owns the object.
std::unique_ptr<TMemIniFile> OpenMemIniFile(const QString& FileName);
// Saves the object to its file. Nothing counts as saved.
bool UpdateMemIniFile(TMemIniFile* Ini);
// Replaces the object's whole content with the lines of a text.
void SetMemIniFile(TMemIniFile* MemIni, const QString& Testo);
// The lines "name=value" of a section, in order.
QStringList ReadSectionValues(const TMemIniFile& Ini, const QString& Section);
// A new object holding a file's content (the file is read at once).
std::unique_ptr<TMemIniFile> LeggiMemIniFile(const QString& FileName);
