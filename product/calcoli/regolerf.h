#pragma once
// Section RF's field rules, without widgets: which fields are closed to
// input, the bounds a field accepts when it is left, the code lists its code
// fields offer, and what leaving or pressing some fields does. The form's
// handler runs them on the open form; tests run them on a table.

#include <QStringList>

#include "product/calcoli/calcolorf.h"
#include "masks/engine/campi.h"

namespace qrv::calcoli {

// The code list a field of RF offers on entry; nullptr for a field without one.
const TListaVoci* ListaCampoRF(int idMask);

// The rules of a field event (mode 0 enter, 1 exit, 2 key, 3 edit button).
// The result is 1 when the field is closed to input for this visit. Leaving
// an interest-expense field sets the state's compaction flag. The buttons of
// 1113 (ISA adjustment) and 1115 are the caller's.
int RegoleCampoRF(TCampiSezione& campi, int idMask, int modo, TStatoRF& stato);

// The save check: the lines of the error to show (empty when none). The row
// is saved either way.
QStringList ControlloSalvataggioRF(const TCampiSezione& campi);

} // namespace qrv::calcoli
