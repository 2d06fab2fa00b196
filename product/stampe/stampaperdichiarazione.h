#pragma once
// What the prints made one PDF per return share: the data source, the print
// options, the run list the PDFs go to and the last PDF made; and the run of
// such a print over the returns the user ticks in the program's database.

#include <QString>
#include <functional>
#include <utility>

#include "print/elencopdf.h"
#include "print/esecuzionepdf.h"

class TSorgenteDati;

class TStampaPerDichiarazione {
public:
    TStampaPerDichiarazione(TSorgenteDati& Sorgente, TOpzioniStampaPdf Opzioni)
        : FSorgente(Sorgente), FOpzioni(std::move(Opzioni))
    {
    }

    TElencoPdf* Elenco = nullptr;  // the run list; none: each PDF opens at the end

    // The PDF of the last return made (empty when the last return gave none).
    const QString& UltimoPdf() const { return FUltimo; }

protected:
    TSorgenteDati& FSorgente;
    TOpzioniStampaPdf FOpzioni;
    QString FUltimo;
};

// Runs Stampa (a print's StampaSelezione) over the program's database with
// the configured options, its PDFs in one run list that is closed at the end
// (ChiudiElencoPdf); a failure is reported under Funzione's name.
void StampaSelezioneDatabase(const QString& Funzione,
                             const std::function<bool(TSorgenteDati&, const TOpzioniStampaPdf&, TElencoPdf&)>& Stampa);
