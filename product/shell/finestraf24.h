#pragma once
// Command 406: the return's payments passed to the F24 archive in the log
// window, then the archive's debts screen recalculated.

class TLogForm;

// With a current taxpayer: the passage in the log window (left open for the
// log to be read) and, once it is closed, the debts screen recalculated.
// Without one nothing happens.
void PassaggioF24();
// The passage of the current return, its lines written into Form.
void PassaDatiF24(TLogForm* Form);
