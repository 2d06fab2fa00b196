#include "product/sections/quadrork.h"

#include "masks/engine/campi.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskdefs.h"
#include "product/calcoli/calcolork.h"

using namespace qrv::calcoli;

namespace {

int ElementoRK() { return GetIdMaskAsInteger(IdMaskSelezione, false); }

void InizializzaQuadroRK()
{
    for (int id : CodiciFiscaliRK())
        AssignIdMaskToAnagrUnica(id, {}, {});
}

int GestioneCampoQuadroRK(int IdMask, int, int Modo)
{
    TCampiForm campi;
    return RegoleCampoRK(campi, IdMask, Modo, ElementoRK());
}

void CalcoloRK()
{
    TCampiForm campi;
    CalcoloQuadroRK(campi, ElementoRK());
}

const TGestoriSezione GestoriRK{
    .Inizializza = InizializzaQuadroRK,
    .GestioneCampo = GestioneCampoQuadroRK,
    .UltimoModoCampo = mcBottone,
    .Calcolo = CalcoloRK,
};

} // namespace

const TSezione QuadroRK{17, "RK", "7.6.3", HandleEventQuadroRK, {}, 16, 16, ApriQuadroRK};
bool ApriQuadroRK() { return ApriSezione(QuadroRK); }
std::int32_t HandleEventQuadroRK(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriRK, Msg, wParam, lParam);
}

bool ApriQuadroRY() { return false; }
