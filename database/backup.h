#pragma once
// Native backups of the databases: the routines of the database object
// (backup with verification, restore, the backup folder and its old files)
// and the daily, on-demand and exit backup of the whole installation.
//
// Where the files go: the backup folder is "Backup/" in the SQLite data folder,
// or, on a PostgreSQL server (whose disks the workstations do not see), in the
// program folder that the office's workstations share. Its files are named
// "backup_" + instance + "_" + database + "_" + date + ".bak".

#include <QDateTime>
#include <QString>
#include <QStringList>

// The backup folder, with a trailing '/', created when missing; empty when
// there is no database object or the folder cannot be created.
QString GetDirectoryBackup();
bool EsisteFileBackup(const QString& NomeFile);
// Deletes, in PathBackup, the program's own backup files dated before
// DataStart ("yyyy/mm/dd"); files that are not the program's backups stay.
bool DeleteFileBackup(const QString& PathBackup, const QString& DataStart);
// Backs a database up to a file; the copy is always checked before it takes
// the file's name, so Verifica only says that the caller wants it.
bool BackupDatabase(const QString& NomeDatabase, const QString& BackupFile, const QString& Nome,
                    const QString& Descrizione, bool Verifica);
// Replaces a database with a backup: the file is checked first and the
// database changes only once a complete copy is in; any failure leaves it as
// it was and is reported. An unknown database is never restored.
bool RestoreDatabase(const QString& NomeDatabase, const QString& BackupFile);

// Modes of EseguiBackupGiornaliero. The first start's daily run leaves out
// the current database, which that start created and filled only from the
// program's own files: the next start of the day backs it up.
enum : int {
    MODO_BACKUP_GIORNALIERO = 0, MODO_BACKUP_SU_RICHIESTA = 1, MODO_BACKUP_USCITA = 2, MODO_BACKUP_PRIMO_AVVIO = 3
};
// The backup of the installation's databases (every one, or the current one
// and the financial-statements product's, by the settings) into the backup
// folder and the supplementary folders, under the named lock "Lock_Backup";
// the daily mode runs once a day and then removes the sets older than the
// days to keep. True when every main backup of the run succeeded.
// A database dropped by someone else while the run goes on is skipped, not
// failed: the others are backed up and a warning names it at the end.
bool EseguiBackupGiornaliero(int Modo);
// The same run over the databases given, in their order, whatever the
// settings say of which ones to back up.
bool EseguiBackupDatabase(int Modo, const QStringList& Databases);

// Fills the framework's slots of the backup (start-up position 75, the
// reminder's folder, shut-down) and of the count of connected programs.
void InstallaServiziBackup();

// Before a support tool changes data: offers the on-demand backup of the
// database. True when the tool may go on (the backup done, or declined);
// false when the user cancels or the backup fails (reported).
bool ProponiBackup();
