#include "product/sections/quadrorh.h"

#include <QVariantList>

#include "database/resinfo.h"
#include "framework/messages.h"
#include "mainwindow/aiuticampi.h"
#include "masks/engine/fieldapi.h"
#include "product/calcoli/calcolorh.h"
#include "product/sections/quadri_campi.h"
#include "product/shell/verifiche.h"

using namespace qrv::calcoli;

namespace {

// The holdings' tax codes: linked to the registry, checked when left.
constexpr int CodiciFiscaliRH[] = {103, 113, 123, 133, 143, 154};

bool CodiceFiscaleRH(int IdMask)
{
    for (int id : CodiciFiscaliRH)
        if (id == IdMask)
            return true;
    return false;
}

void InizializzaQuadroRH()
{
    for (int id : CodiciFiscaliRH)
        AssignIdMaskToAnagrUnica(id, {}, {});
}

int GestioneCampoQuadroRH(int IdMask, int, int Modo)
{
    if (Modo == mcTasto)
        return 0;
    if (CodiceFiscaleRH(IdMask)) {
        if (Modo == mcUscita)
            CompletaDatiNascitaDaCF(IdMask, 0, 0, 0, 0, 0, 0);
        return 0;
    }
    TCampiForm campi;
    return RegoleCampoRH(campi, IdMask, Modo, GetIdMaskAsInteger(IdMaskSelezione));
}

// The situation of the taxpayer decides how much of the earlier losses the
// income takes; read at every computation, so that a changed frontispiece counts.
TContestoRH ContestoRH()
{
    TContestoRH ctx;
    QVariantList v;
    bool trovata = false;
    if (LeggiRigaDichiarante(GetNomeTabellaRes(3, 0), CodFiscCorrente(), {QStringLiteral("situazione")}, v, trovata) &&
        trovata)
        ctx.Situazione = TestoValore(v.value(0)).trimmed();
    return ctx;
}

void CalcoloRH()
{
    TCampiForm campi;
    CalcoloQuadroRH(campi, ContestoRH());
}

const TGestoriSezione GestoriRH{
    .Inizializza = InizializzaQuadroRH,
    .GestioneCampo = GestioneCampoQuadroRH,
    .UltimoModoCampo = mcBottone,
    .Calcolo = CalcoloRH,
};

} // namespace

const TSezione QuadroRH{65, "RH", "12.3.19", HandleEventQuadroRH, {5}, 18, 16, ApriQuadroRH};
bool ApriQuadroRH() { return ApriSezione(QuadroRH); }
std::int32_t HandleEventQuadroRH(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriRH, Msg, wParam, lParam);
}
