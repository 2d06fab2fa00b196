#pragma once
// Section RS: its side schedules, the allowance for corporate equity (whose
// yield of the year is no longer computed; only the excess carried from
// earlier years is usable) and the test of non-operating companies with their
// minimum income.

#include <QString>
#include <functional>

#include "masks/engine/campi.h"
#include "framework/importo.h"

namespace qrv::calcoli {

struct TRipresaRS {
    int Giorni = 365;  // days of the tax period
    TImporto Rn6ace, SommaTN, SommaGN, SommaPN, NettoRQ;
    bool VerificaRS78 = false;  // the product shell's test
};

struct TContestoRS {
    QString CodFiscEsteso;
    bool VerificaRS78 = false;
    std::function<QString(int idRes)> NomeTabella;
    // Last year's tables; empty uses the definition index "qrv-2024.INF".
    std::function<QString(int idRes)> NomeTabellaAnnoPrecedente;
};

// The carry-in. False when a statement could not be run (it stops there).
bool RipresaQuadroRS(TCampiSezione& campi, const TContestoRS& contesto, TRipresaRS& ripresa);
// The computation (steps 1 to 20).
void CalcoloQuadroRS(TCampiSezione& campi, const TRipresaRS& ripresa);
// The non-operating company test alone (step 20).
void TestOperativita(TCampiSezione& campi);

inline const char* const NonOperativa = "NON OPERATIVA";
inline const char* const Operativa = "OPERATIVA";

} // namespace qrv::calcoli
