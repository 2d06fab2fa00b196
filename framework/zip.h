#pragma once
// ZIP archives through libzip: extraction into a folder (municipal rates
// extracts, control programs, downloaded updates) and a small writer used by
// the program's own exports.
//
// Extraction never writes outside the target folder: an archive holding an
// entry with an absolute name, a drive letter, a ".." step or a link is refused
// as a whole before anything is written. Every file lands through a temporary
// name and a rename, so a failed or interrupted extraction never leaves a
// half-written file under the entry's name.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// Extracts every entry of ZipFile into Cartella (created with its parents).
// False after reporting the failure under "DecomprimiFile".
bool DecomprimiFile(const QString& ZipFile, const QString& Cartella);

namespace qrv {

// The safe relative path of an archive entry ('/' separators, no trailing
// '/'), or an empty text when the entry would land outside the target folder
// (absolute name, drive letter, ".." step, empty name). Backslashes count as
// separators: archives made on Windows use them.
QString zipSafeEntryPath(const QString& entryName);

// Extracts the archive; throws qrv::EEccezione with the reason on failure.
// Returns the full names of the files written, in archive order.
QStringList zipExtract(const QString& zipFile, const QString& folder);

// Names of the entries of an archive, in archive order; throws on failure.
QStringList zipEntryNames(const QString& zipFile);

// Reads one entry whole; throws when the archive or the entry is missing or
// its data fail the CRC check.
QByteArray zipReadEntry(const QString& zipFile, const QString& entryName);

// Writes a new archive (replacing an existing file only once it is complete)
// from (entry name, bytes) pairs, deflated. Throws on failure.
void zipWrite(const QString& zipFile, const std::vector<std::pair<QString, QByteArray>>& entries);

} // namespace qrv
