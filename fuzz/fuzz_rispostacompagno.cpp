// What the companion program sends back: transport results and replies,
// read one after another as the connection reads them.
#include "fuzz/comune.h"
#include "framework/protocollocompagno.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    QByteArray b = qrvfuzz::Byte(dati, n);
    std::uint32_t risultato = 0;
    qsizetype letti = 0;
    if (LeggiRisultatoCompagno(b, risultato, letti) == TLetturaCompagno::Completo)
        b.remove(0, letti);
    for (;;) {
        std::uint32_t codice = 0;
        TRispostaCompagno r;
        letti = 0;
        if (LeggiRispostaCompagno(b, codice, r, letti) != TLetturaCompagno::Completo)
            break;
        if (letti <= 0 || letti > b.size() || r.ValoreStr.size() > qsizetype(kMaxTestoCompagno))
            std::abort();
        // What was read is written back the same.
        if (CodificaRispostaCompagno(codice, r) != b.left(letti))
            std::abort();
        b.remove(0, letti);
    }
    return 0;
}
