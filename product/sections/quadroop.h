#pragma once
// Section OP: the options of the subjects, whose rules are the value lists its
// fields offer on entry.

#include "product/sections/sezione.h"

extern const TSezione QuadroOP;
bool ApriQuadroOP();
std::int32_t HandleEventQuadroOP(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
