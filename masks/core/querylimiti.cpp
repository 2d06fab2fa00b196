#include "masks/core/querylimiti.h"

#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/core/controllocodicefiscale.h"

int ViewQueryLimiti(const QStringList& righe, bool disabilitaControlloLimiti, const QString& caption)
{
    if (!disabilitaControlloLimiti) {
        ViewMessaggio(righe, caption, mtWarning);
        return RispostaCorreggi;
    }
    const int r = ViewQueryMessaggioRigheCaption(righe, caption, mtWarning, {mbOK, mbCancel}, mbOK,
                                                 {QStringLiteral("Continua"), QStringLiteral("Correggi")});
    return r == mrOk ? RispostaContinua : RispostaCorreggi;
}

TContestoUscita ContestoUscitaConDialoghi()
{
    TContestoUscita ctx;
    ctx.avviso = [](const QStringList& righe) {
        return ViewQueryLimiti(righe, PrgConf.Impostazioni.DisabilitaControlloLimiti);
    };
    ctx.messaggioCodice = [](const TEsitoControllo& esito) { MostraEsitoControllo(esito); };
    return ctx;
}

TContestoUscita ContestoUscitaConDialoghi(bool disabilitaControlloLimiti)
{
    TContestoUscita ctx;
    ctx.avviso = [disabilitaControlloLimiti](const QStringList& righe) {
        return ViewQueryLimiti(righe, disabilitaControlloLimiti);
    };
    ctx.messaggioCodice = [](const TEsitoControllo& esito) { MostraEsitoControllo(esito); };
    return ctx;
}
