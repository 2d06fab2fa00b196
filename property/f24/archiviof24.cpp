#include "property/f24/archiviof24.h"

// Provisional: the archive's tables and writers come next.
void PassaDebito_V12_x2025(const TDebitoF24&) {}
void PassaCredito_V12_x2025(const TCreditoF24&) {}
