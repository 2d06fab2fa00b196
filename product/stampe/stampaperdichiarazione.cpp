#include "product/stampe/stampaperdichiarazione.h"

#include "filing/sorgentedatabase.h"
#include "framework/messages.h"
#include "product/stampe/pdfprodottiform.h"

void StampaSelezioneDatabase(const QString& Funzione,
                             const std::function<bool(TSorgenteDati&, const TOpzioniStampaPdf&, TElencoPdf&)>& Stampa)
{
    try {
        TSorgenteDatabase sorgente;
        TElencoPdf elenco;
        const bool fatto = Stampa(sorgente, TOpzioniStampaPdf::DaConfigurazione(), elenco);
        ChiudiElencoPdf(elenco, fatto);
    } catch (...) {
        GestisciEccezione(Funzione);
    }
}
