#include "product/sections/quadrorf.h"

#include "database/dataapi.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskform.h"
#include "filing/anagraficaunica.h"
#include "filing/sorgentedatabase.h"
#include "product/calcoli/calcolorf.h"
#include "product/calcoli/campione.h"
#include "product/calcoli/lettura.h"
#include "product/calcoli/regolerf.h"
#include "product/sections/quadri_campi.h"
#include "product/shell/flagfrontespizio.h"
#include "product/shell/verifiche.h"

using namespace qrv::calcoli;

namespace {

TStatoRF gStatoRF;
int gEtichettaRF23 = -1;
int gEtichettaAttivitaRF = -1;
bool gAvvisoRGRF = false;

void InizializzaQuadroRF()
{
    gEtichettaRF23 = CreateLabelSezione(9, 15, 455, QStringLiteral("RF23 = 0"), 9, 0, 50, 0xFF0000);
    gEtichettaAttivitaRF = -1;
    gAvvisoRGRF = false;
    SetStatoSezioni({5}, true, true, false);
    const QString ripresa = QStringLiteral("Ripresa");
    AddIdMaskEditButton(227, 116, 143, ripresa, false, QString(), QString(), true);
    AddIdMaskEditButton(229, 116, 143, ripresa, false, QString(), QString(), true);
    AddIdMaskEditButton(1113, 116, 143, ripresa, false, QString(), QString(), false);
    AddIdMaskEditButton(1115, 116, 143, QStringLiteral("Calcolo aliquota media"), false, QString(), QString(), true);
    SetIdMaskVisibleList({1104, 105, 2101}, false, false);
}

int GestioneCampoQuadroRF(int IdMask, int, int Modo)
{
    if (IdMask == 1113 && Modo == mcBottone) {
        // The ISA adjustment: the warning when neither box is set, then the
        // amounts it gives back.
        double adeguamento = 0;
        const double risultato = AvvisoIsaNonBarrato(adeguamento);
        SetIdMaskAsFloat(1113, risultato < 0 ? 0 : risultato, false);
        SetIdMaskAsFloat(8888, adeguamento, false);
        return 0;
    }
    TCampiForm campi;
    return RegoleCampoRF(campi, IdMask, Modo, gStatoRF);
}

int ControlloSalvataggioQuadroRF()
{
    AggiornaAdeguamentoQuadroVA(F(1114), F(1116));
    TCampiForm campi;
    if (const QStringList righe = ControlloSalvataggioRF(campi); !righe.isEmpty())
        ViewMessaggio(righe, QString(), mtError);
    return 0;
}

// The registry's activity code beside the first page's title, and a word when
// the registry chose the simplified-accounts section instead.
void DatiAnagraficaRF()
{
    TAUdati au;
    try {
        TSorgenteDatabase db;
        if (!GetAnagraficaUnica(db, PrgConf.CurrDich.CodFiscReale, au, false))
            return;
    } catch (...) {
        GestisciEccezione(QStringLiteral("RipresaQuadroRF"));
        return;
    }
    if (gEtichettaAttivitaRF < 0)
        gEtichettaAttivitaRF = CreateLabelSezione(1, 120, 47, au.Cod_attivita, 8, 0, -1, 0xFF0000);
    else
        SetTestoLabelSezione(gEtichettaAttivitaRF, au.Cod_attivita);
    // Said once per opening, not again when the saved row is read back.
    if (au.Cod_quadro.trimmed() == QLatin1String("RG") && !gAvvisoRGRF) {
        gAvvisoRGRF = true;
        ViewMessaggio({QStringLiteral("Nella anagrafica unica è stato scelto il quadro RG per contribuenti in "
                                      "contabilità semplificata")},
                      QString(), mtInformation);
    }
}

void RipresaRF()
{
    TCampiForm campi;
    RipresaQuadroRF(campi, TContestoRF{CodFiscCorrente(), {}, {}}, gStatoRF);
    DatiAnagraficaRF();
    CosaHoBarratoParametriOStudiFRD(PrgConf.CurrDich.CodFiscReale, gStatoRF.Isa, gStatoRF.Parametri);
}

void CalcoloRF()
{
    TCampiForm campi;
    TContestoRF ctx{CodFiscCorrente(), {}, {}};
    auto cp = LeggiDatiCP(ctx);
    cp.EsistonoValoriCPRF57 = EsistonoValoriCPRF57();
    CalcoloQuadroRF(campi, gStatoRF, cp);
    // The label added at set-up shows the computed RF23.
    SetTestoLabelSezione(gEtichettaRF23, gStatoRF.EtichettaRF23);
}

// The reads of the carry-in and the computation that only read the
// taxpayer's rows, asked (by the same readers, with the same texts and
// values) before the form reads its row, so that a server answers them in
// the round trip of the section's first read; the opening takes them as its
// readers run, and lets go of any it did not take when it ends.
void LettureAccantoRigaRF()
{
    const TLettureChiesteAvanti chieste;
    const TContestoRF ctx{CodFiscCorrente(), {}, {}};
    const TLettoreQuadri db(ctx.CodFiscEsteso, ctx.NomeTabella);
    AbbattimentoReddito(db);
    LeggiTrustRF(db);
    bool isa = false, parametri = false;
    CosaHoBarratoParametriOStudiFRD(PrgConf.CurrDich.CodFiscReale, isa, parametri);
    LeggiDatiCP(ctx);
    EsistonoValoriCPRF57();
}

const TGestoriSezione GestoriRF{
    .Inizializza = InizializzaQuadroRF,
    .GestioneCampo = GestioneCampoQuadroRF,
    .UltimoModoCampo = mcBottone,
    .ControlloSalvataggio = ControlloSalvataggioQuadroRF,
    .Ripresa = RipresaRF,
    .Calcolo = CalcoloRF,
};

} // namespace

const TSezione QuadroRF{6, "RF", "10.3.5", HandleEventQuadroRF, {-6, 5}, 16, 16, ApriQuadroRF};
bool ApriQuadroRF()
{
    TMaskForm::ImpostaLettureAccantoRiga(QuadroRF.IdRes, LettureAccantoRigaRF);
    return ApriSezione(QuadroRF);
}
std::int32_t HandleEventQuadroRF(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriRF, Msg, wParam, lParam);
}

bool RicalcoloQuadroRF()
{
    TMaskForm::ImpostaLettureAccantoRiga(QuadroRF.IdRes, LettureAccantoRigaRF);
    return RicalcolaSezione(QuadroRF);
}
