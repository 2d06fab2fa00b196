#include "property/rintraccio/serviziorintraccio.h"

#include "framework/globals.h"
#include "masks/engine/createmaskform.h"
#include "property/rintraccio/elencoimmobili.h"
#include "property/rintraccio/rintraccio.h"

void InstallaServiziRintraccio()
{
    auto& s = ServiziMaschere();
    s.NuovaRichiestaRintraccio = [](const QString& Key1) { return AggiornaElencoImmobili(Key1); };
    s.AggiornaDaRintraccioImmobili = [](const QString& Key1, int Elemento, int IdRes) {
        return IdRes == PrgConf.RintraccioImmobili.IdResTerreni
                   ? AggiornaTerrenoDaRintraccioImmobili(Key1, Elemento, IdRes)
                   : AggiornaFabbricatoDaRintraccioImmobili(Key1, Elemento, IdRes);
    };
    s.AggiungiDaRintraccioImmobili = [](const QString& Key1, int Elemento, int IdRes, bool& ElementoAggiornato) {
        return IdRes == PrgConf.RintraccioImmobili.IdResTerreni
                   ? AggiungiTerreniDaElencoImmobili(Key1, Elemento, IdRes, ElementoAggiornato)
                   : AggiungiFabbricatiDaElencoImmobili(Key1, Elemento, IdRes, ElementoAggiornato);
    };
}
