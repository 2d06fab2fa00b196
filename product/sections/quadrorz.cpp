#include "product/sections/quadrorz.h"

#include "masks/engine/campi.h"
#include "masks/engine/fieldapi.h"
#include "mainwindow/utilitadichiarazione.h"
#include "product/calcoli/calcolorz.h"
#include "product/sections/quadri_campi.h"
#include "qrv_definizioni.h"

using namespace qrv::calcoli;

namespace {

// The edit button of the F24 tax codes (F8) and its image.
constexpr int TastoElencoRZ = 119;
constexpr int ImmagineElencoRZ = -1;

void InizializzaQuadroRZ()
{
    AssignIdMaskToAnagrUnica(QRV_MASK(26, 103), {}, {});
    for (int id : CodiciTributoRZ())
        AddIdMaskEditButton(id, TastoElencoRZ, ImmagineElencoRZ, QStringLiteral("Elenco"));
}

int GestioneCampoQuadroRZ(int IdMask, int, int Modo)
{
    if (Modo == mcEntrata) {
        const TListaVoci voci = ListaCampoRZ(IdMask);
        if (!voci.isEmpty()) {
            TCampiForm campi;
            campi.SetVoci(IdMask, voci);
        }
        const QString note = NoteCampoRZ(IdMask);
        if (!note.isEmpty())
            DisplayInfoMask(true, note);
    } else if (Modo == mcBottone && CodiciTributoRZ().contains(IdMask)) {
        // The field's one button (the event carries its index, F8 clicks it).
        VediTabella(QStringLiteral("tbgen_f24_codici_tributo"), QStringLiteral("Elenco codici tributo"), IdMask, 1, 0);
    }
    return 0;
}

void CalcoloRZ()
{
    TCampiForm campi;
    const int modulo = ModuloRZ(campi);
    std::optional<TAltriModuliRZ> altri;
    if (modulo == 1)
        altri = LeggiAltriModuliRZ(TLettoreQuadri(CodFiscCorrente()), modulo);
    CalcoloQuadroRZ(campi, altri);
}

const TGestoriSezione GestoriRZ{
    .Inizializza = InizializzaQuadroRZ,
    .GestioneCampo = GestioneCampoQuadroRZ,
    .UltimoModoCampo = mcBottone,
    .Calcolo = CalcoloRZ,
};

} // namespace

const TSezione QuadroRZ{26, "RZ", "10.3.3", HandleEventQuadroRZ, {}, 16, 16, ApriQuadroRZ};
bool ApriQuadroRZ() { return ApriSezione(QuadroRZ); }
std::int32_t HandleEventQuadroRZ(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriRZ, Msg, wParam, lParam);
}
