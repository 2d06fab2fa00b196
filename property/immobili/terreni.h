#pragma once
// The land screen: the section form of the land table (resource 50) in which
// the user keeps the taxpayer's parcels, each a main row followed by the
// continuation rows of its periods, with their income for the return and
// their IMU. Thin wiring over the computations of imuterreno.h.

#include <QString>
#include <cstdint>

#include "framework/events.h"

// Opens the screen on every element of the current taxpayer.
bool ApriTerreni();
// Loads, recomputes and saves every land row of the current taxpayer without
// a window (after a change of rates); the computation reads the rate again.
bool RicalcoloTerreni();

// The section callback.
std::int32_t HandleEventTerreni(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam,
                                THandleEventParams& Params);

// Shows and hides the page groups: income tax with field 109, IMU with 110.
void SezioniTerreni();

// The days of possession for the income tax of the parcel of the open row:
// those of its other rows subject to the income tax plus the row's own.
int TotaleGiorniPossessoTerreno();

// The continuation link: the user picks the main land among the taxpayer's
// others, and the row takes its data. True when a main row was taken.
bool ContinuazioneTerreni();

// Leaving one of the two possession percentages (123 income tax, 139 IMU)
// offers to copy it into the other when they differ.
void AllineaPercentualePossesso(int Da, int A);
