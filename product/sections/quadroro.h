#pragma once
// Section RO, the administrators and the members of the control bodies: the registry
// lookup on the tax code, the role lists and the duplicate checks of the save.

#include "product/sections/sezione.h"

extern const TSezione QuadroRO;
bool ApriQuadroRO();
std::int32_t HandleEventQuadroRO(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
