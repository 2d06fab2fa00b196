#pragma once
// Section RM, incomes taxed apart at a rate: four rows of tax code, income,
// rate and tax less what was paid abroad, the balance due or in credit and
// the advances on it. The rate offered is the average rate of the tax
// computation, never below the floor.

#include "masks/engine/campi.h"
#include "product/calcoli/calcoloacconti.h"

namespace qrv::calcoli {

class TLettoreQuadri;

// What the carry-in keeps for the field rules and the computation: the
// average rate (kept when RN has no row) and the balances of the other modules.
struct TStatoRM {
    TImporto AliquotaMedia;
    TImporto SaldiAltriModuli;
};

// The average rate from RN's row of the taxpayer (`rn` reads by the real tax
// code), the balances of the section's other modules (`propri`, by the code
// that keys the section's rows); the totals of a module after the first emptied.
void RipresaQuadroRM(TCampiSezione& campi, const TLettoreQuadri& rn, const TLettoreQuadri& propri, TStatoRM& stato);
// The rows' tax and balance, the total, what is due or in credit, the advances.
void CalcoloQuadroRM(TCampiSezione& campi, const TStatoRM& stato, const TPercentualiAcconto& percentuali);
// The field rules: the rate offered on entering it, the bounds of the tax paid
// abroad, the totals closed on a module after the first (1: read-only).
int RegoleCampoRM(TCampiSezione& campi, int IdMask, int Modo, const TStatoRM& stato);

} // namespace qrv::calcoli
