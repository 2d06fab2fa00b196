#pragma once
// The frame of the support tools' changes: the record locks of the taxpayers'
// codes they touch (the lock an open return holds, so that no workstation
// works on them meanwhile, nor runs the same tool on them), then one
// transaction, committed only when the whole work succeeded. Anything else,
// a failure, an exception or a crash, leaves every table as it was.

#include <QString>
#include <QStringList>
#include <functional>

#include "database/strumenticodici.h"

namespace qrv {

// Runs `lavoro` under the codes' locks in one transaction; true when it
// returned true and the commit succeeded. A lock held elsewhere is logged
// ("Codice fiscale in uso: " and the code) and nothing runs. Exceptions of
// `lavoro` go to the caller once the transaction is rolled back and the
// locks released.
bool InTransazioneCodici(const QStringList& Codici, const QString& InfoLock, const TAvanzamentoStrumenti& A,
                         const std::function<bool()>& lavoro);

} // namespace qrv
