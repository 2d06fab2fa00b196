/*
 * Takes a record lock on each code, runs the caller's work in one transaction and releases the
 * locks on every way out, after the transaction has ended.
 */
#include "database/strumentitransazione.h"

#include "database/dataapi.h"
#include "database/locks.h"

namespace qrv {

bool InTransazioneCodici(const QStringList& Codici, const QString& InfoLock, const TAvanzamentoStrumenti& A,
                         const std::function<bool()>& lavoro)
{
    QStringList presi;
    auto rilascia = [&presi] {
        for (const QString& c : presi)
            EndLock(c, ltKey);
        presi.clear();
    };
    for (const QString& c : Codici) {
        // A code named twice, also in another case, is locked once and so released once.
        if (presi.contains(c, Qt::CaseInsensitive))
            continue;
        if (!StartLock(c, ltKey, InfoLock, true)) {
            A.log(QStringLiteral("Codice fiscale in uso: ") + c);
            rilascia();
            return false;
        }
        presi << c;
    }
    bool ok = false;
    bool aperta = false;
    try {
        aperta = InizioTransazione();
        if (aperta) {
            ok = lavoro();
            // Without the commit the end of the transaction rolls every table back.
            ok = ok && ConsolidaTransazione();
            // Cleared first, so that an exception from FineTransazione does not make the handler
            // end the transaction again.
            aperta = false;
            FineTransazione();
        }
    } catch (...) {
        if (aperta)
            FineTransazione();
        rilascia();
        throw;
    }
    rilascia();
    return ok;
}

} // namespace qrv
