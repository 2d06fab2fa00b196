#include "product/sections/quadroop.h"

#include "masks/engine/campi.h"
#include "product/calcoli/regoleelenchi.h"

using namespace qrv::calcoli;

namespace {

int GestioneCampoQuadroOP(int IdMask, int, int Modo)
{
    TCampiForm campi;
    return RegoleCampoOP(campi, IdMask, Modo);
}

const TGestoriSezione GestoriOP{.GestioneCampo = GestioneCampoQuadroOP, .UltimoModoCampo = mcBottone};

} // namespace

const TSezione QuadroOP{18, "OP", "10.3.5", HandleEventQuadroOP, {}, 16, 16, ApriQuadroOP};
bool ApriQuadroOP() { return ApriSezione(QuadroOP); }
std::int32_t HandleEventQuadroOP(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriOP, Msg, wParam, lParam);
}
