#include "product/sections/quadri.h"

#include <QVariantList>

#include "database/dataapi.h"
#include "database/deffiles.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "masks/engine/fieldapi.h"
#include "masks/engine/maskform.h"
#include "filing/anagraficaunica.h"
#include "filing/sorgentedatabase.h"
#include "product/calcoli/calcolorf.h"
#include "product/calcoli/calcolorn.h"
#include "product/calcoli/calcolors.h"
#include "product/calcoli/calcolors2.h"
#include "product/calcoli/lettura.h"
#include "product/calcoli/regolerf.h"
#include "product/calcoli/regolers.h"
#include "product/calcoli/regolers2.h"
#include "product/sections/bilancio.h"
#include "product/shell/flagfrontespizio.h"
#include "product/shell/immobili.h"
#include "product/shell/verifiche.h"
#include "property/utilizzicredito.h"

using namespace qrv::calcoli;

namespace {

// No handler yet: every event answers 0 and the mask engine loads and saves the row.
const TGestoriSezione SenzaGestori{};

constexpr double MassimoImporto = 9999999999.0;

QString CodFiscCorrente() { return PrgConf.CurrDich.CodFiscEsteso; }

double F(int IdMask) { return GetIdMaskAsFloat(IdMask, false); }

void Limiti(int IdMask, double Minimo, double Massimo) { SetIdMaskFloatRange(IdMask, Minimo, Massimo, false); }

// ---------------------------------------------------------------- RN
// What the openers learn of the taxpayer and the carry-in and computation read.
bool gAccontiTN = false;
bool gQuadroRifiutato = false;
QString gSituazione;
TRipresaRN gRipresaRN;
TStatoRN gStatoRN;

// The TN advances flag, then whether RN applies to the taxpayer at all, as
// the frontispiece says; with Avvisa a refusal is told. False when RN does
// not apply or the taxpayer has no frontispiece row.
bool ValutaDichiaranteRN(bool Avvisa)
{
    const QString cf = CodFiscCorrente();
    QVariantList v;
    bool trovata = false;
    gAccontiTN = false;
    if (LeggiRigaDichiarante(GetNomeTabellaRes(33, 0), cf, {QStringLiteral("acconti")}, v, trovata) && trovata)
        gAccontiTN = TestoValore(v.value(0)).trimmed() == QLatin1String("X");

    gQuadroRifiutato = false;
    gSituazione.clear();
    if (!LeggiRigaDichiarante(GetNomeTabellaRes(3, 0), cf,
                              {QStringLiteral("traspare"), QStringLiteral("consolida"), QStringLiteral("trust"),
                               QStringLiteral("situazione")},
                              v, trovata) ||
        !trovata)
        return false;
    gSituazione = TestoValore(v.value(3));
    const bool traspare = TestoValore(v.value(0)).trimmed() == QLatin1String("X");
    const bool consolida = TestoValore(v.value(1)).trimmed() == QLatin1String("X");
    const bool trust2 = TestoValore(v.value(2)).trimmed() == QLatin1String("2");
    if (!traspare && !consolida && !trust2)
        return true;
    // Only a box set asks whether the entity is non-resident (the registry is read).
    if (IsNonResidenteDal2015()) {
        if (traspare || trust2) {
            gQuadroRifiutato = true;
            if (Avvisa)
                ViewMessaggio({QStringLiteral("Quadro da non compilare. Ente non residente e barrata la casella "
                                              "Trasparenza o Trust = 2")},
                              QString(), mtInformation);
            return false;
        }
    } else if (traspare || consolida || trust2) {
        gQuadroRifiutato = true;
        if (Avvisa)
            ViewMessaggio({QStringLiteral("Quadro da non compilare")}, QString(), mtInformation);
        return false;
    }
    return true;
}

// The openers of both pages.
bool ApriPaginaRN(const TSezione& Sezione)
{
    return ValutaDichiaranteRN(true) && ApriSezione(Sezione);
}

void InizializzaQuadroRN()
{
    AddIdMaskEditButton(129, 116, 143, QStringLiteral("Ripresa Eccedenza "), false, QString(), QString(), true);
    AddIdMaskEditButton(132, 116, 143, QStringLiteral("Ripresa Acconti"), false, QString(), QString(), true);
    AddIdMaskEditButton(130, 116, 143, QStringLiteral("Ripresa utilizzo credito"), false, QString(), QString(), true);
}

void SetupCampiQuadroRN() { SetIdMaskVisibleList({2006}, false, false); }

// Last year's edition of the product, whose tables the buttons read.
const QString InfAnnoPrecedente = QStringLiteral("qrv-2024.INF");

// A value of the taxpayer's row in last year's table of a section; 0 without
// the table or the row.
double ValoreAnnoPrecedente(int IdRes, const QString& Colonna, const QString& CodiceFiscale)
{
    const QString tabella = GetNomeTabellaRes(IdRes, 0, InfAnnoPrecedente);
    if (tabella.isEmpty())
        return 0;
    return SQLGetValoreCampo(tabella, QStringLiteral("key1"), CodiceFiscale, Colonna, 0.0).toDouble();
}

// Field 129 from the excess of last year's RX.
void RiprendiEccedenzaRX()
{
    if (!GetNomeTabellaRes(15, 0, InfAnnoPrecedente).isEmpty())
        SetIdMaskAsFloat(129, ValoreAnnoPrecedente(15, QStringLiteral("rx001005"), CodFiscCorrente()), false);
}

double RiprendiAccontiRN(const QString& CodiceFiscale)
{
    return ValoreAnnoPrecedente(16, QStringLiteral("rata1irpeg"), CodiceFiscale) +
           ValoreAnnoPrecedente(16, QStringLiteral("rata2irpeg"), CodiceFiscale);
}

bool Spuntato(const QVariant& v)
{
    return TestoValore(v).trimmed() == QLatin1String("1") || v.toDouble() == 1;
}

// Fields 992 (the advances transferred in RK) and 991 (last year's advances).
void riprendoacconti()
{
    if (!EsisteFileTabella(InfAnnoPrecedente))
        return;
    try {
        QVariantList v;
        bool trovata = false;
        if (LeggiRigaDichiarante(GetNomeTabellaRes(17, 0), CodFiscCorrente(),
                                 {QStringLiteral("rk102"), QStringLiteral("rk104"), QStringLiteral("rk112"),
                                  QStringLiteral("rk114")},
                                 v, trovata) &&
            trovata) {
            double x = Spuntato(v.value(0)) ? v.value(1).toDouble() : 0;
            if (Spuntato(v.value(2)))
                x += v.value(3).toDouble();
            SetIdMaskAsFloat(992, x, false);
        }
        SetIdMaskAsFloat(991, RiprendiAccontiRN(CodFiscCorrente()), false);
    } catch (const std::exception& e) {
        GestisciEccezioneRighe(QStringLiteral("riprendoacconti"), {QString::fromLocal8Bit(e.what())});
    }
}

int GestioneCampoQuadroRN(int IdMask, int, int Modo)
{
    switch (IdMask) {
    case 102:
    case 103:
        if (gRipresaRN.EsisteGN) {
            SetIdMaskAsFloat(IdMask, 0, false);
            return 1;
        }
        return 0;
    case 105:
    case 118:
    case 126:
        return 1;
    case 106:
        Limiti(106, 0, gStatoRN.LimitePerdite.ToDouble());
        return 0;
    case 113:
        if (Modo == mcEntrata) {
            ClearIdMaskItemsComboBox(113, false);
            for (const char* c : {"20", "16,5", "12,0", "3,5"})
                AddIdMaskItemComboBox(113, QString::fromLatin1(c), QString(), false);
        }
        return 0;
    case 124:
        Limiti(124, 0, MassimoImporto);
        return 0;
    case 128:
        Limiti(128, 0, F(126));
        return 0;
    case 129:
        if (Modo == mcBottone)
            RiprendiEccedenzaRX();
        if (Modo == mcEntrata) {
            DisplayInfoMask(true, QStringLiteral("Premere il bottone per la ripresa del valore dell'eccedenza IRES dal "
                                                 "quadro RX del'anno precedente"));
            Limiti(129, 0, MassimoImporto);
        }
        return 0;
    case 130:
        if (Modo == mcUscita)
            Limiti(130, 0, F(129));
        if (Modo == mcBottone)
            SetIdMaskAsFloat(130, GetUtilizziCreditoTributo(PrgConf.CurrDich.CodFiscReale, QStringLiteral("2003"),
                                                            AnnoUtilizziCreditoIRES),
                             false);
        return 0;
    case 132:
        if (Modo == mcBottone)
            riprendoacconti();
        if (Modo == mcEntrata)
            DisplayInfoMask(true, QStringLiteral("Premere il bottone per la ripresa del valore degli acconti versati "
                                                 "nella precedente dichiarazione"));
        return 0;
    case 1111:
        if (Modo == mcEntrata)
            return F(103) == 0 ? 1 : 0;
        if (Modo == mcUscita)
            Limiti(1111, 0, F(103));
        return 0;
    case 1118:
        Limiti(1118, 0, F(117) - gRipresaRN.rs184002n.ToDouble());
        return 0;
    case 1123:
        Limiti(1123, 0, 16000);
        return 0;
    case 1130:
        if (gRipresaRN.Trust.trimmed() == QLatin1String("3")) {
            Limiti(1130, 0, F(129) - F(130));
            return 0;
        }
        return 1;
    case 1201:
        if (Modo == mcUscita && GetCurrIdRes() != 64) {
            const double rs = gRipresaRN.rs116012n.ToDouble();
            Limiti(1201, 0, F(1200) <= rs ? F(1200) : rs);
        }
        return 0;
    case 2002:
    case 2003:
    case 2004:
    case 2005:
    case 2016:
    case 2018:
        return IsNonResidenteDal2015() ? 0 : 1;
    case 2017:
        return 1;
    case 2022:
        Limiti(2022, 0, F(124));
        return 0;
    default:
        return 0;
    }
}

void RipresaRN()
{
    // The property incomes first, so that what RN reads of them is current.
    RicalcolaTerreniIrpef();
    RicalcolaFabbricatiIrpef();
    ScrivoRiferimentoAffitto(34);
    TContestoRN ctx;
    ctx.CodFiscEsteso = CodFiscCorrente();
    ctx.QuadroRifiutato = gQuadroRifiutato;
    ctx.AccontiTN = gAccontiTN;
    ctx.NonResidente = IsNonResidenteDal2015();
    ctx.VerificaRS78 = VerificaDatiRS78();
    ctx.Situazione = gSituazione;
    TCampiForm campi;
    RipresaQuadroRN(campi, ctx, gRipresaRN);
}

void CalcoloRN()
{
    TCampiForm campi;
    CalcoloQuadroRN(campi, gRipresaRN, gStatoRN);
}

// An ACE excess used in RN while RS still carries one forward: RS must be
// computed again. The row is saved all the same; a failed read skips the check.
int ControlloSalvataggioQuadroRN()
{
    QList<TImporto> somme;
    if (F(1201) > 0 && TLettoreQuadri(CodFiscCorrente()).Somme(7, {QStringLiteral("rs116013n")}, somme) &&
        !somme.isEmpty() && somme.first().ToDouble() > 0)
        ViewMessaggio({QStringLiteral("Presenza di eccedenza ripotatbile in RS113015 con RN006006 compilata. Ricalcolare il "
                                      "quadro RS")},
                      QString(), mtWarning);
    return 0;
}

const TGestoriSezione GestoriRN{
    .Inizializza = InizializzaQuadroRN,
    .GestioneCampo = GestioneCampoQuadroRN,
    .UltimoModoCampo = mcBottone,
    .ControlloSalvataggio = ControlloSalvataggioQuadroRN,
    .SetupCampi = SetupCampiQuadroRN,
    .Ripresa = RipresaRN,
    .Calcolo = CalcoloRN,
};

// ---------------------------------------------------------------- RF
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

const TGestoriSezione GestoriRF{
    .Inizializza = InizializzaQuadroRF,
    .GestioneCampo = GestioneCampoQuadroRF,
    .UltimoModoCampo = mcBottone,
    .ControlloSalvataggio = ControlloSalvataggioQuadroRF,
    .Ripresa = RipresaRF,
    .Calcolo = CalcoloRF,
};

// ---------------------------------------------------------------- RS, RS2
TRipresaRS gRipresaRS;

void RipresaRS()
{
    SetIdMaskVisibleList({924}, false, false);
    TCampiForm campi;
    RipresaQuadroRS(campi, TContestoRS{CodFiscCorrente(), VerificaDatiRS78(), {}, {}}, gRipresaRS);
}

void CalcoloRS()
{
    try {
        TCampiForm campi;
        CalcoloQuadroRS(campi, gRipresaRS);
    } catch (const std::exception& e) {
        GestisciEccezione(QStringLiteral("Calcolo RS"), QString::fromLocal8Bit(e.what()));
    }
}

int GestioneCampoQuadroRS(int IdMask, int, int Modo)
{
    TCampiForm campi;
    return RegoleCampoRS(campi, IdMask, Modo);
}

const TGestoriSezione GestoriRS{
    .GestioneCampo = GestioneCampoQuadroRS,
    .UltimoModoCampo = mcBottone,
    .Ripresa = RipresaRS,
    .Calcolo = CalcoloRS,
};

void InizializzaQuadroRS2() { SetIdMaskVisibleList({13498, 13499}, false, false); }

int GestioneCampoQuadroRS2(int IdMask, int, int Modo)
{
    TCampiForm campi;
    return RegoleCampoRS2(campi, IdMask, Modo);
}

void MenuQuadroRS2(int Comando)
{
    if (Comando == 999)
        CreaFinestraBilancio();
}

void CalcoloRS2()
{
    try {
        TCampiForm campi;
        CalcoloQuadroRS2(campi);
    } catch (const std::exception& e) {
        GestisciEccezioneRighe(QStringLiteral("Calcolo RS"), {QString::fromLocal8Bit(e.what())});
    }
}

const TGestoriSezione GestoriRS2{
    .Inizializza = InizializzaQuadroRS2,
    .GestioneCampo = GestioneCampoQuadroRS2,
    .UltimoModoCampo = mcBottone,
    .Menu = MenuQuadroRS2,
    .Calcolo = CalcoloRS2,
};

} // namespace

