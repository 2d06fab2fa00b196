// Returns in the filing layout left by other programs for the start-up import.
#include "filing/ripresamanuali.h"
#include "filing/ripresatracciato.h"
#include "fuzz/comune.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    const TFileRipresa f =
        LeggiFileRipresa(QByteArray::fromRawData(reinterpret_cast<const char*>(dati), qsizetype(n)));
    for (const TDichiarazioneRipresa& d : f.Dichiarazioni) {
        (void)d.CodiceAttivita();
        (void)d.Nome();
        for (const TCampoRipreso& c : d.Campi)
            if (c.Codice.size() != 8 || c.Modulo < 1 || c.Modulo > 999)
                __builtin_trap();
        // The hand-built sections: every element numbered from 1, each
        // column with its value.
        QStringList errori;
        for (const TRigaManuale& r : RigheManuali(d, errori))
            if (r.Elemento < 1 || r.Colonne.isEmpty() || r.Colonne.size() != r.Valori.size())
                __builtin_trap();
    }
    return 0;
}
