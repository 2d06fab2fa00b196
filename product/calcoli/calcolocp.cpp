#include "product/calcoli/calcolocp.h"

#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(27, n)

// The rates of the substitute tax, by the code of field 106.
struct AliquotaCP {
    const char* codice;
    const char* descrizione;
    const char* aliquota;
};
constexpr AliquotaCP aliquoteCP[] = {
    {"10", "10% art. 20 bis", "0.10"},
    {"12", "12% art. 20 bis", "0.12"},
    {"15", "15% art. 20 bis", "0.15"},
};

// The agreed income is never taken below this amount.
constexpr int RedditoMinimoCP = 2000;

} // namespace

bool RipresaQuadroCP(const TLettoreQuadri& db, TRipresaCP& r)
{
    r = TRipresaCP();
    QList<TImporto> v;
    const bool ok = db.Somme(6, {QRV_COL(6, "rf057003")}, v);
    r.RedditoRF = v.value(0);
    return ok;
}

void CalcoloQuadroCP(TCampiSezione& c, const TRipresaCP& r)
{
    auto F = [&c](int id) { return c.Importo(id); };
    auto W = [&c](int id, TImporto v) { c.SetImporto(id, v); };
    const TImporto zero;

    // 1. The taxable difference of the agreed and the earned income.
    W(K(105), F(K(103)) > zero ? (F(K(103)) - F(K(104))).AlmenoZero() : zero);
    // 2. The substitute tax at the chosen rate, to whole euros.
    TImporto imposta;
    const QString codice = c.Testo(K(106)).trimmed();
    for (const AliquotaCP& a : aliquoteCP)
        if (codice == QLatin1String(a.codice))
            imposta = (F(K(105)) * TImporto::Da(QString::fromLatin1(a.aliquota))).Arrotonda(0);
    W(K(107), imposta);
    // 3. The agreed income less the part taxed apart.
    if (F(K(103)) > zero)
        W(K(129), F(K(103)) - F(K(105)));
    // 4. The changes: gains and income in, losses out.
    W(K(130), F(K(121)) + F(K(122)) + F(K(123)) + F(K(124)) - F(K(125)) - F(K(126)) - F(K(127)) - F(K(128)));
    // 5. RF's income, when there is an agreed income; a loss is no income.
    if (F(K(103)) > zero || F(K(129)) > zero)
        W(K(131), r.RedditoRF.AlmenoZero());
    // 6. The adjusted agreed income: the agreed income with its changes,
    // raised to the minimum and to the income of column 3 and 4.
    TImporto rettificato;
    if (!F(K(129)).Zero() || !F(K(130)).Zero() || !F(K(131)).Zero() || !F(K(132)).Zero()) {
        rettificato = F(K(129)) + F(K(130));
        const TImporto minimo = TImporto(RedditoMinimoCP) - F(K(105));
        if (minimo > zero && minimo > rettificato)
            rettificato = minimo;
        rettificato = Max(rettificato, F(K(131)) + F(K(132)));
    }
    W(K(133), rettificato);
    // 7. What the adjustment added.
    W(K(134), (F(K(133)) - (F(K(129)) + F(K(130)))).AlmenoZero());
}

TListaVoci ListaCampoCP(int idMask)
{
    switch (idMask) {
    case K(106): {
        TListaVoci l;
        for (const AliquotaCP& a : aliquoteCP)
            l.append({QString::fromLatin1(a.codice), QString::fromLatin1(a.descrizione)});
        return l;
    }
    case K(149):
        return {
            {QStringLiteral("1"),
             QStringLiteral("il contribuente ha modificato l’attività svolta nel corso del biennio concordatario rispetto a "
                            "quella esercitata nel periodo d’imposta precedente il biennio stesso")},
            {QStringLiteral("3"), QStringLiteral("il dichiarante è risultato interessato da operazione di conferimento")},
            {QStringLiteral("5"),
             QStringLiteral("il contribuente ha dichiarato ricavi di cui all’art. 85, comma 1, esclusi quelli di cui alle "
                            "lettere c), d) ed e), del TUIR, o compensi di cui all’art. 54, comma 1, del medesimo testo "
                            "unico di ammontare superiore al limite stabilito dal decreto di approvazione o revisione dei "
                            "relativi ISA maggiorato del 50 per cento")},
            {QStringLiteral("6"),
             QStringLiteral("il contribuente si sia trovato in presenza di circostanze eccezionali, individuate con decreto "
                            "del Ministro dell’economia e delle finanze del 14 giugno 2024, che hanno determinano minori "
                            "redditi effettivi o minori valori della produzione netta effettivi, eccedenti la misura del 30 "
                            "per cento rispetto a quelli oggetto del concordato")},
        };
    case K(150):
        return {
            {QStringLiteral("1"),
             QStringLiteral("a seguito di accertamento, nei periodi di imposta oggetto del concordato o in quello "
                            "precedente, risulta l’esistenza di attività non dichiarate o l’inesistenza o l’indeducibilità "
                            "di passività dichiarate, per un importo superiore al 30 per cento dei ricavi dichiarati, ovvero "
                            "risultano commesse altre violazioni di non lieve entità")},
            {QStringLiteral("2"),
             QStringLiteral("a seguito di modifica o integrazione della dichiarazione dei redditi ai sensi dell’art. 2, "
                            "comma 8, del d.P.R. n. 322 del 1998, i dati e le informazioni dichiarate dal contribuente "
                            "determinano una quantificazione diversa dei redditi o del valore della produzione netta "
                            "rispetto a quelli in base ai quali è avvenuta l’accettazione della proposta di concordato")},
            {QStringLiteral("3"),
             QStringLiteral("sono indicati, nella dichiarazione dei redditi, dati non corrispondenti a quelli comunicati ai "
                            "fini della definizione della proposta di concordato")},
            {QStringLiteral("4"),
             QStringLiteral("ricorre una delle ipotesi di cui all’art. 11 del decreto CPB ovvero vengono meno i requisiti "
                            "di cui all’art. 10, comma 2, del medesimo decreto")},
            {QStringLiteral("5"),
             QStringLiteral("è omesso il versamento delle somme dovute a seguito delle attività di cui all’art. 12, comma "
                            "2, decreto CPB")},
        };
    case K(151):
        return SoloCodici({QStringLiteral("2024"), QStringLiteral("2025")});
    default:
        return {};
    }
}

#undef K

} // namespace qrv::calcoli
