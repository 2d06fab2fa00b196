#pragma once
// Section RL, capital income and other income: the totals of its lines, and
// the lines that only the first module holds.

#include "masks/engine/campi.h"

namespace qrv::calcoli {

void CalcoloQuadroRL(TCampiSezione& campi);

// The field handler on entry (mode 0) and on the edit button (mode 3): the
// income types' lists; on a module after the first the lines of the other
// income are set to 0 and kept read-only (1); an expense is bounded by the
// income of its line.
int RegoleCampoRL(TCampiSezione& campi, int idMask, int modo);

} // namespace qrv::calcoli
