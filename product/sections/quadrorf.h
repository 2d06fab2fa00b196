#pragma once
// RF: the opener, callback and recalculation entry of the section.

#include "product/sections/sezione.h"

extern const TSezione QuadroRF;
bool ApriQuadroRF();
std::int32_t HandleEventQuadroRF(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

bool RicalcoloQuadroRF();