const TSezione QuadroRO{4, "RO", "7.6.3", HandleEventQuadroRO, {}, 16, 16, ApriQuadroRO};
bool ApriQuadroRO() { return ApriSezione(QuadroRO); }
std::int32_t HandleEventQuadroRO(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroRN{5, "RN", "10.3.10", HandleEventQuadroRN, {-5, 15, 16}, 16, 16, ApriQuadroRN};
bool ApriQuadroRN() { return ApriPaginaRN(QuadroRN); }
std::int32_t HandleEventQuadroRN(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriRN, Msg, wParam, lParam);
}

const TSezione QuadroRF{6, "RF", "10.3.5", HandleEventQuadroRF, {-6, 5}, 16, 16, ApriQuadroRF};
bool ApriQuadroRF() { return ApriSezione(QuadroRF); }
std::int32_t HandleEventQuadroRF(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriRF, Msg, wParam, lParam);
}

const TSezione QuadroRS{7, "RS", "10.3.9", HandleEventQuadroRS, {6}, 16, 16, ApriQuadroRS};
bool ApriQuadroRS() { return ApriSezione(QuadroRS); }
std::int32_t HandleEventQuadroRS(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriRS, Msg, wParam, lParam);
}

const TSezione QuadroRS2{8, "RS2", "10.3.9", HandleEventQuadroRS2, {6}, 16, 16, ApriQuadroRS2};
bool ApriQuadroRS2() { return ApriSezione(QuadroRS2); }
std::int32_t HandleEventQuadroRS2(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriRS2, Msg, wParam, lParam);
}

