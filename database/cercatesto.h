#pragma once
// A text looked for in every table of the current database: for each table,
// the rows in which some column (texts, numbers as the engine writes them,
// dates as the program shows them, dd/mm/yyyy) begins with, ends with or
// holds the text. Read only; the text is searched as typed: "%" and "_" are
// themselves, and a text with a NUL, which no stored value holds, finds
// nothing.

#include <QString>
#include <QStringList>

#include "database/strumenticodici.h"

enum TModoRicercaTesto { mrtIniziaPer = 0, mrtFiniscePer = 1, mrtContiene = 2 };

// The character that makes the next one of a LIKE pattern literal.
inline constexpr char16_t EscapeRicercaTesto = u'!';

// The pattern of LIKE (with ESCAPE EscapeRicercaTesto) for the text and the
// way: its "%", "_" and escape characters escaped.
QString PatternRicercaTesto(const QString& Testo, TModoRicercaTesto Modo);

// Rows of the table where some column matches; 0 for an empty table, a
// table without readable columns or a query that fails (reported under
// "EsisteTesto").
int EsisteTesto(const QString& NomeTabella, const QString& Testo, TModoRicercaTesto Modo);

// Runs EsisteTesto on every table and logs "Tabella: " + T + " (" + count +
// ")" for those with matches; true when any.
bool LoopEsisteTesto(const QString& Testo, TModoRicercaTesto Modo, const TAvanzamentoStrumenti& A = {});
