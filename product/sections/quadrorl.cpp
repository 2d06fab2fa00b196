#include "product/sections/quadrorl.h"

#include "masks/engine/campi.h"
#include "product/calcoli/calcolorl.h"

using namespace qrv::calcoli;

namespace {

int GestioneCampoQuadroRL(int IdMask, int, int Modo)
{
    TCampiForm campi;
    return RegoleCampoRL(campi, IdMask, Modo);
}

void CalcoloRL()
{
    TCampiForm campi;
    CalcoloQuadroRL(campi);
}

const TGestoriSezione GestoriRL{
    .GestioneCampo = GestioneCampoQuadroRL,
    .UltimoModoCampo = mcBottone,
    .Calcolo = CalcoloRL,
};

} // namespace

// A save of RL marks the tax computation, which reads its trust credits.
const TSezione QuadroRL{66, "RL", "16.3.14", HandleEventQuadroRL, {5}, 16, 16, ApriQuadroRL};
bool ApriQuadroRL() { return ApriSezione(QuadroRL); }
std::int32_t HandleEventQuadroRL(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriRL, Msg, wParam, lParam);
}
