#pragma once
// The indicators section: its box 110 empties and closes the two amounts.

#include "product/sections/sezione.h"

extern const TSezione QuadroIndicatori;
bool ApriQuadroIndicatori();
std::int32_t HandleEventQuadroIndicatori(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
