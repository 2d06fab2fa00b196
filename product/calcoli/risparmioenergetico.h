#pragma once
// The energy-saving works a deduction is claimed for, shared by the sections
// that carry such deductions (GN, TN, GC): their codes with the texts the
// return's instructions give, and the ceiling of the expense by code.

#include "masks/engine/campi.h"

namespace qrv::calcoli {

// Every code, 1 to 17, in order.
const TListaVoci& CodiciRisparmioEnergetico();
// The codes from `da` to `a`.
TListaVoci CodiciRisparmioEnergetico(int da, int a);

// The most the expense may be: the deduction's ceiling (100,000, 60,000 and
// 30,000 euros) over its 55 % rate; 0 for a code without a ceiling.
int TettoRisparmioEnergetico(int codice);

} // namespace qrv::calcoli
