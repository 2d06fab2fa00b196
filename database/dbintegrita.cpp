/*
 * Decides at start-up whether an existing database file can be used, and swaps in a verified
 * backup when the file is damaged and the user agrees. The check runs first, then the search for a
 * backup, then the test that no program has the file open, and only then the question and the
 * swap. Each refusal before the swap leaves the file as it was and is logged. A separate mark
 * file, written at start and removed at the end, shows whether the previous run finished; its path
 * is kept in a static shared by the two functions that handle it.
 */
#include "database/dbintegrita.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

#include "database/backup_engine.h"
#include "database/dbconnection.h"
#include "database/sqliteconnection.h"
#include "database/unidb.h"
#include "framework/files.h"
#include "framework/messages.h"
#include "platform/errors.h"
#include "platform/italian.h"

namespace {

// The path of the mark this process wrote, empty while it has none. SegnaAvvio sets it and
// TogliSegnoAvvio clears it.
QString& segnoAvvio()
{
    static QString file;
    return file;
}

// Flushes a file, or with `cartella` a folder, whose entries must reach the disk for a rename to
// survive a power cut. It is a best effort: a path that cannot be opened is passed over silently.
void sincronizza(const QString& file, bool cartella)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | (cartella ? O_DIRECTORY : 0));
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The damaged file and its side files go aside under one stamp; the backup
// comes in through a temporary name. Throws with the reason on failure, the
// damaged file then stays where it was.
QString ripristina(const QString& file, const QString& backup)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString conservato = file + QStringLiteral(".danneggiato-") + stamp;
    const QString tmp = file + QStringLiteral(".ripristino");
    // QFile::copy does not overwrite, so a temporary file left by an interrupted restore would
    // make the copy fail.
    QFile::remove(tmp);
    if (!QFile::copy(backup, tmp)) {
        QFile::remove(tmp);
        throw qrv::EEccezione(QStringLiteral("Impossibile copiare il backup: ") + backup + QStringLiteral(" in: ") + tmp);
    }
    // The content must be on disk before the rename gives it the database's name; otherwise a
    // power cut could leave that name on an incomplete file.
    sincronizza(tmp, false);
    if (::rename(QFile::encodeName(file).constData(), QFile::encodeName(conservato).constData()) != 0) {
        QFile::remove(tmp);
        throw qrv::EEccezione(QStringLiteral("Impossibile rinominare il file danneggiato: ") + file);
    }
    // SQLite finds these files by the database's name and would try to apply an old log or journal
    // to the restored copy. They take the new name of the damaged file, so that they still belong
    // to it.
    for (const char* lato : {"-wal", "-shm", "-journal"}) {
        const QString l = file + QLatin1String(lato);
        if (QFileInfo::exists(l))
            QFile::rename(l, conservato + QLatin1String(lato));
    }
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(file).constData()) != 0)
        throw qrv::EEccezione(QStringLiteral("Impossibile scrivere il database: ") + file);
    // Both renames happened in this folder, so one flush covers them.
    sincronizza(QFileInfo(file).absolutePath(), true);
    return conservato;
}

// The start stops on a damaged file: the error log keeps what was said, for
// a run nobody watched.
void registraArresto(const QString& NomeDatabase, const QStringList& righe)
{
    // Thrown only to be caught at once, so that DettaglioEccezione runs while an exception is
    // being handled.
    try {
        throw qrv::EEccezione(righe.join(QStringLiteral("\r\n")).trimmed());
    } catch (...) {
        DettaglioEccezione(false, QStringLiteral("VerificaFileDatabase"), {QStringLiteral("Nome database: ") + NomeDatabase},
                           {}, 0);
    }
}

} // namespace

// Returns the first file that sqliteVerify accepts, so "newest" rests on the order backupsOf
// gives. A backup refused with EEccezione is passed over; other exceptions reach the caller.
QString UltimoBackupVerificato(const QString& Cartella, const QString& NomeDatabase)
{
    for (const QString& f : qrv::backup::backupsOf(Cartella, NomeDatabase)) {
        try {
            qrv::backup::sqliteVerify(f);
            return f;
        } catch (const qrv::EEccezione&) {
        }
    }
    return {};
}

