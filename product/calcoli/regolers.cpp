#include "product/calcoli/regolers.h"

#include <QHash>
#include <QStringList>

#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(7, n)

TListaVoci Descritti(std::initializer_list<std::pair<const char*, const char*>> voci)
{
    TListaVoci l;
    for (const auto& [codice, testo] : voci)
        l.append({QString::fromUtf8(codice), QString::fromUtf8(testo)});
    return l;
}

const QHash<int, TListaVoci>& ListeRS()
{
    static const QHash<int, TListaVoci> liste = [] {
        QHash<int, TListaVoci> h;
        auto per = [&h](std::initializer_list<int> ids, const TListaVoci& l) {
            for (int id : ids)
                h[id] = l;
        };
        per({K(296), K(302), K(308)},
            Descritti({{"60", "Esenzione IRES (legge 10 maggio 1983, n. 190)"},
                       {"70", "Esenzione IRES (artt. 10 e 11 D.P.R. 29 settembre 1973, n. 601)"}}));
        per({K(297), K(303), K(309)},
            Descritti({{"A", "Agevolazione richiesta in dichiarazione per la prima volta;"},
                       {"B", "Agevolazione richiesta nelle precedenti dichiarazioni dei redditi"},
                       {"C", "Agevolazione richiesta con apposita istanza;"},
                       {"D", "Agevolazione riconosciuta con provvedimento dell’ufficio;"},
                       {"E", "Agevolazione negata dall’ufficio con provvedimento in contestazione;"},
                       {"F", "Agevolazione riconosciuta in base a disposizione di legge."}}));
        per({K(298), K(299), K(304), K(305), K(310), K(311)}, SoloCodici(CodiciDa(2009, 2021) + QStringList{"2024"}));
        per({K(508), K(514)}, SoloCodici(CodiciDa(2013, 2021) + QStringList{"2024"}));
        per({K(327), K(340)}, SoloCodici(CodiciDa(1, 4)));
        per({K(511), K(517), K(1636)}, SoloCodici(CodiciDa(1, 10)));
        per({K(524), K(534)},
            Descritti({{"T", "Se l'immobile è censito nel catasto terreni"},
                       {"U", "Se l'immobile è censito nel catasto edilizio urbano"}}));
        per({K(544)}, SoloCodici({"3", "3A", "3B", "3P", "3T"}));
        per({K(636)}, SoloCodici({"5", "10"}));
        per({K(800), K(8000)}, SoloCodici({"1", "2"}));
        per({K(903)}, Descritti({{"01", "Conto corrente"},
                                 {"02", "Conto deposito titoli e/o obbligazioni"},
                                 {"03", "Conto deposito a risparmio libero/vincolato"},
                                 {"04", "Rapporto fiduciario ex legge n. 1966/1939"},
                                 {"05", "Gestione collettiva del risparmio"},
                                 {"06", "Gestione patrimoniale"},
                                 {"07", "Certificati di deposito e buoni fruttiferi"},
                                 {"08", "Portafoglio"},
                                 {"09", "Conto terzi individuale/globale"},
                                 {"10", "Dopo incasso"},
                                 {"11", "Cessione indisponibile"},
                                 {"12", "Cassette di sicurezza"},
                                 {"13", "Depositi chiusi"},
                                 {"14", "Contratti derivati"},
                                 {"15", "Carte di credito/debito"},
                                 {"16", "Garanzie"},
                                 {"17", "Crediti"},
                                 {"18", "Finanziamenti"},
                                 {"19", "Fondi pensione"},
                                 {"20", "Patto compensativo"},
                                 {"21", "Finanziamento in pool"},
                                 {"22", "Partecipazione"},
                                 {"98", "Operazione extra-conto"},
                                 {"99", "Altro rapporto"}}));
        per({K(911), K(920)}, SoloCodici({"A", "B", "C", "D", "E"}));
        per({K(1508), K(1610), K(12300)}, SoloCodici(CodiciDa(1, 14) + CodiciDa(16, 20)));
        per({K(1517), K(1518)}, SoloCodici({"4", "5", "10"}));
        per({K(1900), K(1902), K(1954), K(19902)}, SoloCodici(CodiciDa(1, 3)));
        per({K(1901)},
            Descritti({{"1", "per i soggetti obbligati a costituirsi sotto forma di società di capitali;"},
                       {"2", "per i soggetti che si trovano nel primo periodo d’imposta;"},
                       {"3", "per le società in amministrazione controllata o straordinaria;"},
                       {"4", "per le società e gli enti che controllano società ed enti i cui titoli sono negoziati in "
                             "mercati regolamentati italiani ed esteri, nonché per le stesse società ed enti quotati e per "
                             "le società da essi controllate, anche indirettamente;"},
                       {"5", "per le società esercenti pubblici servizi di trasporto;"},
                       {"6", "per le società con un numero di soci non inferiore a 50;"},
                       {"7", "per le società che nei due esercizi precedenti hanno avuto un numero di dipendenti mai "
                             "inferiore alle dieci unità;"},
                       {"8", "per le società in stato di fallimento, assoggettate a procedure di liquidazione giudiziaria, "
                             "di liquidazione coatta amministrativa ed in concordato preventivo;"},
                       {"9", "per le società che presentano un ammontare complessivo del valore della produzione "
                             "(raggruppamento A del conto economico) superiore al totale attivo dello stato patrimoniale;"},
                       {"10", "per le società partecipate da enti pubblici almeno nella misura del 20 per cento del "
                              "capitale sociale;"},
                       {"11", "per le società che risultano congrue e coerenti ai fini degli studi di settore;"},
                       {"12", "per le società consortili."}}));
        per({K(2901)},
            Descritti({{"2", "ipotesi di cui alla lett. b), come sostituita dal provvedimento del Direttore dell’Agenzia "
                             "delle Entrate del 11 giugno 2012;"},
                       {"3", "ipotesi di cui alla lett. c);"},
                       {"4", "ipotesi di cui alla lett. d);"},
                       {"5", "ipotesi di cui alla lett. e);"},
                       {"6", "ipotesi di cui alla lett. f);"},
                       {"7", "ipotesi di cui alla lett. f), in caso di esonero dall’obbligo di compilazione del "
                             "prospetto."},
                       {"8", "ipotesi di cui alla lett. a);"},
                       {"9", "ipotesi di cui alla lett. b);"},
                       {"99", "impegno di cui di cui alla lett. a) punto1"}}));
        per({K(2955)},
            Descritti({{"1", "nell’ipotesi in cui nell’esercizio relativo alla presente dichiarazione e nei due "
                             "precedenti non abbia posseduto alcuno dei beni indicati nei righi da RF79 a RF84. In tal "
                             "caso va indicato il codice 1 e il resto del prospetto non va compilato;"},
                       {"2", "nell’ipotesi in cui con riferimento all’esercizio relativo alla presente dichiarazione, non "
                             "abbia posseduto alcuno dei beni nei righi da RF79 a RF84. Va indicato il codice 2 e le "
                             "colonne 4 e 5 dei righi da RF79 a RF85 non vanno compilate"}}));
        return h;
    }();
    return liste;
}

} // namespace

std::optional<TListaVoci> ListaCampoRS(int id)
{
    if (const auto it = ListeRS().constFind(id); it != ListeRS().constEnd())
        return *it;
    return std::nullopt;
}

int RegoleCampoRS(TCampiSezione& c, int id, int modo)
{
    if (modo == 0)
        if (const auto l = ListaCampoRS(id))
            c.SetVoci(id, *l);
    return 0;
}

#undef K

} // namespace qrv::calcoli
