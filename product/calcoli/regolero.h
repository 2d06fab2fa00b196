#pragma once
// Section RO, the administrators and members of the control bodies: the value
// lists of the role codes and the duplicate checks of the save.

#include <QStringList>

#include "masks/engine/campi.h"

namespace qrv::calcoli {

class TLettoreQuadri;

// The field rules: the lists of the qualification and the office on
// entering them. Always 0.
int RegoleCampoRO(TCampiSezione& campi, int IdMask, int Modo);

// The frontispiece's representative has this tax code.
bool EsisteRappresentanteFrontespizio(const TLettoreQuadri& db, const QString& CodiceFiscale);
// The taxpayer has an element of RO with this tax code.
bool EsisteAmministratoreQuadroRO(const TLettoreQuadri& db, const QString& CodiceFiscale);

// The messages of the save check, in order; the element is saved whatever
// they say. An empty code is not compared.
QStringList ControlloSalvataggioRO(const TLettoreQuadri& db, const QString& CodiceFiscale, bool Inserimento);

} // namespace qrv::calcoli
