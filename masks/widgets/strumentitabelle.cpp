#include "masks/widgets/strumentitabelle.h"

#include "framework/messages.h"

// Not built yet: each tool says so in the common words.
void RenameDichForm() { ServizioNonDisponibile(QStringLiteral("RenameDichForm")); }
void CloneDichForm() { ServizioNonDisponibile(QStringLiteral("CloneDichForm")); }
void DeleteCodFiscForm() { ServizioNonDisponibile(QStringLiteral("DeleteCodFiscForm")); }
void ControlloElementi(bool) { ServizioNonDisponibile(QStringLiteral("ControlloElementi")); }
void CancellaElementi() { ServizioNonDisponibile(QStringLiteral("CancellaElementi")); }
void ApriCercaTestoForm() { ServizioNonDisponibile(QStringLiteral("ApriCercaTestoForm")); }
void ApriServerInfoForm() { ServizioNonDisponibile(QStringLiteral("ApriServerInfoForm")); }
