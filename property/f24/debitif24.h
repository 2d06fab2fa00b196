#pragma once
// The F24 debts screen: the archive's debts of the current taxpayer, their
// instalment plans, interest and due dates.

// Recomputes the debts screen of the current taxpayer without a window.
void RicalcoloDebitiF24();
