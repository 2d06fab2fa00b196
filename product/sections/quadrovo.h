#pragma once
// Section VO: options and revocations, one code box each, with its list.

#include "product/sections/sezione.h"

extern const TSezione QuadroVO;
bool ApriQuadroVO();
std::int32_t HandleEventQuadroVO(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
