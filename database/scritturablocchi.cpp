#include "database/scritturablocchi.h"

#include <utility>

#include "database/dataapi.h"
#include "database/locks.h"

namespace qrv {

bool InBloccoCodici(const QStringList& Codici, const QStringList& Info, bool Attesa, int* Bloccata,
                    const std::function<bool()>& Scrivi)
{
    *Bloccata = -1;
    // The table locks the writes take are taken once for the block, and they
    // and the returns' locks are released in one change once it is over.
    TLocks* locks = GetLocks();
    if (locks)
        locks->InizioRilasciRimandati();
    QStringList presi;
    bool aperta = false;
    auto chiudi = [&] {
        if (std::exchange(aperta, false))
            FineTransazione();
        for (const QString& c : std::exchange(presi, {}))
            EndLock(c, ltKey);
        if (locks && locks == GetLocks())
            locks->FineRilasciRimandati();
    };
    bool ok = false;
    try {
        aperta = InizioTransazioneBlocco();
        ok = aperta;
        // Every return's lock before anything is written, inside the
        // transaction: when one is not obtained the block is not written.
        if (ok) {
            const qsizetype prese = StartLockChiavi(Codici, Info, true, Attesa);
            presi = Codici.mid(0, prese);
            if (prese < Codici.size()) {
                *Bloccata = int(prese);
                ok = false;
            }
        }
        ok = ok && Scrivi() && ConsolidaTransazione();
    } catch (...) {
        chiudi();
        throw;
    }
    chiudi();
    return ok;
}

QString CondizioneCodici(qsizetype N)
{
    QString s = QStringLiteral(" where key1 in (");
    s.reserve(s.size() + 3 * N + 1);
    for (qsizetype i = 0; i < N; ++i)
        s += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return s + QLatin1Char(')');
}

bool EliminaRigheCodici(const QString& Tabella, const QVariantList& Codici)
{
    return Codici.isEmpty()
           || EseguiSQLParametri(QStringLiteral("delete from ") + Tabella + CondizioneCodici(Codici.size()), Codici,
                                 {Tabella}, QStringLiteral("Importazione in corso"), false);
}

} // namespace qrv
