#pragma once
// Section RK, the excesses and advances moved within a group: its opener and
// callback. RY, beside it in the section tree, is not part of this return.

#include "product/sections/sezione.h"

extern const TSezione QuadroRK;
bool ApriQuadroRK();
std::int32_t HandleEventQuadroRK(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

// RY's node opens nothing.
bool ApriQuadroRY();
