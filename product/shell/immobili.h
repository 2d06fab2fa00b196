#pragma once
// The work tables of the taxpayer's land and buildings that count for the
// return, the numbering of the buildings' rental references and the one-off
// recalculation of buildings after a property import.

#include <QString>

#include "property/immobili/tabellairpef.h"  // GeneraTabellaImmobiliIrpef

// Numbers the rental references of the buildings, RighePerModulo to a module
// (rows located by the taxpayer's extended tax code, their key).
void ScrivoRiferimentoAffitto(int RighePerModulo);
// After the buildings screen closed: the buildings recalculated once when a
// property import left its marker.
void RicalcoloImmobiliImportati(const QString& CodiceFiscale);
