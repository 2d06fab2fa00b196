#pragma once
// How a field's value travels to and from its table column. The column's type
// letter (TipoCampo of the description) chooses the conversion; the field
// object itself never looks at it.
//
//  "$", "E", "N"  number   AsFloat
//  "A"            text     AsString (input type 50 stores yyyymmdd)
//  "D"            date     AsString; a text that is no valid date is stored empty
//  "M"            memo     AsString
//  "S"            integer  AsInteger
// Any other letter raises "Campo non valido: " and the letter.

#include <QVariant>

#include "masks/core/valoricampo.h"

// Writes the column's value into the field.
void CampoDaValoreColonna(TCampoMaschera& campo, const QVariant& valore);
// For a number column: writes the column's double into the field as
// CampoDaValoreColonna writes it, and true; false, writing nothing, for any
// other column.
bool CampoDaNumeroColonna(TCampoMaschera& campo, double valore);
// The value the column takes from the field.
QVariant ValoreColonnaDaCampo(const TCampoMaschera& campo);
// For a number column ("$", "E", "N"): the number ValoreColonnaDaCampo
// holds, without making the value, and true; false for any other column.
bool NumeroColonnaDaCampo(const TCampoMaschera& campo, double& valore);
