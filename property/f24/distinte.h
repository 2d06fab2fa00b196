#pragma once
// Breakdown lists of amount fields: a list of lines (description, amount)
// whose total becomes the field's value. A section puts the breakdown's
// button on the field, opens the list from it and asks for its count and
// total. The list is identified by the taxpayer, the field's row id and the
// breakdown id kept in another field of the section (IdMaskKey42).

#include "framework/importo.h"

#include <QString>

// Opens the breakdown window of amount field IdMask of the open section form.
void ApriDistinta(int IdMask, const QString& IdRigo, int IdMaskKey42);
// Number of lines of the breakdown; 0 without a row id, a breakdown id or table.
int GetCountDistinte(const QString& IdRigo, int IdMaskKey42);
// The exact sum of the breakdown's amounts; 0 in the same cases as the count.
qrv::calcoli::TImporto GetTotaleDistinte(const QString& IdRigo, int IdMaskKey42);
// Sets up the field's breakdown button and shows whether the list has lines.
void AggiornaBottoneDistinta(int IdMask, const QString& IdRigo, int IdMaskKey42);
// Index of the field's breakdown button, made when missing; -1 without the field.
int GetIndiceBottoneDistinta(int IdMask, const QString& IdRigo);
