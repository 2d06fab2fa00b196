#include "product/calcoli/risparmioenergetico.h"

namespace qrv::calcoli {

const TListaVoci& CodiciRisparmioEnergetico()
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

TListaVoci CodiciRisparmioEnergetico(int da, int a)
{
    TListaVoci l;
    for (const TVoceLista& v : CodiciRisparmioEnergetico())
        if (const int n = v.Codice.toInt(); n >= da && n <= a)
            l << v;
    return l;
}

int TettoRisparmioEnergetico(int codice)
{
    switch (codice) {
    case 1:
        return 181818;
    case 2:
    case 3:
        return 109091;
    case 4:
        return 54545;
    default:
        return 0;
    }
}

} // namespace qrv::calcoli
