#pragma once
// GN, the schedule of a company controlled in the national tax consolidation:
// its opener (the frontispiece's consolidation box), callback and set-up.

#include "product/sections/sezione.h"

extern const TSezione QuadroGN;
bool ApriQuadroGN();
std::int32_t HandleEventQuadroGN(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
