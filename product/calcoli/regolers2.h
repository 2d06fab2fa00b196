#pragma once
// The value lists of section RS's second part: years, rate codes, numbers of
// instalments and the codes of its other schedules, offered when a field is
// entered. The number of instalments of a deduction follows the year of its
// row: the instalments still to come and one more.

#include <optional>

#include "masks/engine/campi.h"

namespace qrv::calcoli {

// The list a field offers on entry; none for a field without a list. The
// instalment-number fields read the year of their row from the fields.
std::optional<TListaVoci> ListaCampoRS2(const TCampiSezione& campi, int idMask);

// The field handler: the list on entry (mode 0). Always 0.
int RegoleCampoRS2(TCampiSezione& campi, int idMask, int modo);

} // namespace qrv::calcoli
