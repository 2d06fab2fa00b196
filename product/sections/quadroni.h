#pragma once
// Section NI: subjects by tax code and their amounts, totalled on the first
// element.

#include "product/sections/sezione.h"

extern const TSezione QuadroNI;
bool ApriQuadroNI();
std::int32_t HandleEventQuadroNI(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
