#pragma once
// RS2, the second part of RS: its opener and callback; the balance sheet
// window is its menu's command.

#include "product/sections/sezione.h"

extern const TSezione QuadroRS2;
bool ApriQuadroRS2();
std::int32_t HandleEventQuadroRS2(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
