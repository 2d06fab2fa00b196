#pragma once
// Section GC, the consolidated company's credits and deductions: the excess
// of last year's tax still to use, and the rules of its fields (value lists,
// the ceilings of the energy-saving expenses, the year a code implies).

#include <optional>

#include "masks/engine/campi.h"

namespace qrv::calcoli {

// The excess still to use: last year's excess less what went to F24 and what
// went to the group's companies.
void CalcoloQuadroGC(TCampiSezione& campi);

// The list a field offers on entry; none for a field without a list.
std::optional<TListaVoci> ListaCampoGC(int idMask);

// The field handler's rules that need no widget: lists on entry, ranges, the
// year of energy-saving code 8 on exit. Always 0.
int RegoleCampoGC(TCampiSezione& campi, int idMask, int modo);

} // namespace qrv::calcoli
