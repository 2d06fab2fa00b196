#pragma once
// RH, the income from holdings in partnerships: its opener and callback. The
// holdings' tax codes are linked to the central registry and checked when
// left; the computation nets the holdings' income and losses for RN.

#include "product/sections/sezione.h"

extern const TSezione QuadroRH;
bool ApriQuadroRH();
std::int32_t HandleEventQuadroRH(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
