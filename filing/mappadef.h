#pragma once
// Field maps (".DEF"): which column of a section's row becomes which field of
// the detail records, in which format. One mapped value per line, a sequence
// of parts each ended by "|": code, column, format code, then the parameters
// of the formats "C" and "UG".

#include "filing/formatodettaglio.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct TRigaMappa {
    int Riga = 0;          // line number in the file, from 1
    QString Codice;        // the 8-character field code, as written
    int Colonna = 0;       // 1-based column of the row as "select *" gives it
    QString Formato;       // format code, trimmed
    QStringList Parametri; // parts 4, 5 and 6
    TFormatoDettaglio Preparato; // Formato looked up
};

struct TMappaDef {
    QString Nome;              // file name, for messages
    QVector<TRigaMappa> Righe; // the usable lines, in file order
    QStringList Errori;        // one message per malformed line
    bool Valida() const { return Errori.isEmpty(); }
};

// Parses the text of a map. Lines shorter than 8 characters are skipped (they
// still count in the line numbers). A line whose column is not a number is an
// error kept with column 0 (it gives no value); a line whose code is not 8
// letters and digits is an error and left out, since it would misplace every
// slot after it.
TMappaDef LeggiMappaDef(const QString& Nome, const QString& Testo);
// Why a map cannot be used ("" when it can): a malformed line, or no line
// at all (the section would be left out of every filing file).
QString VerificaMappaDef(const QString& Nome, const QString& Testo);

// Why a map cannot take the place of the map the program ships for its
// section ("" when it can): it must file every code the shipped map files,
// or the section would travel without those fields in every filing file. It
// may add codes. The reason names the first codes missing and their number.
QString VerificaCoperturaMappaDef(const QString& Nome, const QString& Testo, const QString& TestoSpedito);

// True for an 8-character code of capital letters and digits ("RF001001").
bool CodiceCampoValido(QStringView Codice);
