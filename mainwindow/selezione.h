#pragma once
// The rules of the taxpayer selection that need no window.

#include <QString>

#include "framework/globals.h"

// Whether a code suits the kind of taxpayer the product takes: 16 characters
// for a person, 11 for a company (the base code, before "_"); a code holding
// "#" always passes. Unless silent, "Tipo dichiarante incompatibile".
bool ControllaTipoDichiarante(TFiltroCF Filtro, const QString& Codice, bool Silenzioso);

// The statement of the taxpayer lookup: the returns (alias frd) with the name
// from the central registry (alias au) as "denominazione", then the listed
// columns of the return table; with groups, only the group's returns and
// those without a group.
QString SQLLookupDichiaranti(const QString& TabellaDich, const QString& TabellaAU, const QString& Colonne, bool Gruppi,
                             const QString& LinkGruppo, const QString& Gruppo);
