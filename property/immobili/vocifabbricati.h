#pragma once
// The value lists of the buildings screen's code fields, code and text as the
// screen shows them.

#include <QStringList>

#include "masks/engine/campi.h"

namespace qrv::immobili {

// Multiplier group of the IMU base (field 500).
const calcoli::TListaVoci& VociTipoFabbricato();
// IMU usage (502).
const calcoli::TListaVoci& VociUtilizzoImu();
// IMU special case (515).
const calcoli::TListaVoci& VociCasoImu();
// Income-tax usage offered to this declaration type (209).
const calcoli::TListaVoci& VociUtilizzo();
// Income-tax special cases (213).
const calcoli::TListaVoci& VociCasiIrpef();
// Rent reduction (218).
const calcoli::TListaVoci& VociCodiceCanone();
// IMU exemption (2116) for a declaration type and income-tax usage.
calcoli::TListaVoci VociEsenteImu(const QString& TipoDichiarazione, const QString& Utilizzo);
// Special agreed rent (2136) and flat-rate rent tax (2115).
const calcoli::TListaVoci& VociCanoneConcordato();
const calcoli::TListaVoci& VociCedolareSecca();
// The years of presentation of a rental contract: from the year before Anno
// down to 2004.
QStringList AnniPresentazione(int Anno);

} // namespace qrv::immobili
