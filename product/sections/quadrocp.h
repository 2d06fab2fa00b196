#pragma once
// Section CP, the two-year arrangement with the tax office: its opener and
// callback.

#include "product/sections/sezione.h"

extern const TSezione QuadroCP;
bool ApriQuadroCP();
std::int32_t HandleEventQuadroCP(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
