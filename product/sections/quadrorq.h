#pragma once
// RQ, the substitute taxes: its opener and callback; the computation and the
// field rules are in product/calcoli/calcolorq.

#include "product/sections/sezione.h"

extern const TSezione QuadroRQ;
bool ApriQuadroRQ();
std::int32_t HandleEventQuadroRQ(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
