#pragma once
// A section's fields as a computation reads them: each amount is asked of
// the section once and then taken from memory, until the computation changes
// the field. A computation that reads the same fields dozens of times a
// return (RN reads a handful of them ten times each) then asks the form's
// field API once per field and per write.
//
// Sound because the section changes a field only when asked to: a write of
// an amount or a text, or bounds (which a form may enforce on the value),
// forgets that field's amount, and emptying a range forgets them all; the
// next read asks the section again and sees the value as the field rounded
// it. Everything else passes through unchanged.

#include <array>
#include <limits>

#include "masks/engine/campi.h"

namespace qrv::calcoli {

class TImportiLetti final : public TCampiSezione {
public:
    explicit TImportiLetti(TCampiSezione& Campi);

    bool Esiste(int idMask) const override { return campi_.Esiste(idMask); }
    TImporto Importo(int idMask) const override;
    void SetImporto(int idMask, TImporto valore) override;
    QString Testo(int idMask) const override { return campi_.Testo(idMask); }
    void SetTesto(int idMask, const QString& valore) override;
    void Svuota(int da, int a) override;
    void SetLimiti(int idMask, TImporto minimo, TImporto massimo) override;
    void SetVoci(int idMask, const TListaVoci& voci) override { campi_.SetVoci(idMask, voci); }
    int IdDiColonna(const QString& nomeCampo) const override { return campi_.IdDiColonna(nomeCampo); }
    int IdRes() const override { return campi_.IdRes(); }

private:
    // Open addressing over a fixed table; once three quarters of it hold
    // fields, a new one is read through without being kept.
    static constexpr size_t kPosti = 256;
    static constexpr int kVuoto = std::numeric_limits<int>::min();
    // The top byte of a multiplicative hash: ids close together spread.
    static size_t posto(int id) { return (quint32(id) * 2654435761u) >> 24; }
    static_assert(kPosti == 256, "a slot is one byte of the hash");
    void dimentica(int idMask);

    TCampiSezione& campi_;
    mutable std::array<int, kPosti> ids_;
    mutable std::array<TImporto, kPosti> valori_;
    mutable std::array<bool, kPosti> letti_{};
    mutable size_t usati_ = 0;
};

} // namespace qrv::calcoli
