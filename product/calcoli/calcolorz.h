#pragma once
// Section RZ, withholdings on capital income: each withholding from its base
// and rate, the totals of every module on the first, what was paid against
// them, and the fields' lists.

#include <optional>

#include "masks/engine/campi.h"
#include "product/calcoli/lettura.h"

namespace qrv::calcoli {

// The bases and the withholdings of the first block in the taxpayer's other
// modules, five of each, in the order of the block's lines.
struct TAltriModuliRZ {
    TImporto Basi[5], Ritenute[5];
};

// Sums the other modules than `modulo`; none when the statement failed.
std::optional<TAltriModuliRZ> LeggiAltriModuliRZ(const TLettoreQuadri& db, int modulo);

// The whole module recomputed. On the first module (field 15 empty or 1) the
// totals take `altri`; without them (a failed read) the computation stops
// after the withholdings of the first block, as their totals would be wrong.
void CalcoloQuadroRZ(TCampiSezione& campi, const std::optional<TAltriModuliRZ>& altri);

// The module being edited (field 15), 1 when empty.
int ModuloRZ(const TCampiSezione& campi);

// The value list a field offers on entry (the codes, rates, months and years);
// empty for any other field.
TListaVoci ListaCampoRZ(int idMask);
// The notes' codes a note field explains when entered; empty for the others.
QString NoteCampoRZ(int idMask);
// The F24 tax-code fields, each with the lookup of the F24 codes.
const QList<int>& CodiciTributoRZ();

} // namespace qrv::calcoli
