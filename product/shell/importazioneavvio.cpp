#include "product/shell/importazioneavvio.h"

#include "filing/importazionetracciato.h"
#include "framework/appinfo_esterni.h"
#include "framework/globals.h"
#include "product/shell/servizi.h"

void ImportazioneDaTelematicoAvvio()
{
    ImportazioneTracciatiAvvio(GetPathCorvalen(), PrgConf.AppInfo.Sigla);
}

void ImportazioneFromContabilita()
{
    // Each runs only where its layer installed it: the filing-layout files
    // first, then the accounting program's blocks.
    if (const auto& telematico = ServiziProdotto().ImportazioneDaTelematico)
        telematico();
    if (const auto& contabilita = ServiziProdotto().ImportazioneDaContabilita)
        contabilita();
}
