#include "masks/engine/campi.h"

#include "masks/core/tipiinput.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "masks/engine/maskform.h"
#include "masks/engine/maskobj.h"

namespace qrv::calcoli {

TListaVoci SoloCodici(const QStringList& codici)
{
    TListaVoci l;
    for (const QString& c : codici)
        l.append({c, QString()});
    return l;
}

QStringList CodiciDi(const std::optional<TListaVoci>& voci)
{
    QStringList c;
    if (voci)
        for (const TVoceLista& v : *voci)
            c << v.Codice;
    return c;
}

QStringList CodiciDa(int da, int a)
{
    QStringList c;
    for (int n = da; n <= a; ++n)
        c << QString::number(n);
    return c;
}


namespace {

// The places an amount keeps in a field of that input type: the field's own
// rounding then finds nothing left to round.
TImporto perTipo(const TTrattiTipoInput* t, TImporto v)
{
    if (!t)
        return v;
    switch (t->classe) {
    case cvImportoUnita:
        return v.Arrotonda(0);
    case cvImportoCent:
        return v.Arrotonda(2);
    default:
        return v;
    }
}

} // namespace

// ---------------------------------------------------------------- the open form

bool TCampiForm::Esiste(int idMask) const
{
    return EsisteIdMask(idMask);
}

TImporto TCampiForm::Importo(int idMask) const
{
    // Field 15 of a section is its element number, which the field API
    // reads as a number only: as an amount it would look for a field of
    // that id and read 0, taking element 1 for another one.
    if (idMask == IdMaskSelezione)
        return TImporto(GetIdMaskAsInteger(idMask, false));
    // GetIdMaskAsFloat, without its call: a computation reads hundreds of
    // amounts a return.
    const TMaskForm* f = MaskFormCorrente();
    const TMaskObj* o = f ? f->GetMaskObj(idMask, false) : nullptr;
    return TImporto::DaDouble(o ? o->AsFloat() : 0.0);
}

void TCampiForm::SetImporto(int idMask, TImporto valore)
{
    TMaskForm* f = MaskFormCorrente();
    TMaskObj* o = f ? f->GetMaskObj(idMask, false) : nullptr;
    if (!o)
        return;
    const double v = perTipo(o->Campo().Tratti(), valore).ToDouble();
    // The field found is the one SetIdMaskAsFloat would look up again; only
    // the element number is written elsewhere.
    if (idMask == IdMaskSelezione)
        SetIdMaskAsFloat(idMask, v, false);
    else
        o->SetAsFloat(v);
}

QString TCampiForm::Testo(int idMask) const
{
    return GetIdMaskAsString(idMask, false);
}

void TCampiForm::SetTesto(int idMask, const QString& valore)
{
    SetIdMaskAsString(idMask, valore, false);
}

void TCampiForm::Svuota(int da, int a)
{
    ClearIdMaskRange(da, a, false);
}

void TCampiForm::SetLimiti(int idMask, TImporto minimo, TImporto massimo)
{
    SetIdMaskFloatRange(idMask, minimo.ToDouble(), massimo.ToDouble(), false);
}

void TCampiForm::SetVoci(int idMask, const TListaVoci& voci)
{
    ClearIdMaskItemsComboBox(idMask, false);
    for (const TVoceLista& v : voci)
        AddIdMaskItemComboBox(idMask, v.Codice, v.Descrizione, false);
}

int TCampiForm::IdDiColonna(const QString& nomeCampo) const
{
    return GetIdMaskByNomeCampo(nomeCampo);
}

int TCampiForm::IdRes() const
{
    return GetCurrIdRes();
}

// ---------------------------------------------------------------- fields in memory

const TCampiTabella::TValore* TCampiTabella::TValori::trova(int id) const
{
    if (ids_.empty())
        return nullptr;
    const size_t maschera = ids_.size() - 1;
    const int* const ids = ids_.data();
    for (size_t i = posto(id);; i = (i + 1) & maschera) {
        if (ids[i] == id)
            return &valori_[i];
        if (ids[i] == kVuota)
            return nullptr;
    }
}

TCampiTabella::TValore& TCampiTabella::TValori::poni(int id)
{
    // at most half full: a computation mostly asks for fields it never wrote,
    // and a search for a missing id stops at the first empty slot
    if ((usate_ + 1) * 2 > ids_.size())
        allarga(ids_.empty() ? 128 : ids_.size() * 2);
    const size_t maschera = ids_.size() - 1;
    for (size_t i = posto(id);; i = (i + 1) & maschera) {
        if (ids_[i] == id)
            return valori_[i];
        if (ids_[i] == kVuota) {
            ids_[i] = id;
            ++usate_;
            return valori_[i];
        }
    }
}

void TCampiTabella::TValori::allarga(size_t capienza)
{
    std::vector<int> vecchiId = std::exchange(ids_, std::vector<int>(capienza, kVuota));
    std::vector<TValore> vecchi = std::exchange(valori_, std::vector<TValore>(capienza));
    usate_ = 0;
    for (size_t i = 0; i < vecchiId.size(); ++i)
        if (vecchiId[i] != kVuota)
            poni(vecchiId[i]) = std::move(vecchi[i]);
}

bool TCampiTabella::TValori::togli(int da, int a)
{
    bool tolti = false;
    for (int id : ids_)
        tolti = tolti || (id != kVuota && id >= da && id <= a);
    if (!tolti)
        return false;
    // the others placed again: a slot emptied in a run would hide the ones after it
    std::vector<int> vecchiId = std::exchange(ids_, std::vector<int>(ids_.size(), kVuota));
    std::vector<TValore> vecchi = std::exchange(valori_, std::vector<TValore>(valori_.size()));
    usate_ = 0;
    for (size_t i = 0; i < vecchiId.size(); ++i)
        if (vecchiId[i] != kVuota && (vecchiId[i] < da || vecchiId[i] > a))
            poni(vecchiId[i]) = std::move(vecchi[i]);
    return true;
}

void TCampiTabella::scrivi(int idMask, TValore v)
{
    valori_.poni(idMask) = std::move(v);
    testiValidi_ = false;
}

const QHash<int, QString>& TCampiTabella::Valori() const
{
    if (!testiValidi_) {
        testi_.clear();
        valori_.perOgni([this](int id, const TValore&) { testi_.insert(id, Testo(id)); });
        testiValidi_ = true;
    }
    return testi_;
}

TImporto TCampiTabella::Importo(int idMask) const
{
    if (!Esiste(idMask))
        return TImporto();
    const TValore* v = valori_.trova(idMask);
    if (!v)
        return TImporto();
    return v->numero ? v->importo : TImporto::Da(v->testo);
}

void TCampiTabella::SetImporto(int idMask, TImporto valore)
{
    if (!Esiste(idMask))
        return;
    // written in place: a computation writes hundreds of amounts a return
    TValore& v = valori_.poni(idMask);
    v.importo = valore.Arrotonda(decimali_.isEmpty() ? 0 : decimali_.value(idMask, 0));
    v.numero = true;
    if (!v.testo.isNull())
        v.testo = QString();
    testiValidi_ = false;
}

QString TCampiTabella::Testo(int idMask) const
{
    if (!Esiste(idMask))
        return QString();
    TValore* v = valori_.trova(idMask);
    if (!v)
        return QString();
    if (v->numero && v->testo.isNull())
        v->testo = v->importo.Testo();
    return v->testo;
}

void TCampiTabella::SetTesto(int idMask, const QString& valore)
{
    if (Esiste(idMask))
        scrivi(idMask, TValore{valore});
}

void TCampiTabella::Svuota(int da, int a)
{
    if (valori_.togli(da, a))
        testiValidi_ = false;
}

void TCampiTabella::SetLimiti(int idMask, TImporto minimo, TImporto massimo)
{
    if (Esiste(idMask))
        limiti_[idMask] = {minimo, massimo};
}

void TCampiTabella::SetVoci(int idMask, const TListaVoci& voci)
{
    if (Esiste(idMask))
        voci_[idMask] = voci;
}

} // namespace qrv::calcoli
