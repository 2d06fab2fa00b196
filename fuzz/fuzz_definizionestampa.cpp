// The kept definitions of the custom prints: what is read is written again
// and reads back the same.
#include "fuzz/comune.h"
#include "mainwindow/definizionestampa.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    QString errore;
    const auto d = LeggiDefinizioneStampa(qrvfuzz::Byte(dati, n), &errore);
    if (!d) {
        if (errore.isEmpty())
            std::abort();
        return 0;
    }
    const auto riletta = LeggiDefinizioneStampa(ScriviDefinizioneStampa(*d), &errore);
    if (!riletta || !(*riletta == *d))
        std::abort();
    return 0;
}
