#pragma once
// Files and folders with the program's way of reporting failures: the routines
// whose names begin with Safe raise a system error carrying the error code and
// their own lines; every other routine reports under its own name and returns
// its failure value.

#include <QDateTime>
#include <QFile>
#include <QString>
#include <functional>

// The reasons of failed opens and writes (MotivoErroreFile) are the platform's.
#include "platform/scritturadisco.h"

// Creates the folder and its parents; raises on failure.
void SafeForceDirectories(const QString& Path);
// Creates the folder tree only when it does not exist (raises as SafeForceDirectories).
void CreaCartella(const QString& Path);
// Deletes the file; raises on failure.
void SafeDeleteFile(const QString& FileName);
// Deletes the folder with its files and subfolders, waiting while a file is in
// use; a failure is reported under "SafeRemoveDir".
void SafeRemoveDir(const QString& Path);
// Deletes the folder with its files and subfolders; failures are ignored.
void EliminaCartella(const QString& Path);

// File attributes kept from the other platform; only the read-only one acts here.
enum : int { faReadOnly = 0x01, faHidden = 0x02, faSysFile = 0x04, faDirectory = 0x10, faArchive = 0x20, faNormal = 0x80 };
// Sets the attributes (read-only: no write permission); raises on failure.
void SafeSetFileAttributes(const QString& FileName, int Attributes);

// The size in bytes (64 bits), -1 when the file is not found.
qint64 DimensioneFile(const QString& FileName);

// One entry found by ScansionaCartella.
struct TSearchRec {
    QString Name;
    qint64 Size = 0;
    bool Directory = false;
    // A regular file (through links): a pipe, a device or a socket is none,
    // and readers of outside files pass it by without opening it.
    bool Ordinario = false;
    QDateTime Time;
};
using TScansionaCartellaCallback =
    std::function<void(const QString& Cartella, const TSearchRec& Voce, void* Param, void* UserData)>;
// Calls Callback for the entries of the folder of Path (Path names a file or a
// pattern inside it). With Ricorsivo subfolders are walked and only files are
// reported; without it subfolders are reported like files.
void ScansionaCartella(const QString& Path, bool Ricorsivo, const TScansionaCartellaCallback& Callback,
                       void* UserData = nullptr, void* Param = nullptr);

// The whole text of a text file, its lines ending with CR LF; empty when missing.
void ReadTextFile(const QString& FileName, QString& Testo);
// Opens (creating or truncating) a text file for writing; raises on failure.
void CreaFileTesto(QFile& F, const QString& FileName);
void ChiudiFileTesto(QFile& F);

void WriteStringToIni(const QString& FileName, const QString& Section, const QString& Ident, const QString& Value);
void ReadStringToIni(const QString& FileName, const QString& Section, const QString& Ident, QString& Value,
                     const QString& Default);

// Appends the source file to the destination (created when missing).
bool AppendSecondFile(const QString& Sorgente, const QString& Destinazione);

// Frees an object (none is ignored) and clears the variable.
template <class T>
void FreeObject(T*& Obj)
{
    delete Obj;
    Obj = nullptr;
}

// Folders are written with '/' and end with one; names stored with '\' are
// accepted and turned into '/'.
QString NormalizzaPercorso(const QString& Path);
QString IncludeTrailingPathDelimiter(const QString& Path);
// The same for a folder that may be unset: an empty name stays empty.
QString CartellaConSeparatore(const QString& Path);
