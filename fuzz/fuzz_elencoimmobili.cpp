// A stored land-registry reply: counted, read into the list of buildings and
// of land, and the ownership text of each row read as a share.
#include "fuzz/comune.h"
#include "property/rintraccio/letturarintraccio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    qrvfuzz::Prepara();
    const QString xml = QString::fromUtf8(qrvfuzz::Byte(dati, n));
    int terreni = 0, fabbricati = 0;
    (void)ContaElencoImmobili(xml, terreni, fabbricati);
    for (const TTipoElenco tipo : {teFabbricati, teTerreni}) {
        TElencoImmobili e;
        QString errore;
        if (!LeggiElencoImmobili(xml, tipo, e, errore))
            continue;
        for (int i = 0; i < e.Righe.size(); ++i)
            (void)PercentualePossessoDaTitolarita(e.Valore(i, QStringLiteral("Titolarità"))).size();
    }
    return 0;
}
