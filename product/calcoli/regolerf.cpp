#include "product/calcoli/regolerf.h"

#include <QHash>

#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(6, n)

// The mask's largest amount: no upper bound.
const TImporto Massimo = TImporto::Da(QStringLiteral("9999999999"));

// Codes in order, with the description of those that have one. A code whose
// text none of the program's sources gives (the instructions' list of codes
// is not among them) shows alone: no text is made up for it.
TListaVoci Codici(const char* const* codici, int n, const QHash<QString, QString>& descrizioni)
{
    TListaVoci l;
    for (int i = 0; i < n; ++i) {
        const QString c = QString::fromLatin1(codici[i]);
        l.append({c, descrizioni.value(c)});
    }
    return l;
}

const TListaVoci& Aumenti()
{
    static const char* const codici[] = {
        "1",  "3",  "4",  "5",  "6",  "7",  "8",  "10", "11", "12", "13", "14", "15", "16",
        "17", "18", "24", "25", "29", "30", "31", "32", "33", "34", "35", "39", "40", "41",
        "42", "43", "44", "45", "46", "47", "48", "49", "50", "52", "56", "57", "58", "59",
        "60", "62", "63", "65", "66", "67", "68", "69", "70", "71", "72", "99"};
    static const TListaVoci l = Codici(
        codici, int(std::size(codici)),
        {{QStringLiteral("1"),
          QStringLiteral("la quota pari al 5 per cento dei dividendi imputati per competenza negli esercizi precedenti "
                         "ed incassati nel periodo di imposta oggetto della presente dichiarazione;")},
         {QStringLiteral("13"),
          QStringLiteral("le plusvalenze patrimoniali e le sopravvenienze attive determinate ai sensi degli artt. 86 e 88 "
                         "del TUIR, qualora non siano state imputate al conto economico o vi siano state imputate in "
                         "misura inferiore a quella determinata in base agli stessi articoli")},
         {QStringLiteral("99"), QStringLiteral("le altre variazioni in aumento non espressamente elencate.")}});
    return l;
}

const TListaVoci& Diminuzioni()
{
    static const char* const codici[] = {
        "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "11", "12", "13", "14", "15", "16", "17", "18",
        "19", "20", "21", "22", "24", "25", "27", "28", "29", "30", "31", "32", "33", "34", "37", "40",
        "41", "42", "46", "47", "48", "49", "50", "52", "53", "55", "56", "57", "58", "59", "60", "61",
        "62", "63", "64", "65", "66", "67", "70", "71", "73", "74", "75", "76", "77", "78", "79", "80",
        "82", "83", "85", "86", "88", "89", "91", "92", "93", "94", "95", "96", "97", "98", "99"};
    static const TListaVoci l = Codici(
        codici, int(std::size(codici)),
        {{QStringLiteral("1"),
          QStringLiteral("l’importo dei dividendi imputati per competenza al conto economico del periodo di imposta "
                         "oggetto della presente dichiarazione non ancora percepiti;")},
         {QStringLiteral("12"), QStringLiteral("Deduzione IRAP (con il codice 33)")},
         {QStringLiteral("13"),
          QStringLiteral("l’importo relativo alla quota di interessi passivi indeducibili nell’esercizio precedente che "
                         "può essere dedotto ai sensi dell’art. 96 del TUIR;")},
         {QStringLiteral("33"), QStringLiteral("Deduzione IRAP (con il codice 12)")},
         {QStringLiteral("66"), QStringLiteral("Maggiorazione 20% costo nuove assunzioni (art. 4 D.Lgs. 216/2023)")},
         {QStringLiteral("67"), QStringLiteral("Maggiorazione 30% (lavoratori meritevoli di maggior tutela)")},
         {QStringLiteral("99"), QStringLiteral("le altre variazioni in diminuzione non espressamente elencate.")}});
    return l;
}

