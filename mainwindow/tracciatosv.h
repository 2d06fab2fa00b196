#pragma once
// The layout of the registry's exchange line for the other product line: 94
// text fields side by side, 1393 characters, each field starting right after
// the previous one. Its writer cuts and pads the values; its reader takes a
// file of such lines apart (input from outside: every line must be exactly
// one layout line, and the file has a size limit).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <vector>

// One field of the registry's exchange line.
struct TCampoScambioSV {
    const char* Nome;
    int Larghezza;
};

inline constexpr int NumeroCampiAnagraficaSV = 94;
inline constexpr int LunghezzaRigaAnagraficaSV = 1393;

// The 94 fields in their order (field n is element n - 1).
const std::array<TCampoScambioSV, NumeroCampiAnagraficaSV>& CampiAnagraficaSV();
// The first character (from 1) of field Numero (from 1) in the line: the sum
// of the widths before it, plus one.
int InizioCampoAnagraficaSV(int Numero);

// The line of the registry's layout from its 94 values: each value cut to
// its field's width and padded with blanks.
QString RigaAnagraficaSV(const QStringList& Valori);
// The 94 values of one line (blanks on the right taken off). False, with the
// reason in Errore, when the line is not exactly one layout line long.
bool LeggiRigaAnagraficaSV(QStringView Riga, QStringList& Valori, QString& Errore);
// The reader's limit: a larger file is refused whole.
inline constexpr qint64 MaxByteFileAnagraficaSV = 256LL * 1024 * 1024;
// Reads a registry exchange file (Windows-1252, lines ending in CR LF or LF):
// every line's values. False, with the reason naming the line, at the first
// line that is not a layout line, or when the file is missing, unreadable or
// over the limit; Righe then holds nothing.
bool LeggiTestoAnagraficaSV(const QByteArray& Testo, std::vector<QStringList>& Righe, QString& Errore);
bool LeggiFileAnagraficaSV(const QString& File, std::vector<QStringList>& Righe, QString& Errore);

