#pragma once
// RU, the business tax credits, one element per credit: its opener, callback
// and set-up (the credit-code lookups, the breakdown list of field 245).

#include "product/sections/sezione.h"

extern const TSezione QuadroRU;
bool ApriQuadroRU();
std::int32_t HandleEventQuadroRU(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
