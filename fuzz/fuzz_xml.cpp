// XML table files (whole-database copies, taxpayer exports, the import
// folder), read through a file.
#include "database/xmltables.h"
#include "fuzz/comune.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    const QString nome = qrvfuzz::Cartella().filePath(QStringLiteral("t.xml"));
    if (!qrvfuzz::Scrivi(nome, qrvfuzz::Byte(dati, n)))
        return 0;
    const TContenutoXML c = LeggiContenutoXML(nome);
    if (c.Errore.isEmpty() && c.TipoNonTrovato.isEmpty()) {
        for (const auto& riga : c.Righe)
            for (const QVariant& v : riga)
                (void)v.toString();
    }
    return 0;
}
