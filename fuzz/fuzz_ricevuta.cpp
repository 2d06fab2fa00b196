// The Agency's receipt files: the strict reader of the import, the lenient
// one of the detail list, and the first record as the header readers see it.
#include "filing/ricevuta.h"
#include "fuzz/comune.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    const QByteArray b = qrvfuzz::Byte(dati, n);
    TRicevuta r;
    QString errore;
    const bool letta = LeggiRicevuta(b, r, errore);
    // A receipt is read whole or refused with a reason, never both.
    if (letta == !errore.isEmpty())
        __builtin_trap();
    if (letta) {
        if (r.LunghezzaRecord != LUNGHEZZA_RICEVUTA && r.LunghezzaRecord != LUNGHEZZA_RICEVUTA_BREVE)
            __builtin_trap();
        if (r.Dichiarazioni.size() >= b.size() / r.LunghezzaRecord)
            __builtin_trap();
        for (const auto& d : r.Dichiarazioni)
            (void)TestoProtocolloRicevuta(r.Fornitura, d);
    }
    const auto righe = RigheDettaglioRicevuta(b);
    const int l = LunghezzaRecordRicevutaParziale(b.size(), b.left(LUNGHEZZA_RICEVUTA));
    if (l != 0 && l != LUNGHEZZA_RICEVUTA && l != LUNGHEZZA_RICEVUTA_BREVE)
        __builtin_trap();
    if (l) {
        if (righe.size() != b.size() / l - 1)
            __builtin_trap();
        (void)LeggiFornituraRicevuta(b.left(l), l);
    }
    return 0;
}
