#pragma once
// What a start imports before the main window opens (event 13): the returns
// other programs left in the exchange folder in the filing layout, then the
// accounting program's block files.

// The start-up imports, in their order.
void ImportazioneFromContabilita();

// The filing-layout files of the exchange folder (PrgConf.Dirs.Corvalen).
void ImportazioneDaTelematicoAvvio();
