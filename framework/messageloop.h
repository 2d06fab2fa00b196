#pragma once
// The program's message loop: it runs until the main window is closed or the
// fatal stop asks it to end.

// Runs the loop; returns when the main window closed or TerminaCicloMessaggi was called.
void EseguiCicloMessaggi();
// Asks the running loop to end (nothing when none runs).
void TerminaCicloMessaggi();
bool CicloMessaggiAttivo();
