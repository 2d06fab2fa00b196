#pragma once
// One record of the filing file: 1900 single bytes (Windows-1252), the type
// letter in position 1, the fields in 2-1897, then "A", carriage return and
// line feed. Positions are counted from 1.

#include <QByteArray>

#include <array>

constexpr int LUNGHEZZA_RECORD = 1900;
constexpr int ULTIMA_POSIZIONE_CAMPI = 1897;

class TTelemBuffer {
public:
    TTelemBuffer() { Pulisci(); }
    // Blanks in 1-1897 and the record end.
    void Pulisci()
    {
        FByte.fill(' ');
        FByte[1897] = 'A';
        FByte[1898] = '\r';
        FByte[1899] = '\n';
    }
    char At(int Posizione) const { return FByte[size_t(Posizione - 1)]; }
    // Bytes from Posizione on. Only the field area 1-1897 can be written: a
    // write that would reach the record end is a broken invariant (throws).
    void Scrivi(int Posizione, QByteArrayView Byte);
    // Byte at the right of Lunghezza places from Posizione, Riempimento
    // before it: as Scrivi of the padded bytes, without making them.
    void ScriviADestra(int Posizione, int Lunghezza, QByteArrayView Byte, char Riempimento);
    QByteArray Leggi(int Da, int Lunghezza) const;
    const char* Dati() const { return FByte.data(); }
    char* Dati() { return FByte.data(); }

private:
    std::array<char, LUNGHEZZA_RECORD> FByte;
};
