#pragma once
// Section RN recomputed over the taxpayers ticked in the batch runner, each
// return as opening RN and saving it would leave it: RN's own recalculation
// entry, one transaction a return. A verified return is recomputed only when
// the user says so, and stays verified with its date and user; a return
// without an RN row is left without one; a return whose recalculation fails
// is rolled back whole, named at the end, and the others go on.

#include <QString>

enum class TEsitoRicalcoloRN { Ricalcolato, Rinunciato, NonRiuscito };

// The return of Key (made the current taxpayer by the caller).
TEsitoRicalcoloRN RicalcolaQuadroRNDichiarante(const QString& Key);
// The callback of one key: 0 always, a failure never stops a run.
int CallbackRicalcoloQuadroRN(const QString& Key, bool Checked, bool DocuWare);
// Command 720: the runner over the frontispiece's taxpayers.
void RicalcoloQuadroRNSelezione();
