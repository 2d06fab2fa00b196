#include "product/sections/quadrorx.h"

#include "masks/engine/campi.h"
#include "product/calcoli/calcolorx.h"
#include "product/sections/quadri_campi.h"

using namespace qrv::calcoli;

namespace {

int GestioneCampoQuadroRX(int IdMask, int, int Modo)
{
    TCampiForm campi;
    return RegoleCampoRX(campi, IdMask, Modo);
}

void RipresaRX()
{
    TCampiForm campi;
    RipresaQuadroRX(campi, TLettoreQuadri(CodFiscCorrente()));
}

void CalcoloRX()
{
    TCampiForm campi;
    CalcoloQuadroRX(campi);
}

const TGestoriSezione GestoriRX{
    .GestioneCampo = GestioneCampoQuadroRX,
    .UltimoModoCampo = mcBottone,
    .Ripresa = RipresaRX,
    .Calcolo = CalcoloRX,
};

} // namespace

const TSezione QuadroRX{15, "RX", "10.3.5", HandleEventQuadroRX, {-15, 16}, 16, 16, ApriQuadroRX};
bool ApriQuadroRX() { return ApriSezione(QuadroRX); }
std::int32_t HandleEventQuadroRX(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriRX, Msg, wParam, lParam);
}

bool RicalcoloQuadroRX() { return RicalcolaSezione(QuadroRX, {}); }
