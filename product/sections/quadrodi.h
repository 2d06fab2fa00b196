#pragma once
// Section DI: one line an element, by F24 tax code and year.

#include "product/sections/sezione.h"

extern const TSezione QuadroDI;
bool ApriQuadroDI();
std::int32_t HandleEventQuadroDI(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
