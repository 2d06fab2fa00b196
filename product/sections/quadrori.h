#pragma once
// Section RI, pension funds: its opener and callback.

#include "product/sections/sezione.h"

extern const TSezione QuadroRI;
bool ApriQuadroRI();
std::int32_t HandleEventQuadroRI(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
