#pragma once
// Section RK, the excesses and advances moved between the companies of a
// group: the excesses given to the group, the totals of those received and
// what is left of them, and the case lists of the transfers.

#include "masks/engine/campi.h"

namespace qrv::calcoli {

// The whole element recomputed; `elemento` is its number (field 15). The
// excesses given to the group are totalled on the first element only.
void CalcoloQuadroRK(TCampiSezione& campi, int elemento);

// The field handler: on entry (0) a case field gets its list; the totals of
// the first element (160-165) answer 1 (read-only) on every event of a
// later element. Every other field and event answers 0.
int RegoleCampoRK(TCampiSezione& campi, int idMask, int modo, int elemento);

// The counterparts' tax-code fields, linked to the central registry.
const QList<int>& CodiciFiscaliRK();

} // namespace qrv::calcoli
