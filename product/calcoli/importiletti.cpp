/*
 * Keeps amounts in a hash table probed linearly from the id's slot; writes go to the wrapped
 * section first, then mark the stored amount stale. Ids are never removed, so the next read finds
 * the same slot and refills it.
 */
#include "product/calcoli/importiletti.h"

namespace qrv::calcoli {

TImportiLetti::TImportiLetti(TCampiSezione& Campi) : campi_(Campi)
{
    ids_.fill(kVuoto);
}

TImporto TImportiLetti::Importo(int idMask) const
{
    size_t i = posto(idMask);
    for (size_t n = 0; n < kPosti; ++n, i = (i + 1) % kPosti) {
        if (ids_[i] == idMask) {
            if (!letti_[i]) {
                valori_[i] = campi_.Importo(idMask);
                letti_[i] = true;
            }
            return valori_[i];
        }
        if (ids_[i] == kVuoto) {
            // From 192 stored ids on, new ones are not kept, so empty slots remain to end a
            // search.
            if (usati_ >= kPosti / 4 * 3)
                break;
            ids_[i] = idMask;
            ++usati_;
            valori_[i] = campi_.Importo(idMask);
            letti_[i] = true;
            return valori_[i];
        }
    }
    return campi_.Importo(idMask);
}

void TImportiLetti::dimentica(int idMask)
{
    size_t i = posto(idMask);
    for (size_t n = 0; n < kPosti && ids_[i] != kVuoto; ++n, i = (i + 1) % kPosti)
        if (ids_[i] == idMask) {
            // The id stays, since emptying the slot would cut the probe chain and hide ids stored
            // beyond it.
            letti_[i] = false;
            return;
        }
}

void TImportiLetti::SetImporto(int idMask, TImporto valore)
{
    campi_.SetImporto(idMask, valore);
    dimentica(idMask);
}

void TImportiLetti::SetTesto(int idMask, const QString& valore)
{
    campi_.SetTesto(idMask, valore);
    dimentica(idMask);
}

void TImportiLetti::Svuota(int da, int a)
{
    campi_.Svuota(da, a);
    letti_.fill(false);
}

void TImportiLetti::SetLimiti(int idMask, TImporto minimo, TImporto massimo)
{
    campi_.SetLimiti(idMask, minimo, massimo);
    dimentica(idMask);
}

} // namespace qrv::calcoli
