#pragma once
// Section RM, incomes taxed apart at a rate: the average rate carried in from RN,
// the rows' tax, the balance and the advances.

#include "product/sections/sezione.h"

extern const TSezione QuadroRM;
bool ApriQuadroRM();
std::int32_t HandleEventQuadroRM(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
