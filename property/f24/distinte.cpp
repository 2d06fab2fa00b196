#include "property/f24/distinte.h"

// Provisional: the breakdown window and its table come next.
void ApriDistinta(int, const QString&, int) {}
int GetCountDistinte(const QString&, int) { return 0; }
qrv::calcoli::TImporto GetTotaleDistinte(const QString&, int) { return {}; }
void AggiornaBottoneDistinta(int, const QString&, int) {}
int GetIndiceBottoneDistinta(int, const QString&) { return -1; }
