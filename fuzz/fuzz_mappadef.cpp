// Field maps (".DEF") of the filing file.
#include "filing/mappadef.h"
#include "fuzz/comune.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    const QString testo = QString::fromLatin1(reinterpret_cast<const char*>(dati), qsizetype(n));
    const TMappaDef mappa = LeggiMappaDef(QStringLiteral("qrv-2025-XX.DEF"), testo);
    for (const TRigaMappa& r : mappa.Righe)
        (void)CodiceCampoValido(r.Codice);
    (void)mappa.Valida();
    return 0;
}
