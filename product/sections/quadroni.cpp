#include "product/sections/quadroni.h"

#include "framework/messages.h"
#include "mainwindow/aiuticampi.h"
#include "masks/engine/campi.h"
#include "masks/engine/fieldapi.h"
#include "product/calcoli/calcoloni.h"
#include "product/calcoli/lettura.h"
#include "product/sections/quadri_campi.h"

using namespace qrv::calcoli;

namespace {

// The element in edit (field 15), 1 for the first.
int ElementoNI()
{
    const TCampiForm campi;
    return campi.Testo(15).trimmed().toInt();
}

void InizializzaQuadroNI()
{
    for (int id : CampiCodiceFiscaleNI())
        AssignIdMaskToAnagrUnica(id, {}, {});
}

int GestioneCampoQuadroNI(int IdMask, int, int Modo)
{
    if (Modo == mcUscita && CampiCodiceFiscaleNI().contains(IdMask)) {
        // The code checked with its messages; no field receives the birth data.
        CompletaDatiNascitaDaCF(IdMask, 0, 0, 0, 0, 0, 0);
        return 0;
    }
    return RegoleCampoNI(IdMask, Modo, ElementoNI());
}

void CalcoloNI()
{
    try {
        const int elemento = ElementoNI();
        if (elemento != 1)
            return;
        TImporto altri;
        SommaAltriElementiNI(TLettoreQuadri(CodFiscCorrente()), elemento, altri);
        TCampiForm campi;
        CalcoloQuadroNI(campi, elemento, altri);
    } catch (const std::exception& e) {
        GestisciEccezioneRighe(QStringLiteral("Calcolo NI"), {QString::fromLocal8Bit(e.what())});
    }
}

const TGestoriSezione GestoriNI{.Inizializza = InizializzaQuadroNI,
                                .GestioneCampo = GestioneCampoQuadroNI,
                                .UltimoModoCampo = mcBottone,
                                .Calcolo = CalcoloNI};

} // namespace

const TSezione QuadroNI{37, "NI", "10.3.3", HandleEventQuadroNI, {}, 16, 16, ApriQuadroNI};
bool ApriQuadroNI() { return ApriSezione(QuadroNI); }
std::int32_t HandleEventQuadroNI(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriNI, Msg, wParam, lParam);
}
