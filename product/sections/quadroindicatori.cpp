#include "product/sections/quadroindicatori.h"

#include "masks/engine/campi.h"
#include "product/calcoli/regoleelenchi.h"

using namespace qrv::calcoli;

namespace {

int GestioneCampoQuadroIndicatori(int IdMask, int, int Modo)
{
    TCampiForm campi;
    return RegoleCampoIndicatori(campi, IdMask, Modo);
}

const TGestoriSezione GestoriIndicatori{.GestioneCampo = GestioneCampoQuadroIndicatori, .UltimoModoCampo = mcClick};

} // namespace

const TSezione QuadroIndicatori{13, "Indicatori", "10.3.5", HandleEventQuadroIndicatori, {}, 17, 16, ApriQuadroIndicatori};
bool ApriQuadroIndicatori() { return ApriSezione(QuadroIndicatori); }
std::int32_t HandleEventQuadroIndicatori(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriIndicatori, Msg, wParam, lParam);
}
