#pragma once
// Section AC: the value lists of the condominium's land-register data and
// the save checks of the condominium (95) and of its suppliers' rows (96).

#include <optional>

#include "masks/engine/campi.h"

namespace qrv::calcoli {

// The list a field of the condominium offers on entry (106 and 107).
std::optional<TListaVoci> ListaCampoAC(int idMask);

// What a save check finds: 2 refuses the save with the message, the focus
// going to the field; 0 lets it go on.
struct TControlloAC {
    int Esito = 0;
    QString Messaggio;
    int Campo = 0;
};

// The condominium needs its tax code (103).
TControlloAC ControlloSalvataggioACCondominio(const TCampiSezione& campi);
// A supplier's row needs the supplier's tax code (201), then the
// condominium's (200).
TControlloAC ControlloSalvataggioACDettaglio(const TCampiSezione& campi);

} // namespace qrv::calcoli