const TListaVoci& CauseEsclusioneIsa()
{
    static const TListaVoci l = {
        {"1", QStringLiteral("inizio dell’attività nel corso del periodo d’imposta;")},
        {"2", QStringLiteral("cessazione dell’attività nel corso del periodo d’imposta;")},
        {"3", QStringLiteral("ammontare di ricavi dichiarati di cui all’articolo 85, comma 1, esclusi quelli di cui alla "
                             "lettera c), d) ed e) o compensi di cui all’articolo 54, comma 1, del TUIR, superiore a "
                             "5.164.569;")},
        {"4", QStringLiteral("periodo di non normale svolgimento dell’attività;")},
        {"5", QStringLiteral("periodo di imposta di durata superiore o inferiore a dodici mesi, indipendentemente dalla "
                             "circostanza che tale arco temporale sia o meno a cavallo di due esercizi;")},
        {"6", QStringLiteral("determinazione del reddito con criteri “forfetari”;")},
        {"7", QStringLiteral("esercizio di due o più attività di impresa, non rientranti nel medesimo indice sintetico di "
                             "affidabilità fiscale")},
        {"10", QStringLiteral("imprese sociali di cui al decreto legislativo n. 112 del 3 luglio 2017")},
        {"11", QStringLiteral("società cooperative, società consortili e consorzi che operano esclusivamente a favore delle "
                              "imprese socie")},
        {"12", QStringLiteral("imprese che esercitano, in ogni forma di società cooperativa le attività di “Trasporto con "
                              "taxi”")},
        {"13", QStringLiteral("corporazioni dei piloti di porto esercenti le attività di cui all’ISA AG77U.")},
        {"14", QStringLiteral("soggetti che svolgono attività d’impresa, arte o professione partecipanti a un gruppo IVA "
                              "di cui al Titolo V-bis del decreto del Presidente della Repubblica 26 ottobre 1972, n. 633 ")},
    };
    return l;
}

const TListaVoci& ProvenienzaImporti()
{
    static const TListaVoci l = {
        {"1", QStringLiteral("qualora gli importi siano ricevuti da società trasparenti;")},
        {"2", QStringLiteral("qualora gli importi siano ricevuti da Trust trasparente o misto;")},
        {"3", QStringLiteral("qualora gli importi siano ricevuti da entrambi i soggetti di cui ai precedenti punti.")},
    };
    return l;
}

// The lines of increases and decreases the model has (no RF28, RF29, RF35,
// RF45, RF49, RF51 or RF52).
TListaVoci Righi(std::initializer_list<int> numeri)
{
    QStringList c;
    for (int n : numeri)
        c << QStringLiteral("RF%1").arg(n);
    return SoloCodici(c);
}

const TListaVoci& RighiRF7RF30()
{
    static const TListaVoci l =
        Righi({7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 30});
    return l;
}

const TListaVoci& RighiRF34RF54()
{
    static const TListaVoci l = Righi({34, 36, 37, 38, 39, 40, 41, 42, 43, 44, 46, 47, 48, 50, 53, 54});
    return l;
}

const TListaVoci& Interpello()
{
    static const TListaVoci l = {
        {"1", QStringLiteral("se non ha presentato l’istanza di interpello prevista dal comma 5 dell’art. 113 del TUIR")},
        {"2", QStringLiteral("se, avendo l’istanza di interpello, ha ricevuto risposta negativa")},
    };
    return l;
}

