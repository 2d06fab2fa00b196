#pragma once
// Section GN, the schedule of a company controlled in the national tax
// consolidation: the income or loss it carries in from RF and RS, the split
// of the loss between the part used and the part carried forward, and the
// figures it passes to the consolidating company. Only the first element is
// carried in and computed; the carry-in reads the other sections of the
// current taxpayer, the computation and the field rules work on the fields
// only, so the open form, the recalculation and a batch run the same code.

#include <QString>
#include <functional>
#include <optional>

#include "framework/importo.h"
#include "masks/engine/campi.h"

namespace qrv::calcoli {

// What the opener and the product shell know of the taxpayer.
struct TContestoGN {
    QString CodFiscEsteso;
    int Elemento = 1;           // the element open (key2)
    bool VerificaRS78 = false;  // the RS data of the minimum-income test
    QString Situazione;         // the frontispiece's situazione code
    // The table of a section; empty when the section has none. The default
    // asks the database's definitions.
    std::function<QString(int idRes)> NomeTabella;
};

// The values carried in (0 when not found) and the bound the computation
// gives field 1115.
struct TRipresaGN {
    TImporto rs171002, rs172002, rs172003, rs172004, rq062008n, rs116012n, rf87impmin;
    TImporto RS165002, S;  // S: RS165003 + RS165004
    TImporto rf062001, rf073002, rf059001, rf072001, rf057003;
    TImporto Limite1115;
};

// The carry-in, on the first element only: every value starts from 0, then
// fields 119, 107 and 112 are written. False when a statement could not be
// run (the values read so far are kept).
bool RipresaQuadroGN(TCampiSezione& campi, const TContestoGN& contesto, TRipresaGN& ripresa);

// The computation, on the first element only.
void CalcoloQuadroGN(TCampiSezione& campi, const TContestoGN& contesto, TRipresaGN& ripresa);

// The credit codes the credit-code fields accept, in the order offered.
const QStringList& CodiciCreditoGN();

// The list a field offers on entry; none for a field without one.
std::optional<TListaVoci> ListaCampoGN(int idMask);

// The field rules that need no widgets (mode 0 enter, 1 exit, 2 key down,
// 3 edit button): bounds, lists, what leaving a field writes. The result is
// 1 when the field is closed to input for this visit.
int RegoleCampoGN(TCampiSezione& campi, int idMask, int modo, const TContestoGN& contesto,
                  const TRipresaGN& ripresa);

} // namespace qrv::calcoli
