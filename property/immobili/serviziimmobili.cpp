#include "property/immobili/serviziimmobili.h"

#include "masks/engine/createmaskform.h"
#include "property/immobili/elencovariazioni.h"
#include "property/rintraccio/serviziorintraccio.h"

void InstallaServiziImmobili()
{
    ServiziMaschere().OpenElencoVariazioniImmobiliForm = OpenElencoVariazioniImmobiliForm;
    InstallaServiziRintraccio();
}
