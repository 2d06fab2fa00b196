#pragma once
// Section RZ, withholdings on capital income: its opener and callback.

#include "product/sections/sezione.h"

extern const TSezione QuadroRZ;
bool ApriQuadroRZ();
std::int32_t HandleEventQuadroRZ(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
