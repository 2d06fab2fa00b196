// Block text files of returns: the taxpayers' parts, their sections' runs and
// the lines of each block.
#include "filing/blocchiascii.h"
#include "fuzz/comune.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    const QByteArray b = qrvfuzz::Byte(dati, n);
    const TFileBlocchi f = LeggiFileBlocchi(b);
    // A file is refused whole or read into returns, never both.
    if (f.Errore.isEmpty() == f.Dichiarazioni.empty())
        __builtin_trap();
    for (const TDichiarazioneAscii& d : f.Dichiarazioni) {
        // A return without its code is refused, and one refused has no sections.
        if (d.CodiceFiscale.isEmpty() != !d.Errore.isEmpty() && d.Errore.isEmpty())
            __builtin_trap();
        if (!d.Errore.isEmpty() && !d.Sezioni.empty())
            __builtin_trap();
        if (d.Errore.isEmpty() && !d.Sezioni.count(PrimaSezioneBlocchi))
            __builtin_trap();
        for (const auto& [id, blocchi] : d.Sezioni) {
            if (id < PrimaSezioneBlocchi || id > UltimaSezioneBlocchi || blocchi.empty())
                __builtin_trap();
            for (const TBloccoAscii& bl : blocchi) {
                if (bl.Riga < d.Riga)
                    __builtin_trap();
                (void)bl.Valore(QStringLiteral("key1"));
            }
        }
    }
    return 0;
}
