#include "product/sections/quadrort.h"

#include "framework/messages.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskform.h"
#include "product/calcoli/calcolort.h"
#include "qrv_definizioni.h"

using namespace qrv::calcoli;

namespace {

void InizializzaQuadroRT() { SetIdMaskVisibleList({QRV_MASK(67, 3129), QRV_MASK(67, 129)}, false, false); }

int GestioneCampoQuadroRT(int IdMask, int, int Modo)
{
    TCampiForm campi;
    return RegoleCampoRT(campi, IdMask, Modo);
}

// Every finding in one message; the module is not saved until they are mended.
int ControlloSalvataggioQuadroRT()
{
    TCampiForm campi;
    const QStringList righe = ControlloSalvataggioRT(campi);
    if (righe.isEmpty())
        return 0;
    ViewMessaggio(righe, QString(), mtError);
    return 2;
}

void CalcoloRT()
{
    TCampiForm campi;
    CalcoloQuadroRT(campi);
}

const TGestoriSezione GestoriRT{
    .Inizializza = InizializzaQuadroRT,
    .GestioneCampo = GestioneCampoQuadroRT,
    .ControlloSalvataggio = ControlloSalvataggioQuadroRT,
    .Calcolo = CalcoloRT,
};

} // namespace

const TSezione QuadroRT{67, "RT", "7.9.4", HandleEventQuadroRT, {}, 16, 16, ApriQuadroRT};
bool ApriQuadroRT() { return ApriSezione(QuadroRT); }
std::int32_t HandleEventQuadroRT(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriRT, Msg, wParam, lParam);
}
