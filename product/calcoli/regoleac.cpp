#include "product/calcoli/regoleac.h"

#include "qrv_definizioni.h"

namespace qrv::calcoli {

namespace {

const TListaVoci CatastoAC{
    {QStringLiteral("T"), QStringLiteral("l’immobile è censito nel catasto terreni")},
    {QStringLiteral("U"), QStringLiteral("l’immobile è censito nel catasto edilizio urbano")},
};
const TListaVoci InteroAC{
    {QStringLiteral("I"), QStringLiteral("se si tratta di immobile intero (particella o unità immobiliare)")},
    {QStringLiteral("P"), QStringLiteral("se si tratta di porzione di immobile")},
};

bool VuotoAC(const TCampiSezione& c, int id) { return c.Testo(id).trimmed().isEmpty(); }

} // namespace

std::optional<TListaVoci> ListaCampoAC(int id)
{
    if (id == QRV_MASK(95, 106))
        return CatastoAC;
    if (id == QRV_MASK(95, 107))
        return InteroAC;
    return std::nullopt;
}

TControlloAC ControlloSalvataggioACCondominio(const TCampiSezione& c)
{
    if (VuotoAC(c, QRV_MASK(95, 103)))
        return {2, QStringLiteral("Codice fiscale obbligatorio!!"), QRV_MASK(95, 103)};
    return {};
}

TControlloAC ControlloSalvataggioACDettaglio(const TCampiSezione& c)
{
    if (VuotoAC(c, QRV_MASK(96, 201)))
        return {2, QStringLiteral("Codice fiscale obbligatorio!!"), QRV_MASK(96, 201)};
    if (VuotoAC(c, QRV_MASK(96, 200)))
        return {2, QStringLiteral("Codice fiscale CONDOMINIO obbligatorio!!"), QRV_MASK(96, 200)};
    return {};
}

} // namespace qrv::calcoli
