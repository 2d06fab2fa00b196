#pragma once
// The shareholders' prospect of a company taxed by transparency: from what
// TN, RF, RS and RM hold for the taxpayer, the rows of the prospect, one
// set a shareholder. Without widgets and without the database: the caller
// reads the sections (the column lists below, in their order) and writes the
// rows, so the rows are the same wherever they are made.
//
// Each shareholder of TN's lines 30 to 33 gets as many rows as RS has credit
// entries (one when it has none): the first holds the shares of the company's
// totals, each row k the k-th credit. A share is the total times the
// shareholder's percentage of the profits, over 100, on floating values with
// no rounding: the print rounds.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qrv::calcoli {

// One credit entry of RS, with the amount RM gives its code.
struct TCreditoProspetto {
    QString Codice, Col13, Col14;
    double Importo15 = 0;
    double Importo16 = 0;
};

inline constexpr int kMaxCreditiProspetto = 6;

// The columns read of each section's rows.
const QStringList& ColonneCreditiRS();   // lines 114 and 115: code, 003, 004, 006
const QStringList& ColonneImportiRM();   // lines 01-04: code (01) and amount (05)
const QStringList& ColonneTN();          // the company's totals, then lines 30-33

// The credit entries of RS rows 1 to 3 (line 114, then 115, of each row; an
// entry only when its code is there), each given the amount of the RM line
// whose code equals it: the last such line of the last RM row wins.
QList<TCreditoProspetto> CreditiProspetto(const QList<QStringList>& RigheRS, const QList<QStringList>& RigheRM);

struct TDatiProspettoSoci {
    double RedditoMinimo = 0;       // RF's minimum income
    QList<QStringList> RigheRS;     // ColonneCreditiRS() of each row, in order
    QList<QStringList> RigheRM;     // ColonneImportiRM()
    QList<QStringList> RigheTN;     // ColonneTN()
};

// A row of the prospect: column and value (a text, or a double for an
// amount), in the order they are written; the row stamps and keys are the
// writer's.
using TRigaProspetto = QList<QPair<QString, QVariant>>;

QList<TRigaProspetto> RigheProspettoSoci(const TDatiProspettoSoci& Dati);

// An amount read as text ("1.234,5", "1234.5", empty) as a double; empty or
// not a number is 0.
double ImportoProspetto(const QString& Testo);

} // namespace qrv::calcoli
