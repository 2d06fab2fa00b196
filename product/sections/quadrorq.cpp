#include "product/sections/quadrorq.h"

#include <QVariantList>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskform.h"
#include "product/calcoli/calcolorq.h"
#include "product/sections/quadri_campi.h"
#include "product/shell/flagfrontespizio.h"
#include "product/shell/verifiche.h"
#include "qrv_definizioni.h"

using namespace qrv::calcoli;

namespace {

// What the last carry-in read, for the computation and the buttons; the
// frontispiece's situazione code, read when field 313 is entered.
TRipresaRQ gRipresaRQ;
QString gSituazioneRQ;

void InizializzaQuadroRQ()
{
    AddIdMaskEditButton(312, 116, 143, QStringLiteral("Ripresa reddito"), false, QString(), QString(), true);
    AddIdMaskEditButton(1325, 116, 143, QStringLiteral("Ripresa acconti"), false, QString(), QString(), true);
    AddIdMaskEditButton(324, 116, 143, QStringLiteral("Ripresa eccedenza"), false, QString(), QString(), true);
    // The two columns RS nets off the ACE of RQ62 are the program's, never typed.
    SetIdMaskVisibleList({1294, 1295, 303, 308, 23014, QRV_MASK(38, 5148), QRV_MASK(38, 5149)}, false, false);
}

QString SituazioneDichiarante()
{
    QVariantList v;
    bool trovata = false;
    if (LeggiRigaDichiarante(GetNomeTabellaRes(3, 0), CodFiscCorrente(), {QStringLiteral("situazione")}, v, trovata) &&
        trovata)
        return TestoValore(v.value(0));
    return QString();
}

int GestioneCampoQuadroRQ(int IdMask, int, int Modo)
{
    TCampiForm campi;
    if (Modo == mcBottone) {
        switch (IdMask) {
        case 312:
            RiprendiRedditoRQ(campi, gRipresaRQ, VerificaDatiRS78());
            break;
        case 324:
            RiprendiEccedenzaRQ(campi, PrgConf.CurrDich.CodFiscReale);
            break;
        case 1325:
            RiprendiAccontiRQ(campi, PrgConf.CurrDich.CodFiscReale);
            break;
        default:
            break;
        }
        return 0;
    }
    TContestoCampiRQ ctx;
    const bool rigoRQ62 = (IdMask >= 313 && IdMask <= 322) || IdMask == 1327 || IdMask == 1328;
    if (Modo == mcEntrata && rigoRQ62) {
        ctx.VerificaRS78 = VerificaDatiRS78();
        if (IdMask == 313 && !ctx.VerificaRS78)
            gSituazioneRQ = SituazioneDichiarante();
    }
    ctx.Situazione = gSituazioneRQ;
    return RegoleCampoRQ(campi, ctx, IdMask, Modo);
}

void RipresaRQ()
{
    SetIdMaskVisibleList({1294, 1295}, false, false);
    TContestoRipresaRQ ctx;
    ctx.CodFiscEsteso = CodFiscCorrente();
    bool parametri = false;
    CosaHoBarratoParametriOStudiFRD(PrgConf.CurrDich.CodFiscReale, ctx.Isa, parametri);
    TCampiForm campi;
    RipresaQuadroRQ(campi, ctx, gRipresaRQ);
}

void CalcoloRQ()
{
    TCampiForm campi;
    CalcoloQuadroRQ(campi, gRipresaRQ);
}

const TGestoriSezione GestoriRQ{
    .Inizializza = InizializzaQuadroRQ,
    .GestioneCampo = GestioneCampoQuadroRQ,
    .UltimoModoCampo = mcBottone,
    .Ripresa = RipresaRQ,
    .Calcolo = CalcoloRQ,
};

} // namespace

const TSezione QuadroRQ{38, "RQ", "10.3.4", HandleEventQuadroRQ, {16, 15}, 16, 16, ApriQuadroRQ};
bool ApriQuadroRQ() { return ApriSezione(QuadroRQ); }
std::int32_t HandleEventQuadroRQ(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriRQ, Msg, wParam, lParam);
}
