#pragma once
// Section PN, the trust's income: the income or loss of RF for the trust's
// kind, the losses of earlier years within their limit, the allowance for
// corporate equity within the limit of RS, the income to attribute and the
// excess of last year's tax. The carry-in gathers what the other sections
// hold for the current taxpayer; the computation works on the fields of the
// open section only, so the open form, a recalculation and a batch run the
// same code.

#include <QString>
#include <functional>
#include <optional>

#include "framework/importo.h"
#include "masks/engine/campi.h"

namespace qrv::calcoli {

// The values carried in (0 or empty when not found).
struct TRipresaPN {
    QString Trust;          // the frontispiece's trust code: "2" or "3" compute
    QString Situazione;     // the frontispiece's situazione code
    TImporto Ace;           // the allowance RN deducts
    TImporto Rn21;          // RN's excess of tax to use in this section
    TImporto RedditoRF2;    // RF's income (loss) of a trust of code 2
    TImporto RedditoRF3;    // RF's income to attribute of a trust of code 3
    TImporto LimiteRS;      // RS's allowance available this year
};

// The carry-in for `codFiscEsteso`. False when a statement could not be run
// (the values read so far stay, the rest stay 0).
bool RipresaQuadroPN(const QString& codFiscEsteso, TRipresaPN& ripresa,
                     std::function<QString(int idRes)> nomeTabella = {});

// The computation (steps 1 to 10).
void CalcoloQuadroPN(TCampiSezione& campi, const TRipresaPN& ripresa);

// The list a field offers on entry; none for a field without a list.
std::optional<TListaVoci> ListaCampoPN(int idMask);

// The field handler's rules that need no widget: the loss limits and the
// lists on entry. Losses of earlier years go against at most 80 % of the
// income, the whole of it in the situation "3". Always 0.
int RegoleCampoPN(TCampiSezione& campi, int idMask, int modo, const QString& situazione);

} // namespace qrv::calcoli