const QHash<int, const TListaVoci*>& Liste()
{
    static const QHash<int, const TListaVoci*> liste = [] {
        QHash<int, const TListaVoci*> h;
        for (int id : {K(161), K(163), K(165), K(167), K(169), K(171), K(173), K(175), K(178), K(345), K(347),
                       K(349), K(351), K(1179), K(1181), K(1183), K(1185), K(1187), K(1189), K(1191), K(1193),
                       K(1195), K(1300), K(1302), K(1304), K(1306), K(1308), K(1310), K(1312), K(1314), K(1316)})
            h[id] = &Aumenti();
        for (int id : {K(206), K(208), K(210), K(212), K(214), K(216), K(218), K(220), K(222), K(364), K(366),
                       K(368), K(370), K(8000), K(8002), K(8004), K(8006), K(8008), K(8010), K(8012), K(8014),
                       K(8016), K(9001), K(9003), K(9005), K(9007), K(9009), K(9011), K(9013), K(9015), K(9017)})
            h[id] = &Diminuzioni();
        h[K(104)] = &CauseEsclusioneIsa();
        h[K(245)] = &ProvenienzaImporti();
        for (int id : {K(336), K(338), K(340), K(342)})
            h[id] = &RighiRF7RF30();
        for (int id : {K(355), K(357), K(359), K(361)})
            h[id] = &RighiRF34RF54();
        static const TListaVoci uno3 = SoloCodici({"1", "2", "3"});
        static const TListaVoci uno2 = SoloCodici({"1", "2"});
        h[K(1233)] = &uno3;
        h[K(7000)] = &Interpello();
        h[K(7004)] = &Interpello();
        h[K(7008)] = &uno2;
        return h;
    }();
    return liste;
}

// The amounts of the increase and decrease pairs whose input waits for their code.
const QSet<int>& ImportiDiCoppia()
{
    static const QSet<int> ids = {
        K(162),  K(164),  K(166),  K(168),  K(170),  K(172),  K(174),  K(176),  K(1180), K(1182), K(1186),
        K(1188), K(1190), K(1192), K(1194), K(1196), K(1301), K(1303), K(1305), K(1307), K(1309), K(1311),
        K(1313), K(1315), K(1317), K(207),  K(209),  K(211),  K(213),  K(215),  K(217),  K(219),  K(221),
        K(223),  K(8001), K(8003), K(8005), K(8007), K(8009), K(8011), K(8013), K(8015), K(8017), K(9002),
        K(9004), K(9006), K(9008), K(9010), K(9012), K(9014), K(9016), K(9018)};
    return ids;
}

bool Vuoto(const TCampiSezione& c, int id) { return c.Testo(id).trimmed().isEmpty(); }

} // namespace

const TListaVoci* ListaCampoRF(int idMask)
{
    return Liste().value(idMask, nullptr);
}

