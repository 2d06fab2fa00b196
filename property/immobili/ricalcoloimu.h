#pragma once
// The IMU of the saved land and building rows follows the municipal rates: a
// change of a municipality's rates marks every taxpayer who holds a property
// subject to IMU there, and the next opening of either property screen for a
// marked taxpayer recomputes his buildings and his land before showing them.

#include <QString>
#include <QStringList>

// Writes the IMU recalculation mark (SegnalaRicalcoloImu, under the real tax
// code) for every taxpayer with a land or building row of the municipality
// CodiceComune subject to IMU. Meant to run inside the transaction that
// changes the municipality's rates, so that the marks and the rates are kept
// or undone together. False when the rows could not be read.
bool SegnalaRicalcoloImuComune(const QString& CodiceComune);
// The same for many municipalities, their rows read fifty municipalities a
// statement. False when the rows could not be read; nothing is shown then
// (the caller says what did not take).
bool SegnalaRicalcoloImuComuni(const QStringList& CodiciComuni);

// When the current taxpayer carries the IMU mark: his buildings, then his
// land, are recomputed without a window and the mark is deleted. False when a
// recomputation did not run (the mark then stays for the next opening).
bool RicalcoloImuSegnalato();
