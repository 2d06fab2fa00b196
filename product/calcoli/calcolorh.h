#pragma once
// Section RH: the income and losses drawn from holdings in partnerships. Four
// holding rows with the entity's type, two further rows, and the totals that
// net the income against the losses, keep the minimum income and cap the use
// of earlier losses. RN reads its totals (the income, the minimum income, the
// losses, the net totals and two credits). The computation and the field
// rules work on the fields of the open section only, so the open form, the
// recalculation and a test run the same code.

#include <QString>

#include "masks/engine/campi.h"

namespace qrv::calcoli {

// What the section unit reads of the taxpayer before a computation.
struct TContestoRH {
    QString Situazione;  // the frontispiece's "situazione" code
};

// The holding types the type fields offer, with their descriptions.
const TListaVoci& TipiPartecipazioneRH();

// The caps on the earlier losses the user enters: lowers fields 1169, 1170
// and 170 to what the income left after the minimum income allows.
void LimitiPerditeQuadroRH(TCampiSezione& campi, const TContestoRH& ctx);

// The whole computation, in its order (the caps included).
void CalcoloQuadroRH(TCampiSezione& campi, const TContestoRH& ctx);

// The field rules that need no widgets: the type list on entry, the range of
// a row's minimum income, and the earlier losses of the partnerships' own
// accounts (field 168), allowed on the first element only. `elemento` is the
// element being edited (1 for the first). 1 makes the entered field read-only.
int RegoleCampoRH(TCampiSezione& campi, int idMask, int modo, int elemento);

} // namespace qrv::calcoli
