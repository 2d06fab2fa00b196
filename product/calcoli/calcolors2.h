#pragma once
// The second part of section RS: deductions spread over instalments, by year
// and rate code within a ceiling, and the total of this year's instalments.

#include "masks/engine/campi.h"

namespace qrv::calcoli {

void CalcoloQuadroRS2(TCampiSezione& campi);

} // namespace qrv::calcoli
