#pragma once
// What the units of the sections read of the return in hand and of its open
// form, written once for all of them: the unity build compiles several of
// them as one unit, where a helper of each would meet another's.

#include <QString>

#include "framework/globals.h"
#include "masks/engine/fieldapi.h"

// The extended tax code of the return being edited: the key of its rows.
inline QString CodFiscCorrente() { return PrgConf.CurrDich.CodFiscEsteso; }

// A numeric field of the open form.
inline double F(int IdMask) { return GetIdMaskAsFloat(IdMask, false); }
