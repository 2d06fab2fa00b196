#pragma once
// The product's commands: its ribbon tab "Home", its buttons of the
// "Avanzate" bar, and the dispatcher that runs a command by its number.

#include <vector>

// Builds the ribbon tab "Home", with the common groups between the product's.
void CreaMenuPrg();
// Adds the product's buttons to the "Avanzate" bar.
void CreaMenuAvanzate();
// Runs a command; numbers the product does not know do nothing.
void EseguiComandoMenuPrg(int Comando);
// The numbers the dispatcher knows, ascending.
std::vector<int> ComandiPrg();

// Fills the product's slots of the common menu: its builders, its
// dispatcher and the actions of the filing tools built above it.
void InstallaMenuComune();
