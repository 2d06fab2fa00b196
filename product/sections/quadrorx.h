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
