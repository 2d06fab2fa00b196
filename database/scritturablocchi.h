#pragma once
// The frame of the imports that write returns a block at a time (the XML
// import of returns, the block files of the accounting program): one
// transaction for the block, each return's record lock (the lock an open
// return holds) taken inside it before anything is written, those free in
// one change of the lock list; the table locks the block's statements take
// are held for the block, and every lock is released in one change of the
// list once the block is committed or undone. A return another workstation
// holds is never written over.

#include <QString>
#include <QStringList>
#include <functional>

namespace qrv {

// Runs Scrivi under the record locks of Codici (codes all different, each
// with its line of Info for the lock list) in one transaction; true when
// Scrivi gave true and the commit succeeded, else nothing of it stays.
// With Attesa a code another workstation holds is waited for in the lock
// wait window, as StartLock waits (the user may give up); without it the
// take stops there at once. Bloccata: the position of the first code whose
// lock was not obtained (then nothing runs), or -1. An exception of Scrivi
// reaches the caller once the transaction is undone and the locks released.
bool InBloccoCodici(const QStringList& Codici, const QStringList& Info, bool Attesa, int* Bloccata,
                    const std::function<bool()>& Scrivi);

// " where key1 in (?, ?, ...)" for N codes bound in order.
QString CondizioneCodici(qsizetype N);

// Deletes the rows of the codes from the table, with one statement whose
// codes are bound; false when it failed (nothing told).
bool EliminaRigheCodici(const QString& Tabella, const QVariantList& Codici);

} // namespace qrv
