#pragma once
// Section PN, the trust's income: opened only when the frontispiece's trust
// box holds a code.

#include "product/sections/sezione.h"

extern const TSezione QuadroPN;
bool ApriQuadroPN();
std::int32_t HandleEventQuadroPN(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
