#pragma once
// Appending to files shared by several processes (error log, dialog log,
// event trace): each block goes in with one write under an exclusive lock, so
// blocks of different processes never interleave.

#include <QByteArray>
#include <QString>

namespace qrv {

// Appends `bytes` to `path` (created when missing). False when the file cannot
// be opened or not every byte was written; `error` then receives the
// system's error number.
bool appendLocked(const QString& path, const QByteArray& bytes, int* error = nullptr);

} // namespace qrv
