#pragma once
// Field maps (".DEF"): which column of a section's row becomes which field of
// the detail records, in which format. One mapped value per line, a sequence
// of parts each ended by "|": code, column, format code, then the parameters
// of the formats "C" and "UG".

#include <QString>
#include <QStringList>
#include <QVector>

struct TRigaMappa {
    int Riga = 0;          // line number in the file, from 1
    QString Codice;        // the 8-character field code, as written
    int Colonna = 0;       // 1-based column of the row as "select *" gives it
    QString Formato;       // format code, trimmed
    QStringList Parametri; // parts 4, 5 and 6
};

struct TMappaDef {
    QString Nome;              // file name, for messages
    QVector<TRigaMappa> Righe; // the well-formed lines, in file order
    QStringList Errori;        // one message per malformed line
    bool Valida() const { return Errori.isEmpty(); }
};

// Parses the text of a map. Lines shorter than 8 characters are skipped (they
// still count in the line numbers). A line whose column is not a positive
// number or whose code is not 8 letters and digits is an error: it would drop
// or misplace a field, so the map is not used.
TMappaDef LeggiMappaDef(const QString& Nome, const QString& Testo);

// True for an 8-character code of capital letters and digits ("RF001001").
bool CodiceCampoValido(const QString& Codice);
