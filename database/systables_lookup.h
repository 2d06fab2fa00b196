#pragma once
// The lookup table of the central registry: a temporary table of the
// program's connection with the key columns of every registry row, which the
// taxpayer lists and lookups join. Rebuilt at start and after the registry
// changes; its name is kept in PrgConf.LookupAU.NomeTabella.

#include <functional>

void AggiornaTabellaLookupAnagraficaUnica();
// The main window reloads its taxpayer lookup through this (it fills it when
// it exists; empty: nothing to reload).
std::function<void()>& AggiornaLookupDichiaranti();
