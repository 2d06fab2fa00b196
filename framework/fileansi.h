#pragma once
// Whole-file reads and writes of 8-bit data and file lists by pattern. A file
// held by another program is waited for (CheckFileInUso) before it is read or
// written; a write replaces the file only once the new content is complete.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Full names of the ordinary files matching Maschera (folder and pattern, such
// as "/dati/ImportaDati/*.xml"; the pattern ignores letter case, as the users'
// files expect), in name order; hidden files and folders are left out. Empty
// when nothing matches.
QStringList GetListaFile(const QString& Maschera);
// Writes all bytes of Dati to FileName; false when the file stays in use or
// cannot be written.
bool AnsiStringToFile(const QString& FileName, const QByteArray& Dati);
// The whole file; empty on failure.
QByteArray FileToAnsiString(const QString& FileName, QByteArray& Dati);
