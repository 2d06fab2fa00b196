// The answer envelope of the municipal rates service and of the
// prepaid-account service.
#include "fuzz/comune.h"
#include "property/aliquoteimu/wssoap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    QString risultato, errore;
    // The rates service's operations and the prepaid-account service's (the
    // same reader serves both envelopes).
    for (const char* op : {"EstrattoXmlAliquoteImu", "EstrattoCompletoAliquoteImu", "RintraccioImmobiliMirtano"}) {
        if (LeggiRispostaSoap(qrvfuzz::Byte(dati, n), QString::fromLatin1(op), risultato, errore))
            (void)risultato.size();
        else
            (void)errore.size();
    }
    return 0;
}
