#include "product/calcoli/calcologc.h"

#include <QHash>

#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

#define K(n) QRV_MASK(35, n)

// The kinds of energy-saving works a deduction is claimed for, as the
// return's instructions word them.
const TListaVoci& CodiciRisparmioEnergeticoGC()
{
    static const TListaVoci codici{
        {"1", QStringLiteral("interventi di riqualificazione energetica di edifici esistenti (art. 1, comma 344, della "
                             "legge n. 296/2006);")},
        {"2", QStringLiteral("interventi su edifici esistenti, parti di edifici esistenti o unità immobiliari (art. 1, "
                             "comma 345, della legge n. 296/2006);")},
        {"3", QStringLiteral("installazione di pannelli solari per la produzione di acqua calda (art. 1, comma 346, "
                             "della legge n. 296/2006);")},
        {"4", QStringLiteral("interventi di sostituzione, integrale o parziale, di impianti di climatizzazione "
                             "invernale (art. 1, comma 347, della legge n. 296/2006);")},
        {"5", QStringLiteral("interventi di sostituzione di scaldacqua tradizionali con scaldacqua a pompa di calore "
                             "(art. 4, comma 4, del decreto-legge n. 201/2011, convertito, con modificazioni, dalla "
                             "legge n. 214/2011);")},
        {"6", QStringLiteral("per l’acquisto e la posa in opera delle schermature solari (per la spesa sostenuta dal "
                             "1° gennaio 2015 al 31 dicembre 2015) (art. 14, comma 2, lett. b), del decreto-legge n. "
                             "63 del 2013, come modificato dall’art. 1, comma 47, della legge n. 190 del 2014)")},
        {"7", QStringLiteral("per l’acquisto e la posa in opera di impianti di climatizzazione invernale con impianti "
                             "dotati di generatori di calore alimentati da biomasse combustibili (per la spesa "
                             "sostenuta dal 1° gennaio 2015 al 31 dicembre 2015);")},
        {"8", QStringLiteral("per l’acquisto, l’installazione e la messa in opera di dispositivi multimediali per il "
                             "controllo da remoto degli impianti di riscaldamento o produzione di acqua calda o di "
                             "climatizzazione delle unità abitative")},
        {"9", QStringLiteral("per l’acquisto e la posa in opera di micro-cogeneratori in sostituzione di impianti "
                             "esistenti, sostenute dal 1º gennaio 2018 al 31 dicembre 2018")},
        {"10", QStringLiteral("per gli interventi di isolamento termico delle superfici opache verticali, orizzontali "
                              "e inclinate che interessano l’involucro dell’edificio con un’incidenza superiore al 25 "
                              "per cento della superficie disperdente")},
        {"11", QStringLiteral("per gli interventi di cui al codice 10 per i quali la detrazione spetta su un "
                              "ammontare complessivo delle spese non superiore a euro 40.000 moltiplicati per il "
                              "numero delle unità immobiliari che compongono l’edificio )")},
        {"12", QStringLiteral("per gli interventi di cui al codice 10 per i quali la detrazione spetta su un "
                              "ammontare complessivo delle spese non superiore a euro 30.000 moltiplicati per il "
                              "numero delle unità immobiliari che compongono l’edificio")},
        {"13", QStringLiteral("per gli interventi sulle parti comuni degli edifici per la sostituzione degli impianti "
                              "di climatizzazione invernale esistenti con impianti centralizzati per il "
                              "riscaldamento, il raffrescamento o la fornitura di acqua calda sanitaria")},
        {"14", QStringLiteral("per gli interventi di cui al codice 13 per i quali la detrazione spetta su un "
                              "ammontare complessivo delle spese non superiore a euro 15.000 moltiplicati per il "
                              "numero delle unità immobiliari che compongono l’edificio")},
        {"15", QStringLiteral("per gli interventi sugli edifici unifamiliari o sulle unità immobiliari situate "
                              "all’interno di edifici plurifamiliari che siano funzionalmente indipendenti e "
                              "dispongano di uno o più accessi autonomi dall’esterno per la sostituzione degli "
                              "impianti di ")},
        {"16", QStringLiteral("per gli interventi di cui l’installazione di impianti solari fotovoltaici connessi "
                              "alla rete elettrica su edifici ai sensi dell’art. 1, comma 1, lettere a), b), c) e d), "
                              "del regolamento di cui al decreto del Presidente della Repubblica 26 agosto 1993")},
        {"17", QStringLiteral("per gli interventi per l’acquisto, installazione e messa in opera di dispositivi "
                              "multimediali per il controllo da remoto degli impianti di riscaldamento e/o produzione "
                              "di acqua calda e/o climatizzazione delle unità abitative")},
    };
    return codici;
}

