#pragma once
// RS: the opener and callback of the section; its second part is RS2's unit.

#include "product/sections/sezione.h"

extern const TSezione QuadroRS;
bool ApriQuadroRS();
std::int32_t HandleEventQuadroRS(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
