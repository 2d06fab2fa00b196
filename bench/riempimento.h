#pragma once
// The benchmarks' companies written in one transaction: `riga` writes company
// i and answers whether it could; the first that cannot undoes them all.

#include <functional>

#include "database/dataapi.h"

namespace qrvbench {

inline bool RiempiInTransazione(int aziende, const std::function<bool(int)>& riga)
{
    InizioTransazione();
    for (int i = 0; i < aziende; ++i)
        if (!riga(i)) {
            FineTransazione();
            return false;
        }
    ConsolidaTransazione();
    FineTransazione();
    return true;
}

} // namespace qrvbench
