#pragma once
// The end of the database start-up: an empty central registry is filled from
// the common dBASE file of older installations ("au-2008.dbf" in the earlier
// data folder), with the stamp of the file recorded so that it is taken once.

#include <QString>

bool AggiornaAnagraficaUnicaDaDBF();
// The progress of the start-up fillers on the splash's description line:
// "text position di total", "text position elementi " while a file loads.
int MostraProgressoSplash(const QString& Testo, int Posizione, int Totale);
