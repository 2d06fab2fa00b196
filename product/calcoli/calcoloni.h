#pragma once
// Section NI: the first element carries in field 137 the total of the
// amounts of NI8 to NI12 of every element of the section.

#include "masks/engine/campi.h"
#include "product/calcoli/lettura.h"

namespace qrv::calcoli {

// The amounts of NI8-NI12 of the taxpayer's elements other than `elemento`;
// 0 without rows. False when the section's table could not be read.
bool SommaAltriElementiNI(const TLettoreQuadri& db, int elemento, TImporto& somma);

// On the first element (`elemento` 1) 137 = `altri` + its own 128, 130,
// 132, 134 and 136; on the others nothing changes.
void CalcoloQuadroNI(TCampiSezione& campi, int elemento, TImporto altri);

// The fields closed on the elements after the first (the group's advances
// and the total): 1 on entering them there, else 0.
int RegoleCampoNI(int idMask, int modo, int elemento);

// The tax-code fields of the section, linked to the registry.
const QList<int>& CampiCodiceFiscaleNI();

} // namespace qrv::calcoli
