#pragma once
// The value lists of section RS, offered when a field is entered: the
// exclusion causes and the cases of the test of non-operating companies, the
// codes of the relief schedules, the years and numbers of instalments.

#include <optional>

#include "masks/engine/campi.h"

namespace qrv::calcoli {

// The list a field offers on entry; none for a field without a list.
std::optional<TListaVoci> ListaCampoRS(int idMask);

// The field handler: the list on entry (mode 0). Always 0.
int RegoleCampoRS(TCampiSezione& campi, int idMask, int modo);

} // namespace qrv::calcoli
