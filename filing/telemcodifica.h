#pragma once
// Text of the filing file: every value becomes Windows-1252 bytes before it
// reaches a record. Nothing is cut or replaced without the caller knowing:
// a character the set has not is transliterated only when it decomposes into
// characters of the set (an accented letter of another alphabet, a ligature),
// otherwise the value is refused.

#include <QByteArray>
#include <QString>

enum class TEsitoCodifica {
    Ok,             // every character had its byte
    Traslitterato,  // some characters were replaced by their plain form
    Rifiutato,      // a character has no byte and no plain form
};

struct TCodifica {
    QByteArray Byte;          // the Windows-1252 bytes (empty when refused)
    TEsitoCodifica Esito = TEsitoCodifica::Ok;
    QString Carattere;        // the first character transliterated or refused
    QString Sostituto;        // what it became (transliteration only)
};

// A printable character of one byte, written as it is.
inline bool ByteDiretto(char16_t c) { return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF); }

// Encodes a value for the filing file. Control characters break the record
// frame: tab, carriage return and line feed become a blank (a transliteration),
// any other is refused.
TCodifica CodificaTelematico(const QString& Valore);

// Bytes of the filing file back to text.
QString DecodificaTelematico(const QByteArray& Byte);

// The byte of one character, or -1 when the set has none (control characters
// included).
int ByteTelematico(QChar c);

// "U+0142" and the character itself, for messages.
QString DescriviCarattere(const QString& c);
