#pragma once
// Section RT, capital gains and losses: the code lists, the computation of each
// module and the save check that keeps a module with excessive offsets unsaved.

#include "product/sections/sezione.h"

extern const TSezione QuadroRT;
bool ApriQuadroRT();
std::int32_t HandleEventQuadroRT(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
