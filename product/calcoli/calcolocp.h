#pragma once
// Section CP, the two-year arrangement with the tax office: the substitute tax
// on the agreed income above the income earned, and the agreed income set
// against the income RF computes.

#include "masks/engine/campi.h"
#include "product/calcoli/lettura.h"

namespace qrv::calcoli {

// What the carry-in reads of the other sections, kept for the computation.
struct TRipresaCP {
    TImporto RedditoRF;  // SUM(rf057003) of the taxpayer's RF rows
};

// Reads RF's income of the taxpayer; false when the statement could not run
// (the income then reads 0).
bool RipresaQuadroCP(const TLettoreQuadri& db, TRipresaCP& r);

// The whole section recomputed from its fields and the carried income. The
// frontispiece's trust code does not change the taxable difference: no other
// section holds the amounts it would take, and the difference of the agreed
// and the earned income is the taxpayer's own in every case.
void CalcoloQuadroCP(TCampiSezione& campi, const TRipresaCP& r);

// The value list a field offers on entry (the rate, the causes of cessation
// and lapse, the year); empty for any other field.
TListaVoci ListaCampoCP(int idMask);

} // namespace qrv::calcoli
