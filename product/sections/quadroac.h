#pragma once
// Section AC: the condominiums the taxpayer administers (95) and their
// suppliers' rows (96), which name their condominium by its tax code.

#include "product/sections/sezione.h"

extern const TSezione QuadroACCondominio;
bool ApriQuadroACCondominio();
std::int32_t HandleEventQuadroACCondominio(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroACDettaglio;
bool ApriQuadroACDettaglio();
std::int32_t HandleEventQuadroACDettaglio(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);
