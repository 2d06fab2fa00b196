#include "database/bloccotransazioni.h"

#include <utility>

#include "database/dataapi.h"
#include "database/locks.h"

TBloccoTransazioni::~TBloccoTransazioni()
{
    Chiudi();
}

bool TBloccoTransazioni::Avanza(const QString& chiave)
{
    if (aperto_ && chiavi_.size() >= ampiezza_)
        Chiudi();
    if (!aperto_) {
        if (!InizioTransazioneBlocco())
            return false;
        aperto_ = true;
        // The block's locks stay until its writes are committed.
        if ((locks_ = GetLocks()))
            locks_->InizioRilasciRimandati();
    }
    chiavi_ << chiave;
    if (trattieniChiavi_ && StartLock(chiave, ltKey, QString(), false))
        trattenute_ << chiave;
    return true;
}

void TBloccoTransazioni::Chiudi()
{
    if (!aperto_)
        return;
    aperto_ = false;
    if (!ConsolidaTransazione())
        persi_ << chiavi_;
    FineTransazione();
    chiavi_.clear();
    for (const QString& k : std::exchange(trattenute_, {}))
        EndLock(k, ltKey);
    if (TLocks* l = std::exchange(locks_, nullptr); l && l == GetLocks())
        l->FineRilasciRimandati();
}
