#pragma once
// RN and its advances page (section 64): one callback for both pages, and
// openers that first ask the frontispiece whether RN applies at all.

#include "product/sections/sezione.h"

extern const TSezione QuadroRN;
bool ApriQuadroRN();
std::int32_t HandleEventQuadroRN(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

// The advances page of RN: RN's opener on section 64, with RN's callback.
extern const TSezione QuadroRN64;
bool ApriQuadroRN64();

// The recalculation entry, with the flags of the taxpayer being recalculated.
bool RicalcoloQuadroRN();
