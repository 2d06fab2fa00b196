#pragma once
// Section RX, the return's debts, credits and excesses: its opener, callback
// and recalculation entry.

#include "product/sections/sezione.h"

extern const TSezione QuadroRX;
bool ApriQuadroRX();
std::int32_t HandleEventQuadroRX(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

// The recalculation chain's entry: RX carried in and computed without being
// shown; it marks nothing for review.
bool RicalcoloQuadroRX();

// RX for the recalculation of the return and the passage to F24: made from
// RN when the return has RN and no RX (see RicalcolaSezioneDaRN).
bool RicalcoloQuadroRXDaRN(bool SoloSeManca = false);

// RX once RN has left the return: the IRES line's debt and credit, which RN
// gave, are cleared and RX is recomputed from what is left (another regime
// rewrites the credit); a row left with nothing, all of whose figures were
// carried in, is deleted without a message. No dialog waits. False when a
// step failed.
bool RicalcoloQuadroRXSenzaRN();
