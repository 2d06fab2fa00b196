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
//
// What an archive says of its entries' sizes is not believed: the bytes are
// counted as they are inflated, and an archive that would give more than its
// limits (a few megabytes may inflate to gigabytes of blanks) is stopped
// there, the files it wrote removed. The archive itself is opened as any
// outside file is (platform/fileesterno.h): a regular file only.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace qrv {

// How much an extraction may write: all its entries together, and one alone.
struct ZipLimits {
    qint64 total = qint64(1) << 30;
    qint64 entry = qint64(1) << 30;
};

} // namespace qrv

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
// Returns the full names of the files written, in archive order. An archive
// that goes past the limits leaves none of its files behind.
QStringList zipExtract(const QString& zipFile, const QString& folder, const ZipLimits& limits = {});

// Names of the entries of an archive, in archive order; throws on failure.
QStringList zipEntryNames(const QString& zipFile);

// Reads one entry whole; throws when the archive or the entry is missing or
// its data fail the CRC check, or it holds more than `limit` bytes.
QByteArray zipReadEntry(const QString& zipFile, const QString& entryName, qint64 limit = ZipLimits{}.entry);

// Writes a new archive (replacing an existing file only once it is complete)
// from (entry name, bytes) pairs, deflated. Throws on failure.
void zipWrite(const QString& zipFile, const std::vector<std::pair<QString, QByteArray>>& entries);

} // namespace qrv
