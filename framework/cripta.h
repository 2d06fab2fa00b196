#pragma once
// The wrappers of the program's string cipher for stored passwords (the
// settings, the database connection, the accounts): one fixed key for both
// directions, so that what was enciphered once is always deciphered.
//
// The text becomes bytes as Windows-1252, the program's single-byte set; a
// text that set cannot hold goes as UTF-8 behind a marker, so no password is
// ever changed on the way. The enciphered bytes come back as a text of one
// character per byte (U+0000 to U+00FF), which loses nothing; to store it in
// a file or a text column, write it as hexadecimal.

#include <QString>
#include <cstdint>

// The framework's key of the cipher for stored passwords.
inline constexpr std::uint16_t kChiaveCifrario = 0x5A17;

QString CriptaStringa(const QString& Testo, QString& Risultato);
QString DecriptaStringa(const QString& Testo, QString& Risultato);
