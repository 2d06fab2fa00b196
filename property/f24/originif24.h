#pragma once
// The origins of the F24 debts: who passed a debt to the archive (an empty
// origin is a debt the user keeps) and which of the year's tables of tax
// types and instalment plans serve it.

#include <QList>
#include <QString>

struct TOrigineF24 {
    QString Codice;    // empty: the user's own debt
    QString Testo;
    QString TipiImposta; // suffix of the tax-type table, "_tdqrv"; empty when none
    QString Piani;       // suffix of the plan table, "_rtqrv"; empty when none
};

// The origins of the debts screen's list, in its order.
const QList<TOrigineF24>& OriginiF24();

// The tables of an origin code; both suffixes empty for a code that selects
// none (the user's own debts and any code outside the list).
TOrigineF24 OrigineF24(int Codice);

// The origins whose tables the screen chooses again for each row: every one
// but the user's own and 45 to 56, which keep the choice they find.
bool OrigineSceglieTabelle(int Codice);