int RegoleCampoRF(TCampiSezione& c, int id, int modo, TStatoRF& st)
{
    auto F = [&c](int n) { return c.Importo(n); };
    const TImporto zero;
    constexpr int entrata = 0, uscita = 1, bottone = 3;
    auto limiti = [&](TImporto minimo, TImporto massimo) { c.SetLimiti(id, minimo, massimo); };

    if (modo == entrata)
        if (const TListaVoci* l = ListaCampoRF(id))
            c.SetVoci(id, *l);
    if (ImportiDiCoppia().contains(id))
        return Vuoto(c, id - 1) ? 1 : 0;

    switch (id) {
    // Written by the computation only.
    case K(132): case K(181): case K(182): case K(259): case K(2101): case K(2300): case K(2301): case K(7010):
    // Amounts of lines the model does not have: kept in the totals of rows
    // that hold them, never typed.
    case K(156): case K(2205): case K(197):
        return 1;
    case K(106):
        return Vuoto(c, K(104)) ? 0 : 1;
    case K(111):
    case K(112):
        return Vuoto(c, K(110)) || F(K(110)).Zero() ? 1 : 0;
    case K(125):
    case K(187):
        return F(K(124)).Zero() ? 1 : 0;
    // The ISA adjustments, only with the ISA or PARAMETRI box of the frontispiece.
    case K(1112):
    case K(1125):
        return st.Isa || st.Parametri ? 0 : 1;
    case K(1113):
        return modo == entrata && !st.Isa && !st.Parametri ? 1 : 0;
    case K(236):
        if (modo == entrata) {
            if (F(K(235)) <= zero)
                return 1;
            limiti(zero, F(K(235)));
        }
        return 0;
    // Either column of line 113/114, never both.
    case K(113):
        if (modo == uscita && F(K(113)) > zero)
            c.SetImporto(K(114), zero);
        return 0;
    case K(114):
        if (modo == uscita && F(K(114)) > zero)
            c.SetImporto(K(113), zero);
        return 0;
    case K(120): limiti(F(K(119)), Massimo); return 0;
    case K(133): limiti(F(K(132)), Massimo); return 0;
    case K(136): limiti(F(K(135)), Massimo); return 0;
    case K(139): limiti(F(K(138)), Massimo); return 0;
    case K(143): limiti(F(K(141)) + F(K(142)), Massimo); return 0;
    case K(147): limiti(F(K(144)) + F(K(145)) + F(K(146)), Massimo); return 0;
    case K(149): limiti(F(K(1148)) + F(K(148)), Massimo); return 0;
    case K(154): limiti(F(K(1154)), Massimo); return 0;
    case K(160): limiti(F(K(158)) + F(K(159)), Massimo); return 0;
    case K(191): limiti(F(K(2192)), Massimo); return 0;
    case K(205): limiti(F(K(204)) + F(K(1204)), Massimo); return 0;
    case K(227):
        if (modo == bottone)
            c.SetImporto(K(227), zero);
        else if (modo == uscita)
            limiti(zero, Massimo);
        return 0;
    case K(229):
        if (modo == bottone)
            c.SetImporto(K(229), zero);
        else if (modo == uscita)
            limiti(zero, F(K(227)) + F(K(228)));
        return 0;
    // Lines 239 and 240 share the difference 241: each may go from 0 towards it.
    case K(239): {
        const TImporto d = F(K(241)) - F(K(240));
        limiti(Min(zero, d), Max(zero, d));
        return 0;
    }
    case K(240): {
        const TImporto d = F(K(241)) - F(K(239));
        limiti(Min(zero, d), Max(zero, d));
        return 0;
    }
    // 30 % of the operating margin in the interest-expense prospect.
    case K(434):
        limiti(zero, F(K(21432)) + F(K(21433)) + F(K(21434)) + F(K(21435)) + F(K(1432)) +
                         Percento(F(K(432)), TImporto(30)) - F(K(433)));
        return 0;
    case K(435):
        limiti(zero, Percento(F(K(432)), TImporto(30)) - F(K(433)));
        return 0;
    case K(1434):
        if (modo == uscita)
            limiti(zero, F(K(2435)) + F(K(2436)) + F(K(2437)) + F(K(2438)));
        return 0;
    case K(2438): {
        const TImporto d = F(K(433)) - Percento(F(K(432)), TImporto(30)) - F(K(21432)) - F(K(21433)) -
                           F(K(21434)) - F(K(21435));
        limiti(zero, d <= zero ? F(K(1432)) : F(K(1432)) - d + TImporto(1));
        return 0;
    }
    case K(428): case K(429): case K(430): case K(431): case K(432): case K(433): case K(436): case K(437):
    case K(1431): case K(1436):
        // Leaving an interest-expense field rebuilds the rf054 pairs at the next computation.
        if (modo == uscita) {
            st.CompattaRF54 = true;
            if (id == K(436))
                limiti(zero, F(K(437)) - F(K(1436)));
            else if (id == K(1436))
                limiti(zero, F(K(437)) - F(K(436)));
        }
        return 0;
    case K(7021):
        limiti(zero, F(K(7020)));
        return 0;
    case K(7023): case K(7025): case K(7027): case K(7029): case K(7031): case K(7033): case K(7035): case K(7037):
        limiti(TImporto(2011), TImporto(2024));
        return 0;
    default:
        return 0;
    }
}

QStringList ControlloSalvataggioRF(const TCampiSezione& c)
{
    if (c.Importo(K(1148)).Zero() || !c.Importo(K(2191)).Zero())
        return {};
    return {QStringLiteral("Indicare in  RF43 colonna 1, il 75 per cento delle spese di rappresentanza relative a "
                           "prestazioni alberghiere e a somministrazione di alimenti e bevande "),
            QStringLiteral("di cui al comma 5 dell’art. 109 del TUIR diverse da quelle di cui al comma 3 dell’art. 95 "
                           "del TUIR")};
}

#undef K

} // namespace qrv::calcoli
