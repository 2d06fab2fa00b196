// XML table files (whole-database copies, taxpayer exports, the import
// folder), read through a file.
#include "database/xmltables.h"
#include "fuzz/comune.h"

#include <algorithm>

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
    // As the import of returns reads it: the rows kept beside the damaged
    // ones, which must name rows that exist.
    const TContenutoXML r = LeggiContenutoXML(nome, {}, true);
    for (const TRigaXmlNonValida& d : r.NonValide)
        if (d.Riga < 0 || size_t(d.Riga) >= r.Righe.size())
            __builtin_trap();
    // Every attribute value as a number of the file.
    bool ok = false;
    (void)TestoNumeroXml(QString::fromUtf8(reinterpret_cast<const char*>(dati), int(std::min<size_t>(n, 64))), ok);
    return 0;
}
