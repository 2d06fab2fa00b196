#pragma once
// The F24 debts screen: the archive's debts of the current taxpayer, their
// instalment plans, interest and due dates. Thin wiring over the plan
// computation of rate.h.

#include <QString>
#include <cstdint>

#include "framework/events.h"

// Recomputes the debts screen of the current taxpayer without a window.
void RicalcoloDebitiF24();
// Opens the debts screen on every debt of the current taxpayer.
bool ApriDebitiF24();

// The section callback.
std::int32_t HandleEventDebitiF24(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam,
                                  THandleEventParams& Params);

// The row editor's field events.
enum TModoCampoDebiti : int { mdEntrata = 0, mdUscita = 1, mdBottone = 2 };
// 1 on entry makes the field read-only until it is left, otherwise 0.
int GestioneCampoDebitiF24(int IdMask, int Valore, int Modo);

// Looks a tribute code up in the tribute-code table, or lets the user choose
// one when Codice is empty; fills the code, section and format fields (the
// format when empty or ForzaFormato) and, for a debt, the minimum, the
// act and office flags and the body code. False when nothing was chosen.
bool Tabella_CT_versamenti(const QString& CodiceTributo, bool Credito, int IdMaskCodice, int IdMaskSezione,
                           int IdMaskFormato, bool ForzaFormato);
