#include "product/sections/quadrodi.h"

#include "framework/messages.h"
#include "masks/engine/campi.h"
#include "product/calcoli/calcolodi.h"

using namespace qrv::calcoli;

namespace {

// The lists on entry; exit and the other modes do nothing.
int GestioneCampoQuadroDI(int IdMask, int, int Modo)
{
    if (Modo != mcEntrata && Modo != mcBottone)
        return 0;
    TCampiForm campi;
    return RegoleCampoDI(campi, IdMask, Modo);
}

void CalcoloDI()
{
    try {
        TCampiForm campi;
        CalcoloQuadroDI(campi);
    } catch (const std::exception& e) {
        GestisciEccezioneRighe(QStringLiteral("Calcolo DI"), {QString::fromLocal8Bit(e.what())});
    }
}

const TGestoriSezione GestoriDI{.GestioneCampo = GestioneCampoQuadroDI, .UltimoModoCampo = mcBottone, .Calcolo = CalcoloDI};

} // namespace

const TSezione QuadroDI{84, "DI", "25.3.20", HandleEventQuadroDI, {}, 0, 16, ApriQuadroDI};
bool ApriQuadroDI() { return ApriSezione(QuadroDI); }
std::int32_t HandleEventQuadroDI(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriDI, Msg, wParam, lParam);
}
