#include "property/f24/debitif24.h"

// Provisional: the debts screen comes next.
void RicalcoloDebitiF24() {}
