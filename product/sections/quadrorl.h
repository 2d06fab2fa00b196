#pragma once
// Section RL, capital income and other income: its opener and callback.

#include "product/sections/sezione.h"

extern const TSezione QuadroRL;
bool ApriQuadroRL();
std::int32_t HandleEventQuadroRL(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
