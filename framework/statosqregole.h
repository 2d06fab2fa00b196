#pragma once
// Compilation status of a return: two texts of one character per section in
// the frontispiece row. statosq holds the state of section p at position p
// ("V" empty, "C" compiled, "R" to review, "O" last year's data untouched);
// relazsq holds "R" at p when section p must be recalculated, "V" otherwise.
//
// These are the rules on the two texts; database/statosq.h reads and writes
// them.

#include <QList>
#include <QString>

// The real tax code of an extended key: the text before the first "_" (the
// whole text when it holds none).
QString PrefissoUnderscore(const QString& Testo);

namespace qrv::statosq {

constexpr int kLunghezza = 100;   // both texts are stored with 100 characters
constexpr int kUltimoQuadro = 99; // position 100 is never written

// 100 "V".
QString vuoto();
// The stored statosq as the routines use it: empty gives 100 "V"; a shorter
// text is completed with "V" (a section without a letter has none recorded).
QString normalizzaStatus(const QString& stored);
// The stored relazsq: empty, or holding any character other than R and V,
// gives 100 "V"; a shorter text is completed with "V".
QString normalizzaRelazioni(const QString& stored);
// Stores the derived state s ("V", "C" or "R") of section idRes. With
// singolo (an update of that one section) an "O" survives an empty section;
// the full pass overwrites it. An empty section never waits for a
// recalculation. Positions outside 1..99 change nothing.
void applicaStato(QString& statosq, QString& relazsq, int idRes, QChar s, bool singolo);
// The marks after a save: every empty section loses its mark; then each
// positive q marks section q (unless it is empty), each negative q clears -q.
void applicaQuadriDaRivedere(QString& relazsq, const QString& statosq, const QList<int>& quadri);
// A section row's newstatus flags it to review when it holds an "R" (the
// letter case does not matter, as in the database's comparisons).
bool daRivedere(const QString& newstatus);
// newstatus without its first "R" (only one flag goes per removal).
QString rimuoviPrimaR(const QString& newstatus);

} // namespace qrv::statosq
