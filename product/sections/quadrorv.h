#pragma once
// Section RV, the reconciliation of book and tax values: its opener and
// callback.

#include "product/sections/sezione.h"

extern const TSezione QuadroRV;
bool ApriQuadroRV();
std::int32_t HandleEventQuadroRV(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
