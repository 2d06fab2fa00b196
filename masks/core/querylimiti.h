#pragma once
// The warning of a failed field check, and the exit-check context that shows
// its warnings with the program's dialogs.

#include <QString>
#include <QStringList>

#include "masks/core/controllouscita.h"

// With `disabilitaControlloLimiti` the user may pass over the failed check: a
// warning question with "Continua" (the default, result 1) and "Correggi"
// (result 2). Without it the lines are only shown and the result is 2.
int ViewQueryLimiti(const QStringList& righe, bool disabilitaControlloLimiti, const QString& caption = QString());

// An exit-check context whose warnings are ViewQueryLimiti and whose tax-code
// messages are error dialogs; by default the user setting
// DisabilitaControlloLimiti decides whether a failed check may be passed over.
TContestoUscita ContestoUscitaConDialoghi();
TContestoUscita ContestoUscitaConDialoghi(bool disabilitaControlloLimiti);
