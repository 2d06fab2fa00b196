#include "product/shell/anni.h"

#include <QMap>

namespace {

struct TAnniPrecedenti {
    QMap<int, QString> fileInf;
    QMap<int, QString> cartelleDati;
};

TAnniPrecedenti& Anni()
{
    static TAnniPrecedenti anni;
    return anni;
}

// Where each range of editions kept its index: up to 2007 under the base
// folder, from 2009 to 2012 in the old programs' Info folder, then by name
// alone (the extension lower-case from 2014). There is no 2008 edition.
struct TFasciaAnni {
    int Da, A;
    enum { Base, Info, Nessuna } Cartella;
    const char* Modello;  // "%1" is the year
};
constexpr TFasciaAnni Fasce[] = {
    {2004, 2007, TFasciaAnni::Base, "%1/INFO/qrv-%1.INF"},
    {2009, 2012, TFasciaAnni::Info, "qrv-%1.INF"},
    {2013, 2013, TFasciaAnni::Nessuna, "qrv-%1.INF"},
    {2014, AnnoPrecedente, TFasciaAnni::Nessuna, "qrv-%1.inf"},
};

} // namespace

void ImpostaAnniPrecedenti(const QString& Base, const QString& Info)
{
    auto& a = Anni();
    a = {};
    for (int anno = 2005; anno <= 2007; ++anno)
        a.cartelleDati[anno] = Base + QStringLiteral("%1/dati/").arg(anno);
    a.fileInf[2003] = Base + QStringLiteral("2003/03qrv/INFO/03qrv.INF");
    for (const TFasciaAnni& f : Fasce) {
        const QString prefisso = f.Cartella == TFasciaAnni::Base ? Base : f.Cartella == TFasciaAnni::Info ? Info : QString();
        for (int anno = f.Da; anno <= f.A; ++anno)
            a.fileInf[anno] = prefisso + QString::fromLatin1(f.Modello).arg(anno);
    }
}

void AzzeraAnniPrecedenti()
{
    Anni() = {};
}

QString FileInfAnno(int Anno)
{
    return Anni().fileInf.value(Anno);
}

QString CartellaDatiAnno(int Anno)
{
    return Anni().cartelleDati.value(Anno);
}