bool VerificaFileDatabase(TUniDB& DB, const QString& NomeDatabase, bool Approfondito)
{
    if (!DB.dialetto().DatabaseSuFile)
        return true;  // a server keeps its own files whole
    const QString file = DB.FileDatabase(NomeDatabase);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return true;
    const QString guasto = qrv::backup::sqliteDamage(file, Approfondito);
    if (guasto.isEmpty())
        return true;
    // For a database kept in a file, Server holds the data folder, and the backups are looked for
    // in its Backup subfolder.
    const QString cartella = CartellaConSeparatore(DB.ServerParams().Server) + QStringLiteral("Backup/");
    const QString backup = UltimoBackupVerificato(cartella, NomeDatabase);
    QStringList righe{QStringLiteral("Il database ") + NomeDatabase + QStringLiteral(" è danneggiato: ") + guasto + '.',
                      QStringLiteral("File: ") + file, QString()};
    if (backup.isEmpty()) {
        righe << QStringLiteral("Nessun backup verificato del database in: ") + cartella
              << QStringLiteral("Il file non è stato modificato; l'applicazione verrà chiusa.");
        ViewMessaggio(righe, QString(), mtError);
        registraArresto(NomeDatabase, righe);
        return false;
    }
    righe << QStringLiteral("Ultimo backup verificato: ") + backup + QStringLiteral(" del ") +
                 qrv::formatDateTimeIt(QFileInfo(backup).lastModified());
    // The file is swapped by name: a program that has it open would go on
    // working on the damaged one, set aside, and lose all it writes. This
    // start's own connection opened ahead goes first; it is opened again.
    qrv::DbConnection::dropPrepared();
    if (qrv::SqliteConnection::fileInUso(file)) {
        righe << QStringLiteral("Il database è aperto da un altro programma: chiuderlo prima di ripristinare il backup.")
              << QStringLiteral("Il file non è stato modificato; l'applicazione verrà chiusa.");
        ViewMessaggio(righe, QString(), mtError);
        registraArresto(NomeDatabase, righe);
        return false;
    }
    righe << QString() << QStringLiteral("Ripristinare il database da questo backup?")
          << QStringLiteral("(No: il file non viene modificato e l'applicazione verrà chiusa)");
    // Without a person to answer, nothing is restored.
    if (ViewQueryMessaggioRighe(righe, QString(), mtError, {mbYes, mbNo}, mbNo) != mrYes) {
        registraArresto(NomeDatabase, righe);
        return false;
    }
    try {
        const QString conservato = ripristina(file, backup);
        ViewMessaggio({QStringLiteral("Database ") + NomeDatabase + QStringLiteral(" ripristinato dal backup: ") + backup,
                       QStringLiteral("Il file danneggiato è conservato come: ") + conservato},
                      QString(), mtInformation);
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("VerificaFileDatabase"),
                               {QStringLiteral("Nome database: ") + NomeDatabase, QStringLiteral("Backup file: ") + backup});
        return false;
    }
}

// Must run before the check of the database, since its result decides how deep that check goes. An
// empty folder name gives false and leaves no mark.
bool SegnaAvvio(const QString& Cartella)
{
    if (Cartella.isEmpty())
        return false;
    const QString file = CartellaConSeparatore(Cartella) + QStringLiteral("esecuzione_in_corso.txt");
    // This run's own mark does not count.
    const bool interrotta = QFileInfo::exists(file) && file != segnoAvvio();
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + '\n');
        f.close();
        // Recorded only once the file was opened for writing, so a mark this run could not write
        // is not removed by it later. A second call in the same run finds its own path here and
        // does not report an interrupted run.
        segnoAvvio() = file;
    }
    return interrotta;
}

// Calling it again does nothing, because the path is cleared after the removal.
void TogliSegnoAvvio()
{
    if (!segnoAvvio().isEmpty())
        QFile::remove(segnoAvvio());
    segnoAvvio().clear();
}
