#pragma once
// Section TN, the schedule of a company whose income goes to its members by
// tax transparency: the result and losses carried in from RF, RS, RT, RQ and
// RK, the income or loss to attribute, and its split among the members of
// each element by their percentages. The carry-in and most of the
// computation act on the first element; the split acts on every element.
// The computation and the field rules work on the fields only, so the open
// form, the recalculation and a batch run the same code.

#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "framework/importo.h"
#include "masks/engine/campi.h"

namespace qrv::calcoli {

// What the opener and the product shell know of the taxpayer.
struct TContestoTN {
    QString CodFiscEsteso;
    int Elemento = 1;           // the element open (key2)
    bool VerificaRS78 = false;  // the RS data of the minimum-income test
    QString Situazione;         // the frontispiece's situazione code
    std::function<QString(int idRes)> NomeTabella;
};

// The values carried in from the other sections (0 when not found); the
// computation of every element reads the last carry-in of the first.
struct TRipresaTN {
    TImporto rs171002, rs172002, rs172003, rs172004, rs174004, rs156002, rq062008n, rs116012n, rf87impmin;
    TImporto RS184001N, T;  // T: RS164001 + RS165002 + RS165003 + RS165004
    TImporto rt015001;  // RJ15, the income of the tonnage tax
    TImporto rf062001, rf073002, rf059001, rf072001, rf065007, rf057003;
    TImporto K1, K2;        // from RK
};

// The carry-in, on the first element only. False when a statement could not
// be run (the values read so far are kept).
bool RipresaQuadroTN(TCampiSezione& campi, const TContestoTN& contesto, TRipresaTN& ripresa);

// The computation: the income and loss on the first element, then on every
// element the credits and the members' shares (a loss is written last).
void CalcoloQuadroTN(TCampiSezione& campi, const TContestoTN& contesto, const TRipresaTN& ripresa);

// The members' percentages of the taxpayer's other elements: the sums of the
// income (utili) and loss (perdite) percentages of their four members.
struct TPercentualiAltriElementi {
    TImporto Utili, Perdite;
};
// Read in one statement over the taxpayer's rows of TN but the open element.
bool LeggiPercentualiAltriElementi(const TContestoTN& contesto, TPercentualiAltriElementi& altri);

// The credit codes the credit-code fields accept, in the order offered.
const QStringList& CodiciCreditoTN();

// The four members of an element: tax code, income and loss percentage, amount.
struct TSocioTN {
    int CodiceFiscale, Utili, Perdite, Importo;
};
const std::array<TSocioTN, 4>& SociTN();

// The list a field offers on entry; none for a field without one.
std::optional<TListaVoci> ListaCampoTN(int idMask);

// The field rules that need no widgets (mode 0 enter, 1 exit, 2 key down,
// 3 edit button): bounds, lists, the members' percentages against those of
// the other elements, what leaving a field writes. The result is 1 when the
// field is closed to input for this visit.
int RegoleCampoTN(TCampiSezione& campi, int idMask, int modo, const TContestoTN& contesto,
                  const TPercentualiAltriElementi& altri);

} // namespace qrv::calcoli
