#pragma once
// Section RT, capital gains and losses taxed apart from business income: per
// module, four blocks of gain or loss (two at their substitute-tax rate, the
// qualified holdings by period code, the funds' block), the value lists of
// its code fields and the save check on the offsets that pass their gain.

#include <QStringList>

#include "masks/engine/campi.h"

namespace qrv::calcoli {

// The whole module recomputed; the loss and gain of each block start from 0.
void CalcoloQuadroRT(TCampiSezione& campi);
// The findings that keep the module from being saved, one a line (empty: it
// is saved).
QStringList ControlloSalvataggioRT(const TCampiSezione& campi);
// The field rules: the value lists of the code fields on entering. Always 0.
int RegoleCampoRT(TCampiSezione& campi, int IdMask, int Modo);

} // namespace qrv::calcoli
