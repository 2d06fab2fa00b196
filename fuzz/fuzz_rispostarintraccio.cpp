// The property-tracing service's answer: its result, the land-registry reply
// it carries and that reply's outcome, then the reply read into both lists.
#include "fuzz/comune.h"
#include "property/rintraccio/letturarintraccio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    const TRispostaRintraccio r = LeggiRispostaRintraccio(QString::fromUtf8(qrvfuzz::Byte(dati, n)));
    (void)r.RigheErrore().size();
    if (r.Esito == TRispostaRintraccio::Valida) {
        TElencoImmobili e;
        QString errore;
        (void)LeggiElencoImmobili(r.XmlRibes, teFabbricati, e, errore);
    }
    return 0;
}
