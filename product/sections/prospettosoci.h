#pragma once
// The shareholders' prospect of a company taxed by transparency (section 63):
// its opener, open only when the frontispiece's transparency box is ticked,
// its callback (every field read-only: the generation fills them) and the
// generation that rebuilds the current taxpayer's prospect from TN, RF, RS
// and RM.

#include "product/sections/sezione.h"

extern const TSezione SezioneProspettoSoci;
bool ApriProspettoSoci();
std::int32_t HandleEventProspettoSoci(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

// Rebuilds the current taxpayer's prospect: the old elements are deleted and
// one is written per shareholder and credit entry, then "Operazione
// effettuata". Nothing happens for a frontispiece without the transparency
// box; a statement that fails ends it (the data layer has said why).
void GeneraProspettoSociTrasparenza();
