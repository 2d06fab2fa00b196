#pragma once
// The summary of every taxpayer's advance instalments (commands 709 and
// 714): one row per frontispiece, by name, with the first and second
// instalment of IRES, of RM5, of RQ62, of RQ48 and of the IRES surcharge
// from the advance-payment screen, in the generic grid with its export.

#include <QString>
#include <QStringList>

// The statement and the grid's captions, one per column it selects.
QString SQLRiepilogoAcconti();
const QStringList& CaptionRiepilogoAcconti();
void VisualizzaRiepilogoAcconti();
