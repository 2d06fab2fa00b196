#include "product/sections/quadrocp.h"

#include "masks/engine/campi.h"
#include "product/calcoli/calcolocp.h"
#include "product/sections/quadri_campi.h"

using namespace qrv::calcoli;

namespace {

// RF's income as the last carry-in read it, until the next.
TRipresaCP ripresaCP;

int GestioneCampoQuadroCP(int IdMask, int, int Modo)
{
    if (Modo == mcEntrata) {
        const TListaVoci voci = ListaCampoCP(IdMask);
        if (!voci.isEmpty()) {
            TCampiForm campi;
            campi.SetVoci(IdMask, voci);
        }
    }
    return 0;
}

void RipresaCP() { RipresaQuadroCP(TLettoreQuadri(CodFiscCorrente()), ripresaCP); }

void CalcoloCP()
{
    TCampiForm campi;
    CalcoloQuadroCP(campi, ripresaCP);
}

const TGestoriSezione GestoriCP{
    .GestioneCampo = GestioneCampoQuadroCP,
    .Ripresa = RipresaCP,
    .Calcolo = CalcoloCP,
};

} // namespace

const TSezione QuadroCP{27, "CP", "25.3.20", HandleEventQuadroCP, {}, 12, 16, ApriQuadroCP};
bool ApriQuadroCP() { return ApriSezione(QuadroCP); }
std::int32_t HandleEventQuadroCP(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriCP, Msg, wParam, lParam);
}
