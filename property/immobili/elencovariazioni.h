#pragma once
// The list of the taxpayer's properties that have continuation rows, with the
// continuation rows of the focused one below, from which the user picks one
// element.

#include <QString>

// True, with Key2Result the chosen element, when the window closes with OK.
bool OpenElencoVariazioniImmobiliForm(const QString& CodFisc, const QString& IdImmobile, const QString& NomeTabella,
                                      int& Key2Result, int IdRes);
