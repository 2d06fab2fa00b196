#pragma once
// Section RV, the reconciliation of book and tax values: the final values of
// each row of goods, the totals of the losses carried over, and the fields'
// lists and bounds.

#include "masks/engine/campi.h"

namespace qrv::calcoli {

void CalcoloQuadroRV(TCampiSezione& campi);

// The field handler on entry (0) and exit (1): lists, bounds of the amounts,
// the read-only fields (1 on entry). The tax codes' check is the section's.
int RegoleCampoRV(TCampiSezione& campi, int idMask, int modo);

// The tax-code fields linked to the central registry.
const QList<int>& CodiciFiscaliRV();

} // namespace qrv::calcoli
