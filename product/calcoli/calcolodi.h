#pragma once
// Section DI, one element a line: the F24 tax code and the tax year offered
// when their fields are entered, and the amount of the accounting errors held
// to the greater credit when that is given and smaller.

#include <optional>

#include "masks/engine/campi.h"

namespace qrv::calcoli {

// The list a field offers on entry: the tax codes (103) and the years (104).
std::optional<TListaVoci> ListaCampoDI(int idMask);

// The field handler: the list on entry. Always 0.
int RegoleCampoDI(TCampiSezione& campi, int idMask, int modo);

// 105 = 106 when 106 is above 0 and below 105; otherwise nothing changes.
void CalcoloQuadroDI(TCampiSezione& campi);

} // namespace qrv::calcoli
