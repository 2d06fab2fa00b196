#pragma once
// The frontispiece (section 3): the return's identity page, whose table is
// also the product's table of returns. Its carry-in sets the boxes of the
// sections that hold rows for the taxpayer.

#include <QString>

#include "product/sections/sezione.h"

extern const TSezione SezioneFrontespizio;

bool ApriFrontespizio();
bool RicalcoloFrontespizio();
std::int32_t HandleEventFrontespizio(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

void InizializzaFrontespizio();
int GestioneCampoFrontespizio(int IdMask, int Valore, int Modo);
int ControlloSalvataggioFrontespizio();
void MenuFrontespizio(int Comando);
void RipresaFrontespizio();

// True when the table has a row of the current taxpayer (extended code).
bool EsistonoRigheDichiarante(const QString& NomeTabella);
bool EsistonoRigheQuadro(int IdRes);
// The next progressive number offered to a new return in field 1101.
void ProgressivoFrontespizio();

// After last year's frontispiece rows were copied into this edition's table:
// the tax period of every return moved on by one year. Last year's returns
// declared periods ending in the year before this edition's period, so a
// date of that year moves to this edition's period year and a date of the
// year before it (the start of a period across two years) moves by one year
// too; dates of other years stay. False when the table could not be opened.
bool ElaboroFrontespizio();
// The move of one date "dd/mm/yyyy" (an empty date stays empty).
QString SpostaDataPeriodo(const QString& Data);

// The box of the frontispiece that tells a section is filled, by section
// number; 0 for a section without one.
int BoxQuadroCompilato(int IdRes);
// The box of section IdRes in the frontispiece row of the return Key1 set
// when the section has rows for it, cleared when it has none: the boxes
// follow the rows wherever these change, not only when the frontispiece
// is opened again. True for a section without a box; false when the rows
// could not be read or the box not written.
bool AggiornaBoxQuadroCompilato(int IdRes, const QString& Key1);
