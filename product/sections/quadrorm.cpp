#include "product/sections/quadrorm.h"

#include "database/dataapi.h"
#include "database/systables_versione.h"
#include "filing/anagraficaunica.h"
#include "filing/sorgentedatabase.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/core/controllocodicefiscale.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskform.h"
#include "product/calcoli/calcolorm.h"
#include "product/calcoli/lettura.h"
#include "product/sections/acconti.h"
#include "product/sections/quadri_campi.h"
#include "qrv_definizioni.h"

using namespace qrv::calcoli;

namespace {

// Kept between the carry-in and the later events, for the process's life.
TStatoRM gStatoRM;
TPercentualiAcconto gPercentualiRM;

const int CodiciFiscaliRM[] = {QRV_MASK(24, 103), QRV_MASK(24, 109), QRV_MASK(24, 115), QRV_MASK(24, 121)};

void InizializzaQuadroRM()
{
    for (int id : CodiciFiscaliRM)
        AssignIdMaskToAnagrUnica(id, {}, {});
}

int GestioneCampoQuadroRM(int IdMask, int, int Modo)
{
    for (int id : CodiciFiscaliRM)
        if (IdMask == id && Modo == mcUscita) {
            ControllaCodiceFiscale(GetIdMaskAsString(id, false).trimmed(), QString(), QString(), false);
            return 0;
        }
    TCampiForm campi;
    return RegoleCampoRM(campi, IdMask, Modo, gStatoRM);
}

// RN's row is the real code's, the section's own rows the extended code's.
void RipresaRM()
{
    TCampiForm campi;
    const TLettoreQuadri rn(PrgConf.CurrDich.CodFiscReale);
    const TLettoreQuadri propri(CodFiscCorrente());
    RipresaQuadroRM(campi, rn, propri, gStatoRM);
    gPercentualiRM = PercentualiAcconto(propri);
}

void CalcoloRM()
{
    TCampiForm campi;
    CalcoloQuadroRM(campi, gStatoRM, gPercentualiRM);
}

const TGestoriSezione GestoriRM{
    .Inizializza = InizializzaQuadroRM,
    .GestioneCampo = GestioneCampoQuadroRM,
    .UltimoModoCampo = mcBottone,
    .Ripresa = RipresaRM,
    .Calcolo = CalcoloRM,
};

} // namespace

const TSezione QuadroRM{24, "RM", "8.3.4", HandleEventQuadroRM, {}, 16, 16, ApriQuadroRM};
bool ApriQuadroRM() { return ApriSezione(QuadroRM); }
std::int32_t HandleEventQuadroRM(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriRM, Msg, wParam, lParam);
}
