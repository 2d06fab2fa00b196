#pragma once
// Section RU, the business tax credits: one element per credit. Every element
// works out its own residual credit and the balances of its carried-forward
// excesses; the first element also carries the totals of the whole section
// (the other elements' amounts summed in, the 250,000 and 2,000,000 limits,
// the usable residual credit). The carry-in reads the other elements, the
// computation and the field rules work on the fields only, so the open form,
// the recalculation and a batch run the same code.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "framework/importo.h"
#include "masks/engine/campi.h"

namespace qrv::calcoli {

struct TContestoRU {
    QString CodFiscEsteso;
    int Elemento = 1;  // the element open (key2)
    // The table of a section; empty when the section has none. The default
    // asks the database's definitions.
    std::function<QString(int idRes)> NomeTabella;
};

// The amounts of the other elements (key2 > 1) that the first one sums in.
struct TRipresaRU {
    TImporto S1;  // residual credits of the listed codes (ru002001)
    TImporto S2;  // residues of the excesses of code "23" (ru523004 .. ru526004)
    TImporto S3;  // excess amounts of code "23" (ru527003 .. ru530003)
    TImporto S4;  // credits received of the listed codes (ru003001)
    TImporto S5;  // credits due in the period of the listed codes (ru005003)
};

// What a computation found: the lines it forced to 0 ("RU12 - ", "RU515 - ")
// and whether the credits of line RU522 exceed the usable residual credit.
struct TEsitoRU {
    QString RighiAzzerati;
    TImporto ResiduoUtilizzabile;
    bool OltreIlResiduo = false;
};

// The codes whose amounts the first element sums, compared exactly.
const QStringList& CodiciElencatiRU();
bool CodiceInElenco(const QString& codice, const QStringList& elenco);

// The carry-in, on the first element only: every sum starts from 0 and is
// read from the other elements in one statement. False when the statement
// could not be run (the sums stay 0).
bool RipresaDaAltriElementiRU(const TContestoRU& contesto, TRipresaRU& ripresa);

// The computation of the element open, in the order the lines depend on.
TEsitoRU CalcoloQuadroRU(TCampiSezione& campi, int elemento, const TRipresaRU& ripresa);

// The message of a computation whose RU522 credits exceed the residual.
QString MessaggioOltreIlResiduoRU();
// The save check's warning for the lines forced to 0; empty when none was.
QString MessaggioRighiAzzeratiRU(const QString& righiAzzerati);
// Leaving field 245: the message when its breakdown list has lines whose
// exact total is not the field's amount; empty otherwise.
QString ControlloDistintaRU(TImporto campo, int righeDistinta, TImporto totaleDistinta);

// The list a field offers on entry; none for a field without one.
std::optional<TListaVoci> ListaCampoRU(int idMask);

// The description of a credit code in the credit-code table; none when the
// table or the code's row is missing.
std::optional<QString> DescrizioneCreditoRU(const QString& codice);

} // namespace qrv::calcoli
