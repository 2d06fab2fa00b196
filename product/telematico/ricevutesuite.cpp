#include "product/telematico/ricevutesuite.h"

#include "filing/ricevuta.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/errors.h"
#include "product/telematico/suitetelematica.h"

bool RicevutaSuiteDaImportare(const QString& FileName)
{
    try {
        QString dataOra, esito, codice, anno;
        LeggiEsitoRicevuta(FileName, dataOra, esito);
        if (esito != QLatin1String("ACCOLTO"))
            return false;
        LeggiCodiceFornituraRicevuta(FileName, codice);
        TipoFornituraRicevuta(FileName, anno);
        return codice == PrgConf.AppInfo.SiglaTel && anno == QString::number(AnnoDichiarazione);
    } catch (const qrv::EErroreSistema&) {
        return true;
    }
}

TEsitoRicevute ImportaRicevuteSuite(const QString& Cartella)
{
    return ImportaRicevute(Cartella, RicevutaSuiteDaImportare);
}

void PrelevaRicevuteDaSuite()
{
    try {
        ScaricaRicevuteDallaSuiteTelematica();
        const QString cartella = CartellaRicevute(ImpCartellaRicevuteSuite);
        if (cartella.isEmpty())
            return;
        MostraEsitoRicevute(ImportaRicevuteSuite(cartella));
    } catch (...) {
        GestisciEccezione(QStringLiteral("PrelevaRicevuteDaSuite"));
    }
}
