// Registry side files (".aun" and ".au2"): the blocks of each registry.
#include "filing/blocchiascii.h"
#include "fuzz/comune.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    const QByteArray b = qrvfuzz::Byte(dati, n);
    for (int id : {0, 500}) {
        QString errore;
        const auto blocchi = LeggiFileLaterale(b, id, errore);
        if (errore.isEmpty() == blocchi.empty())
            __builtin_trap();
        int riga = 0;
        for (const TBloccoAscii& bl : blocchi) {
            if (bl.Riga <= riga)
                __builtin_trap();
            riga = bl.Riga;
            for (const auto& [nome, valore] : bl.Righe)
                if (nome.isEmpty() || nome != nome.trimmed())
                    __builtin_trap();
        }
    }
    return 0;
}
