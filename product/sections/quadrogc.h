#pragma once
// Section GC, the credits and deductions of a company in the national tax
// consolidation: opened only when the frontispiece's consolidation box is
// ticked.

#include "product/sections/sezione.h"

extern const TSezione QuadroGC;
bool ApriQuadroGC();
std::int32_t HandleEventQuadroGC(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
