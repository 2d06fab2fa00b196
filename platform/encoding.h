#pragma once
// Windows-1252, the single-byte character set of the Revenue Agency's fixed
// files and of the program's own single-byte formats.

#include <QByteArray>
#include <QString>

namespace qrv {

// Decodes Windows-1252 bytes (bytes with no character in the set become U+FFFD).
QString fromCp1252(const QByteArray& bytes);

// Encodes to Windows-1252. A character outside the set makes the result empty
// and `ok` false, with `badChar` set to the first such character; nothing is
// silently replaced.
QByteArray toCp1252(const QString& text, bool* ok = nullptr, QChar* badChar = nullptr);

// Encodes to Windows-1252 for texts read by people (logs): a character outside
// the set becomes '?'.
QByteArray toCp1252Lossy(const QString& text);

// Decodes a text file's bytes: UTF-8 (a leading byte-order mark dropped), or
// Windows-1252 when the bytes are not valid UTF-8 (files of the older layout).
QString decodeText(const QByteArray& bytes);

// True when every character of `text` has a Windows-1252 byte.
bool isCp1252(const QString& text);

} // namespace qrv
