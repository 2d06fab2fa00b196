#pragma once
// The work tables of the taxpayer's land and buildings that count for the
// return, the numbering of the buildings' rental references and the one-off
// recalculation of buildings after a property import.

#include <QString>

enum TTipoImmobili : int { tiTerreni = 0, tiFabbricati = 1, tiFabbricatiSocieta = 2 };

// The property subsystem's index, whose resources 50 and 51 are the land and
// buildings tables.
inline const QString FileInfImmobili = QStringLiteral("ICI-2025.INF");

// The "#" work table NomeTabellaTemp of the current taxpayer's flagged land
// (Tipo 0) or buildings (1; 2 the company buildings): each main element
// followed by its continuation rows, key2 renumbered 1..n and the source's
// key2 kept in key2orig. True when the table was created.
bool GeneraTabellaImmobiliIrpef(int Tipo, const QString& NomeTabellaTemp);
// Numbers the rental references of the buildings, RighePerModulo to a module.
void ScrivoRiferimentoAffitto(int RighePerModulo);
// After the buildings screen closed: the buildings recalculated once when a
// property import left its marker.
void RicalcoloImmobiliImportati(const QString& CodiceFiscale);
