#pragma once
// The reduction of income earned in Campione d'Italia: 30 % of the amount the
// taxpayer declares in the second part of RS, at least 26,000 but never more
// than the amount itself, rounded to whole euros. Every RS row counts.

#include "framework/importo.h"

namespace qrv::calcoli {

class TLettoreQuadri;

struct TAbbattimentoCampione {
    TImporto AgevolabileRF, AbbattimentoRF, AgevolabileTot, AbbattimentoTot;
};

// The reduction of an eligible amount (a loss gives a negative reduction).
TAbbattimentoCampione CalcolaAbbattimentoCampione(TImporto agevolabile);
// The sum of rs410_1_19 over the taxpayer's rows of the second part of RS,
// and its reduction for RF; 0 when the rows cannot be read.
TImporto AbbattimentoReddito(const TLettoreQuadri& db);

} // namespace qrv::calcoli
