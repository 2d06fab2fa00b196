#pragma once
// Section RN recomputed over the taxpayers ticked in the batch runner, each
// return as opening RN and saving it would leave it: RN's own recalculation
// entry, each return in a level of its own. A verified return is recomputed only when
// the user says so, and stays verified with its date and user; a return
// without an RN row is left without one; a return whose recalculation fails
// is rolled back whole, named at the end, and the others go on. The run
// commits its returns a block at a time (TBloccoTransazioni).

#include <QString>

enum class TEsitoRicalcoloRN { Ricalcolato, Rinunciato, NonRiuscito };

class TBloccoTransazioni;

// The return of Key (made the current taxpayer by the caller), in a
// transaction of its own or, with Blocco, in a level of the run's block.
TEsitoRicalcoloRN RicalcolaQuadroRNDichiarante(const QString& Key, TBloccoTransazioni* Blocco = nullptr);
// The callback of one key: 0 always, a failure never stops a run.
int CallbackRicalcoloQuadroRN(const QString& Key, bool Checked, bool DocuWare);
// Command 720: the runner over the frontispiece's taxpayers.
void RicalcoloQuadroRNSelezione();
