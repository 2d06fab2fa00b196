#pragma once
// Section RI, pension funds: the result of each investment line and the
// substitute tax on it.

#include "masks/engine/campi.h"

namespace qrv::calcoli {

void CalcoloQuadroRI(TCampiSezione& campi);

} // namespace qrv::calcoli
