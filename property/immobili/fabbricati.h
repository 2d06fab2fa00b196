#pragma once
// The buildings screen: one row per building of the taxpayer (or per period
// of a building whose data change in the year, as continuation rows of a main
// row), with the income-tax values the return carries and the building's IMU.
// The screen is the mask engine's section form on the buildings table; its
// callback wires the fields to the computations of imufabbricato.h.

#include <cstdint>
#include <vector>

#include "framework/events.h"
#include "property/immobili/imufabbricato.h"

namespace qrv::immobili {

// Opens the screen on every element of the current taxpayer.
bool ApriFabbricati();
// Loads, recomputes and saves every building of the current taxpayer without
// a window (after a change of rates or of another main dwelling).
bool RicalcoloFabbricati();
std::int32_t HandleEventFabbricati(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam,
                                   THandleEventParams& Params);

// The taxpayer's (extended code Key1) buildings other than element Key2.
std::vector<TAltroFabbricato> LeggiAltriFabbricati(const QString& Key1, int Key2);

} // namespace qrv::immobili
