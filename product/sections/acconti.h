#pragma once
// The advance-payment screen: the next year's IRES advances, those of its
// surcharge and of the surtax of the two-year arrangement, split into their
// instalments, and the plan chosen for the payment of the balance. It opens
// from the tree, recomputes without a window in the product's recalculation
// and in the December run, and recomputes in the second advance's mode for the
// batch of the second advances.

#include "product/calcoli/calcoloacconti.h"
#include "product/sections/sezione.h"

namespace qrv::calcoli {
class TLettoreQuadri;
}

extern const TSezione SezioneAcconti;
bool ApriAcconti();
bool RicalcoloAcconti();
// The same for the recalculation of the return and the passage to F24: the
// screen made from RN when the return has RN and not the screen (see
// RicalcolaSezioneDaRN).
bool RicalcoloAccontiDaRN(bool SoloSeManca = false);
// The same with the reduction box of the second instalment set by the carry-in.
bool RicalcoloAccontiModoSecondoAcconto();
std::int32_t HandleEventAcconti(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

// The split of the current taxpayer's advances: half and half when the
// activity is under the reliability indices (the shipped table of their
// activity codes), unless RF's cause of exclusion is revenues above their
// limit; 40 and 60 otherwise.
qrv::calcoli::TPercentualiAcconto PercentualiAcconto(const qrv::calcoli::TLettoreQuadri& db);

// The table of this edition's plans for the balance.
QString TabellaPianiAcconto();
// The pick of a plan (the edit button of the plan's code).
void ScegliRateAcconto();
