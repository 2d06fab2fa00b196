// The registry's exchange files for the other product line: a file of
// fixed-width lines, each line written again from its values and read back.
#include <cstdlib>

#include "fuzz/comune.h"
#include "mainwindow/tracciatosv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    std::vector<QStringList> righe;
    QString errore;
    const bool ok = LeggiTestoAnagraficaSV(qrvfuzz::Byte(dati, n), righe, errore);
    if (!ok && (!righe.empty() || errore.isEmpty()))
        std::abort();
    for (const QStringList& valori : righe) {
        QStringList riletti;
        if (!LeggiRigaAnagraficaSV(RigaAnagraficaSV(valori), riletti, errore) || riletti != valori)
            std::abort();
    }
    QStringList valori;
    (void)LeggiRigaAnagraficaSV(QString::fromLatin1(reinterpret_cast<const char*>(dati), qsizetype(n)), valori, errore);
    return 0;
}