const TSezione QuadroIndicatori{13, "Indicatori", "10.3.5", HandleEventQuadroIndicatori, {}, 17, 16, ApriQuadroIndicatori};
bool ApriQuadroIndicatori() { return ApriSezione(QuadroIndicatori); }
std::int32_t HandleEventQuadroIndicatori(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroRX{15, "RX", "10.3.5", HandleEventQuadroRX, {-15, 16}, 16, 16, ApriQuadroRX};
bool ApriQuadroRX() { return ApriSezione(QuadroRX); }
std::int32_t HandleEventQuadroRX(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroRK{17, "RK", "7.6.3", HandleEventQuadroRK, {}, 16, 16, ApriQuadroRK};
bool ApriQuadroRK() { return ApriSezione(QuadroRK); }
std::int32_t HandleEventQuadroRK(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroOP{18, "OP", "10.3.5", HandleEventQuadroOP, {}, 16, 16, ApriQuadroOP};
bool ApriQuadroOP() { return ApriSezione(QuadroOP); }
std::int32_t HandleEventQuadroOP(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroRI{21, "RI", "7.6.3", HandleEventQuadroRI, {}, 16, 16, ApriQuadroRI};
bool ApriQuadroRI() { return ApriSezione(QuadroRI); }
std::int32_t HandleEventQuadroRI(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroRV{22, "RV", "10.3.9", HandleEventQuadroRV, {}, 16, 16, ApriQuadroRV};
bool ApriQuadroRV() { return ApriSezione(QuadroRV); }
std::int32_t HandleEventQuadroRV(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroRM{24, "RM", "8.3.4", HandleEventQuadroRM, {}, 16, 16, ApriQuadroRM};
bool ApriQuadroRM() { return ApriSezione(QuadroRM); }
std::int32_t HandleEventQuadroRM(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroRZ{26, "RZ", "10.3.3", HandleEventQuadroRZ, {}, 16, 16, ApriQuadroRZ};
bool ApriQuadroRZ() { return ApriSezione(QuadroRZ); }
std::int32_t HandleEventQuadroRZ(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroCP{27, "CP", "25.3.20", HandleEventQuadroCP, {}, 12, 16, ApriQuadroCP};
bool ApriQuadroCP() { return ApriSezione(QuadroCP); }
std::int32_t HandleEventQuadroCP(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroTR{32, "TR", "10.3.5", HandleEventQuadroTR, {}, 16, 16, ApriQuadroTR};
bool ApriQuadroTR() { return ApriSezione(QuadroTR); }
std::int32_t HandleEventQuadroTR(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroTN{33, "TN", "7.6.3", HandleEventQuadroTN, {}, 16, 16, ApriQuadroTN};
bool ApriQuadroTN() { return ApriSezione(QuadroTN); }
std::int32_t HandleEventQuadroTN(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroGN{34, "GN", "7.6.3", HandleEventQuadroGN, {5}, 16, 16, ApriQuadroGN};
bool ApriQuadroGN() { return ApriSezione(QuadroGN); }
std::int32_t HandleEventQuadroGN(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroGC{35, "GC", "8.4.14", HandleEventQuadroGC, {}, 16, 16, ApriQuadroGC};
bool ApriQuadroGC() { return ApriSezione(QuadroGC); }
std::int32_t HandleEventQuadroGC(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroNI{37, "NI", "10.3.3", HandleEventQuadroNI, {}, 16, 16, ApriQuadroNI};
bool ApriQuadroNI() { return ApriSezione(QuadroNI); }
std::int32_t HandleEventQuadroNI(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroRQ{38, "RQ", "10.3.4", HandleEventQuadroRQ, {16, 15}, 16, 16, ApriQuadroRQ};
bool ApriQuadroRQ() { return ApriSezione(QuadroRQ); }
std::int32_t HandleEventQuadroRQ(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroPN{39, "PN", "10.3.2", HandleEventQuadroPN, {}, 16, 16, ApriQuadroPN};
bool ApriQuadroPN() { return ApriSezione(QuadroPN); }
std::int32_t HandleEventQuadroPN(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroRH{65, "RH", "12.3.19", HandleEventQuadroRH, {5}, 18, 16, ApriQuadroRH};
bool ApriQuadroRH() { return ApriSezione(QuadroRH); }
std::int32_t HandleEventQuadroRH(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroRL{66, "RL", "16.3.14", HandleEventQuadroRL, {5}, 16, 16, ApriQuadroRL};
bool ApriQuadroRL() { return ApriSezione(QuadroRL); }
std::int32_t HandleEventQuadroRL(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroRT{67, "RT", "7.9.4", HandleEventQuadroRT, {}, 16, 16, ApriQuadroRT};
bool ApriQuadroRT() { return ApriSezione(QuadroRT); }
std::int32_t HandleEventQuadroRT(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroVO{79, "VO", "23.3.9", HandleEventQuadroVO, {}, 0, 16, ApriQuadroVO};
bool ApriQuadroVO() { return ApriSezione(QuadroVO); }
std::int32_t HandleEventQuadroVO(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroDI{84, "DI", "25.3.20", HandleEventQuadroDI, {}, 0, 16, ApriQuadroDI};
bool ApriQuadroDI() { return ApriSezione(QuadroDI); }
std::int32_t HandleEventQuadroDI(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroRU{89, "RU", "25.3.26", HandleEventQuadroRU, {}, 16, 16, ApriQuadroRU};
bool ApriQuadroRU() { return ApriSezione(QuadroRU); }
std::int32_t HandleEventQuadroRU(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroACCondominio{95, "ACCondominio", "12.2.22", HandleEventQuadroACCondominio, {}, 0, 16, ApriQuadroACCondominio};
bool ApriQuadroACCondominio() { return ApriSezione(QuadroACCondominio); }
std::int32_t HandleEventQuadroACCondominio(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroACDettaglio{96, "ACDettaglio", "8.2.5", HandleEventQuadroACDettaglio, {}, 0, 16, ApriQuadroACDettaglio};
bool ApriQuadroACDettaglio() { return ApriSezione(QuadroACDettaglio); }
std::int32_t HandleEventQuadroACDettaglio(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

const TSezione QuadroRN64{64, "RN64", "10.3.10", HandleEventQuadroRN, {-5, 15, 16}, 16, 16, ApriQuadroRN64};
bool ApriQuadroRN64() { return ApriPaginaRN(QuadroRN64); }

const TSezione SezioneProspettoSoci{63, "ProspettoSoci", "7.6.3", HandleEventProspettoSoci, {}, 16, 16, ApriProspettoSoci};
bool ApriProspettoSoci() { return ApriSezione(SezioneProspettoSoci); }
std::int32_t HandleEventProspettoSoci(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

bool ApriQuadroRG() { return false; }
bool ApriQuadroRY() { return false; }

bool RicalcoloQuadroRF() { return RicalcolaSezione(QuadroRF); }
// The flags are those of the taxpayer being recalculated, not of the last
// one opened: a batch over taxpayers must not clear a company's RN because
// the one before it was transparent.
bool RicalcoloQuadroRN()
{
    ValutaDichiaranteRN(false);
    return RicalcolaSezione(QuadroRN);
}
// RX recomputed alone marks nothing for review.
bool RicalcoloQuadroRX() { return RicalcolaSezione(QuadroRX, {}); }

const std::vector<const TSezione*>& SezioniQuadri()
{
    static const std::vector<const TSezione*> sezioni{&QuadroRO, &QuadroRN, &QuadroRF, &QuadroRS, &QuadroRS2, &QuadroIndicatori, &QuadroRX, &QuadroRK, &QuadroOP, &QuadroRI, &QuadroRV, &QuadroRM, &QuadroRZ, &QuadroCP, &QuadroTR, &QuadroTN, &QuadroGN, &QuadroGC, &QuadroNI, &QuadroRQ, &QuadroPN, &QuadroRH, &QuadroRL, &QuadroRT, &QuadroVO, &QuadroDI, &QuadroRU, &QuadroACCondominio, &QuadroACDettaglio, &QuadroRN64, &SezioneProspettoSoci};
    return sezioni;
}
