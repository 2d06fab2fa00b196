#include "product/sections/quadrori.h"

#include "masks/engine/campi.h"
#include "product/calcoli/calcolori.h"

using namespace qrv::calcoli;

namespace {

void CalcoloRI()
{
    TCampiForm campi;
    CalcoloQuadroRI(campi);
}

const TGestoriSezione GestoriRI{
    .Calcolo = CalcoloRI,
};

} // namespace

const TSezione QuadroRI{21, "RI", "7.6.3", HandleEventQuadroRI, {}, 16, 16, ApriQuadroRI};
bool ApriQuadroRI() { return ApriSezione(QuadroRI); }
std::int32_t HandleEventQuadroRI(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriRI, Msg, wParam, lParam);
}
