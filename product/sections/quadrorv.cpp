#include "product/sections/quadrorv.h"

#include "masks/core/controllocodicefiscale.h"
#include "masks/engine/campi.h"
#include "masks/engine/fieldapi.h"
#include "product/calcoli/calcolorv.h"
#include "qrv_definizioni.h"

using namespace qrv::calcoli;

namespace {

void InizializzaQuadroRV()
{
    for (int id : CodiciFiscaliRV())
        AssignIdMaskToAnagrUnica(id, {}, {});
    SetIdMaskVisibleList({QRV_MASK(22, 2751), QRV_MASK(22, 2792), QRV_MASK(22, 2793), QRV_MASK(22, 2794)}, false, false);
}

int GestioneCampoQuadroRV(int IdMask, int, int Modo)
{
    TCampiForm campi;
    if (Modo == mcUscita && CodiciFiscaliRV().contains(IdMask)) {
        const QString cf = GetIdMaskAsString(IdMask, false).trimmed();
        if (!cf.isEmpty())
            ControllaCodiceFiscale(cf, QString(), QString(), false);
        return 0;
    }
    return RegoleCampoRV(campi, IdMask, Modo);
}

void CalcoloRV()
{
    TCampiForm campi;
    CalcoloQuadroRV(campi);
}

const TGestoriSezione GestoriRV{
    .Inizializza = InizializzaQuadroRV,
    .GestioneCampo = GestioneCampoQuadroRV,
    .UltimoModoCampo = mcUscita,
    .Calcolo = CalcoloRV,
};

} // namespace

const TSezione QuadroRV{22, "RV", "10.3.9", HandleEventQuadroRV, {}, 16, 16, ApriQuadroRV};
bool ApriQuadroRV() { return ApriSezione(QuadroRV); }
std::int32_t HandleEventQuadroRV(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriRV, Msg, wParam, lParam);
}
