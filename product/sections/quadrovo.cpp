#include "product/sections/quadrovo.h"

#include "masks/engine/campi.h"
#include "product/calcoli/regoleelenchi.h"

using namespace qrv::calcoli;

namespace {

// Only entering a field does anything: the list, or the field closed.
int GestioneCampoQuadroVO(int IdMask, int, int Modo)
{
    if (Modo != mcEntrata && Modo != mcBottone)
        return 0;
    TCampiForm campi;
    return RegoleCampoVO(campi, IdMask, Modo);
}

const TGestoriSezione GestoriVO{.GestioneCampo = GestioneCampoQuadroVO, .UltimoModoCampo = mcBottone};

} // namespace

const TSezione QuadroVO{79, "VO", "23.3.9", HandleEventQuadroVO, {}, 0, 16, ApriQuadroVO};
bool ApriQuadroVO() { return ApriSezione(QuadroVO); }
std::int32_t HandleEventQuadroVO(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriVO, Msg, wParam, lParam);
}
