#pragma once
// What the two parts of the descriptions' unit share beyond resinfo.h: the
// indexes and descriptions read by name from the definition source outside
// the loaded list (resinfo_esterna.cpp), which the list's loading and the
// choice of another source let go.

// Forgets the texts parsed and the tables found in them.
void DimenticaDefinizioniEsterne();
