#pragma once
// TN, the schedule of a company transparent for tax: its opener (the
// frontispiece's transparency box), callback and set-up.

#include "product/sections/sezione.h"

extern const TSezione QuadroTN;
bool ApriQuadroTN();
std::int32_t HandleEventQuadroTN(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
