// Layout texts of the sections (".msk"): pages, lines and their pieces, the
// style sections, the extra fields and the placing of fields by markers.
#include "fuzz/comune.h"
#include "masks/core/layoutmask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    const QString testo = QString::fromUtf8(reinterpret_cast<const char*>(dati), qsizetype(n));
    try {
        TLayoutMask l;
        l.carica(testo);
        for (size_t p = 0; p < l.pagine().size(); ++p) {
            (void)l.pagine()[p].caption();
            for (size_t r = 0; r < l.pagine()[p].righe.size(); ++r)
                (void)l.stileRiga(int(p + 1), int(r + 1));
        }
        std::vector<TResInfoData> campi = l.listaCampi({}, 3);
        for (TResInfoData& c : campi)
            l.applicaOverride(c);
        (void)l.piazzaCampi(campi);
    } catch (...) {
        // A refused layout is reported by its caller.
    }
    int numero = 0;
    for (const QString& riga : testo.split(QLatin1Char('\n'))) {
        if (++numero > 64)
            break;
        try {
            (void)ElaboraRigaPagina(riga, QStringLiteral("Pagina 1"), numero);
        } catch (...) {
        }
    }
    return 0;
}
