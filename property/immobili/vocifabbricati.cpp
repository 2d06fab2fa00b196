#include "property/immobili/vocifabbricati.h"

namespace qrv::immobili {

using calcoli::TListaVoci;

const TListaVoci& VociTipoFabbricato()
{
    static const TListaVoci v{{"0", "Fabbricati gruppo A e categorie C2, C6, C7"},
                              {"1", "Fabbricati gruppo B e categorie C3, C4, C5"},
                              {"2", "Fabbricati categorie A10 e D5"},
                              {"3", "Fabbricati gruppo D"},
                              {"4", "Fabbricati categoria C1"}};
    return v;
}

const TListaVoci& VociUtilizzoImu()
{
    static const TListaVoci v{
        {"0", "Fabbricati per cui si applica l'aliquota di base"},
        {"1", "Abitazione principale"},
        {"2", "Pertinenza dell'abitazione principale"},
        {"3", "Fabbricati rurali ad uso strumentale"},
        {"4", "Fabbricati rurali iscritti al catasto terreni"},
        {"5", "Immobili posseduti dai soggetti passivi IRES"},
        {"6", "Immobili locati"},
        {"7", QString::fromUtf8("Fabbricati costruiti e destinati dall’impresa costruttrice alla vendita ( beni merce )")},
        {"8", QString::fromUtf8("Fabbricati delle cooperative edilizie a proprietà indivisa e degli IACP")},
        {"91", "Abitazione principale successiva alla prima con calcolo della detrazione base disabilitato"},
        {"92", "Pertinenza successiva alla prima con calcolo della detrazione base disabilitato"}};
    return v;
}

const TListaVoci& VociCasoImu()
{
    static const TListaVoci v{{"1", "Immobile storico/inagibile"},
                              {"2", "Immobile tipo \"D\" calcolato in base ai coefficienti annuali"},
                              {"3", "Abitazione principale di cittadino non residente"},
                              {"4", "Immobile locato a canone concordato"},
                              {"5", QString::fromUtf8("Immobile concesso in comodato d'uso a parenti")},
                              {"6", "Immobile storico locato a canone concordato"}};
    return v;
}

const TListaVoci& VociUtilizzo()
{
    static const QString sisma = QString::fromUtf8(
        " a soggetti residenti o stabilmente dimoranti nei territori colpiti dal sisma del 6 aprile 2009 le cui "
        "abitazioni principali siano state distrutte o dichiarate inagibili, secondo quanto previsto dall’art. 5 "
        "dell’ordinanza ministeriale n. 3813 del 29 settembre 2009");
    static const TListaVoci v{
        {"2", "immobile tenuto a disposizione"},
        {"3", "immobile locato in regime di libero mercato o patti in deroga"},
        {"4", "immobile locato in regime legale di determinazione del canone (equo canone)"},
        {"8", "situata in un comune ad alta tensione abitativa canone \"convenzionale\""},
        {"9", "che non rientra negli altri casi."},
        {"14", "immobile situato nella regione Abruzzo e concesso in locazione" + sisma},
        {"15", "immobile situato nella regione Abruzzo e concesso in comodato" + sisma}};
    return v;
}

const TListaVoci& VociCasiIrpef()
{
    static const QString rinegoziato = QString::fromUtf8(
        "se è stato rinegoziato l’importo del canone di locazione dell’immobile ad uso abitativo");
    static const TListaVoci v{
        {"1", "Fabbricati distrutti o inagibili a seguito di eventi sismici."},
        {"3", QString::fromUtf8("Unita' immobiliari inagibili per i quali è stata richiesta la revisione della rendita")},
        {"4", "Unita' immobiliari per la quale non sono stati percepiti, in tutto o in parte, i canoni di locazione "
              "previsti dal contratto"},
        {"5", QString::fromUtf8("se l’immobile è posseduto in comproprietà ed è dato in locazione soltanto da uno o "
                                "più comproprietari ciascuno per la propria quota")},
        {"6", rinegoziato},
        {"7", rinegoziato + " e non sono stati percepiti, in tutto o in parte, i canoni di locazione previsti dal "
                            "contratto"},
        {"8", rinegoziato + QString::fromUtf8(" e l’immobile è posseduto in comproprietà ed è dato in locazione "
                                              "soltanto da uno o più comproprietari per la propria quota")}};
    return v;
}

const TListaVoci& VociCodiceCanone()
{
    static const TListaVoci v{
        {"1", "95% - Canone applicato all'95%"},
        {"2", "75% - Canone applicato al 75% - Per immobili della città di Venezia, Giudecca, Murano, Burano"},
        {"3", "100% - Canone applicato al 100%"},
        {"4", "65% - Canone applicato al 65% - Per immobili di interesse storico o artistico"}};
    return v;
}

TListaVoci VociEsenteImu(const QString& TipoDichiarazione, const QString& Utilizzo)
{
    if (TipoDichiarazione == QLatin1String("QRB"))
        return {{"1", "Fabbricato esente IMU ( in stampa verrà barrata la relativa casella )"}};
    TListaVoci v;
    const bool principale = Utilizzo == QLatin1String("1");
    if (!principale)
        v.append({"1", QString::fromUtf8("Fabbricato, diverso dall’abitazione principale e relative pertinenze, "
                                         "esente dall’Imu, ma assoggettato alle imposte sui redditi.")});
    v.append({"2", QString::fromUtf8("abitazione principale e pertinenze per le quali è dovuta l’Imu, come nel caso "
                                     "di abitazione principale classificata nelle categorie catastali A/1, A/8 e A/9 "
                                     "(“abitazioni di lusso”).")});
    if (!principale)
        v.append({"3", QString::fromUtf8("immobile ad uso abitativo non locato, assoggettato ad Imu, situato nello "
                                         "stesso comune nel quale si trova l’immobile adibito ad abitazione principale")});
    return v;
}

const TListaVoci& VociCanoneConcordato()
{
    static const TListaVoci v{
        {"1", QString::fromUtf8("nel caso di contratti di locazione a canone “concordato”, con opzione per la "
                                "cedolare secca, relativi ad abitazioni situate nei comuni con carenze di "
                                "disponibilità abitative o ad alta tensione abitativa")}};
    return v;
}

const TListaVoci& VociCedolareSecca()
{
    static const TListaVoci v{
        {"1", "nel caso di locazione ordinaria con opzione per la cedolare secca"},
        {"2", "nel caso di contratto di locazione a canone libero non superiore a 30 giorni, tassato al 21 per cento"},
        {"3", "nel caso di contratto di locazione a canone libero non superiore a 30 giorni, tassato al 26 per cento"}};
    return v;
}

QStringList AnniPresentazione(int Anno)
{
    QStringList a;
    for (int anno = Anno - 1; anno >= 2004; --anno)
        a << QString::number(anno);
    return a;
}

} // namespace qrv::immobili
