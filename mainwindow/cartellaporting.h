#pragma once
// The registry's workbook for review: a work table written as an Excel
// workbook the user may look through and correct before it goes to the other
// product line, and the reviewed workbook turned into the registry's
// exchange file. Every cell is a text; row 1 of each sheet holds the column
// names; the table's first column is left out (for the registry, the filler
// before the tax code). The program writes its workbooks in the Office Open
// XML form, so the workbook's name ends in ".xlsx".

#include <QString>

#include "mainwindow/scambioporting.h"

// Rows of table per sheet: a row whose ordinal is a multiple of it starts a
// new sheet, so the first sheet holds one row less than the others.
inline constexpr int RigheFoglioTrascoSV = 50000;

// "#PXT_ANA" -> "<porting folder>pxt-ana.xlsx".
QString PercorsoCartellaTrascoSV(const QString& Tabella);

// Writes the work table as its workbook, rows ordered by tax code; a missing
// table is told ("Tabella non trovata: ") and nothing is saved; an
// interrupted run saves nothing. RighePerFoglio other than the default is
// for tests only.
bool EsportaTabellaTrascoSVToExcel(const QString& Tabella, const TAvanzamentoPorting& Avanzamento,
                                   int RighePerFoglio = RigheFoglioTrascoSV);
bool EsportaTrascoAnagraficaSVToExcel(const TAvanzamentoPorting& Avanzamento);

// Turns the registry's workbook into its exchange file: every sheet's header
// must name the layout's fields from the tax code on, in order; a row without
// a tax code is left out; each cell is cut to its field's width. A birth date
// written in the workbook as dd/mm/yyyy goes back as yyyymmdd, as the table's
// direct export writes it. On any failure or interruption no exchange file
// is left.
bool ExcelToTrascoSV(const QString& Tabella, const TAvanzamentoPorting& Avanzamento);
bool ExcelToAnagraficaGestionaleSV(const TAvanzamentoPorting& Avanzamento);