// The most an energy-saving expense may be by the kind of works: the
// deduction's ceiling (100,000, 60,000 and 30,000 euros) over its 55 % rate.
const QHash<QString, int>& TettiSpesaGC()
{
    static const QHash<QString, int> tetti{{"1", 181818}, {"2", 109091}, {"3", 109091}, {"4", 54545}};
    return tetti;
}

// The year lists run through 2024, the tax year of this return.
const QHash<int, TListaVoci>& ListeGC()
{
    static const QHash<int, TListaVoci> liste = [] {
        QHash<int, TListaVoci> h;
        auto per = [&h](std::initializer_list<int> ids, const TListaVoci& l) {
            for (int id : ids)
                h[id] = l;
        };
        per({K(133)}, SoloCodici(QStringList{"2008"} + CodiciDa(2010, 2024)));
        per({K(134)}, CodiciRisparmioEnergeticoGC());
        per({K(145), K(148), K(151), K(154), K(157), K(160), K(165), K(170), K(174), K(178), K(182), K(186), K(190)},
            SoloCodici(CodiciDa(2000, 2024)));
        per({K(430)}, SoloCodici(CodiciDa(2013, 2024)));
        per({K(1133)}, SoloCodici(CodiciDa(2, 9)));
        per({K(1134)}, SoloCodici(CodiciDa(1, 14) + CodiciDa(16, 20)));
        per({K(1640), K(1641), K(1642)}, SoloCodici(CodiciDa(1, 2)));
        per({K(2134)}, SoloCodici(CodiciDa(1, 3)));
        per({K(41345)}, SoloCodici(CodiciDa(2019, 2024)));
        per({K(41346), K(41349)}, SoloCodici(CodiciDa(1, 5)));
        per({K(41350)}, SoloCodici(CodiciDa(2022, 2024)));
        return h;
    }();
    return liste;
}

} // namespace

void CalcoloQuadroGC(TCampiSezione& c)
{
    c.SetImporto(K(124), c.Importo(K(120)) - c.Importo(K(121)) - c.Importo(K(123)));
}

std::optional<TListaVoci> ListaCampoGC(int id)
{
    if (const auto it = ListeGC().constFind(id); it != ListeGC().constEnd())
        return *it;
    return std::nullopt;
}

int RegoleCampoGC(TCampiSezione& c, int id, int modo)
{
    // What goes to the group's companies is at most what is left after F24.
    if (id == K(123))
        c.SetLimiti(K(123), TImporto(), (c.Importo(K(120)) - c.Importo(K(121))).AlmenoZero());
    if (modo == 0) {
        if (const auto l = ListaCampoGC(id))
            c.SetVoci(id, *l);
        if (id == K(135))
            if (const auto it = TettiSpesaGC().constFind(c.Testo(K(134)).trimmed()); it != TettiSpesaGC().constEnd())
                c.SetLimiti(K(135), TImporto(), TImporto(*it));
    }
    // The remote-control devices of code 8 were a 2017 expense.
    if (modo == 1 && id == K(134) && c.Testo(K(134)).trimmed() == QLatin1String("8"))
        c.SetTesto(K(133), QStringLiteral("2017"));
    return 0;
}

#undef K

} // namespace qrv::calcoli
