#include "product/sections/quadrotr.h"

#include "masks/engine/campi.h"
#include "product/calcoli/regoleelenchi.h"

using namespace qrv::calcoli;

namespace {

int GestioneCampoQuadroTR(int IdMask, int, int Modo)
{
    TCampiForm campi;
    return RegoleCampoTR(campi, IdMask, Modo);
}

const TGestoriSezione GestoriTR{.GestioneCampo = GestioneCampoQuadroTR, .UltimoModoCampo = mcBottone};

} // namespace

const TSezione QuadroTR{32, "TR", "10.3.5", HandleEventQuadroTR, {}, 16, 16, ApriQuadroTR};
bool ApriQuadroTR() { return ApriSezione(QuadroTR); }
std::int32_t HandleEventQuadroTR(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriTR, Msg, wParam, lParam);
}
