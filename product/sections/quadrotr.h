#pragma once
// Section TR: the exit and transfer abroad, whose rules are the value lists of
// its type codes; RN reads its deferred and suspended tax.

#include "product/sections/sezione.h"

extern const TSezione QuadroTR;
bool ApriQuadroTR();
std::int32_t HandleEventQuadroTR(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
