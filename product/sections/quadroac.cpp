#include "product/sections/quadroac.h"

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "filing/anagraficaunica.h"
#include "framework/messages.h"
#include "mainwindow/utilitadichiarazione.h"
#include "masks/core/controllocodicefiscale.h"
#include "masks/engine/campi.h"
#include "masks/engine/fieldapi.h"
#include "product/calcoli/lettura.h"
#include "product/calcoli/regoleac.h"
#include "product/sections/quadri_campi.h"
#include "qrv_definizioni.h"

using namespace qrv::calcoli;

namespace {

constexpr int IdResCondominio = 95;
constexpr int IdResDettaglio = 96;

// The save check's finding told, the focus on its field.
int EsitoControlloAC(const TControlloAC& c)
{
    if (c.Esito == 2) {
        ViewMessaggio({c.Messaggio}, QString(), mtError);
        SetFocusIdMask(c.Campo, false);
    }
    return c.Esito;
}

// The tax code checked with its messages (no surname nor name to compare).
void ControllaCodiceFiscaleAC(int IdMask)
{
    const QString cf = GetIdMaskAsString(IdMask, false).trimmed();
    if (!cf.isEmpty())
        ControllaCodiceFiscale(cf, QString(), QString(), false);
}

// ---------------------------------------------------------------- condominium

void InizializzaQuadroACCondominio() { AssignIdMaskToAnagrUnica(QRV_MASK(95, 103), {}, {}); }

int GestioneCampoQuadroACCondominio(int IdMask, int, int Modo)
{
    if (IdMask == QRV_MASK(95, 104))
        return Modo == mcEntrata ? 1 : 0;
    if (IdMask == QRV_MASK(95, 103) && Modo == mcUscita) {
        ControllaCodiceFiscaleAC(IdMask);
        const QString cf = GetIdMaskAsString(IdMask, false).trimmed();
        if (!cf.isEmpty() && GetAnagraficaUnica(cf))
            SetIdMaskAsString(QRV_MASK(95, 104), AUdati.Cognome_denominazione, false);
        return 0;
    }
    if (Modo == mcEntrata)
        if (const auto l = ListaCampoAC(IdMask)) {
            TCampiForm campi;
            campi.SetVoci(IdMask, *l);
        }
    return 0;
}

int ControlloSalvataggioQuadroACCondominio()
{
    TCampiForm campi;
    return EsitoControlloAC(ControlloSalvataggioACCondominio(campi));
}

const TGestoriSezione GestoriACCondominio{.Inizializza = InizializzaQuadroACCondominio,
                                          .GestioneCampo = GestioneCampoQuadroACCondominio,
                                          .UltimoModoCampo = mcBottone,
                                          .ControlloSalvataggio = ControlloSalvataggioQuadroACCondominio};

// ---------------------------------------------------------------- suppliers

// The condominium of the taxpayer's last supplier row, offered to a new row.
QString gUltimoCondominioAC;

void InizializzaQuadroACDettaglio()
{
    AddIdMaskEditButton(QRV_MASK(96, 200), 119, -1, QStringLiteral("Elenco"), false);
}

void RipresaQuadroACDettaglio()
{
    gUltimoCondominioAC.clear();
    QList<QStringList> righe;
    if (!TLettoreQuadri(CodFiscCorrente()).Righe(IdResDettaglio, {QStringLiteral("key2"), QRV_COL(96, "collegam")}, righe))
        return;
    double ultima = -1;
    for (const QStringList& r : righe)
        if (r.value(0).toDouble() > ultima) {
            ultima = r.value(0).toDouble();
            gUltimoCondominioAC = r.value(1).trimmed();
        }
}

// The taxpayer's condominiums in "#AC", shown for the choice of field 200.
void ElencoCondominiAC()
{
    const QString tabella = GetNomeTabellaRes(IdResCondominio, 0);
    if (tabella.isEmpty())
        return;
    const QString temporanea = QStringLiteral("#AC");
    if (EsisteTabella(temporanea))
        EliminaTabella(temporanea);
    TUniQuery* q = EseguiQuery(QStringLiteral("select ") + QRV_COL(95, "ac001001") + QLatin1Char(',') +
                                   QRV_COL(95, "ac001002") + QStringLiteral(" from ") + tabella +
                                   QStringLiteral(" where key1 = ") + Virgolette(CodFiscCorrente()),
                               false, QString(), false);
    if (!q)
        return;
    const bool creata = CreaTabellaTemp(q, temporanea, batCopy, false);
    ChiudiQuery(q);
    if (creata)
        VediTabella(temporanea, QStringLiteral("Dati identificativi del condominio"), QRV_MASK(96, 200), 1, 0);
}

int GestioneCampoQuadroACDettaglio(int IdMask, int, int Modo)
{
    if (IdMask != QRV_MASK(96, 200))
        return 0;
    switch (Modo) {
    case mcEntrata:
        if (GetIdMaskAsString(IdMask, false).trimmed().isEmpty() && !gUltimoCondominioAC.isEmpty())
            SetIdMaskAsString(IdMask, gUltimoCondominioAC, false);
        break;
    case mcUscita:
        ControllaCodiceFiscaleAC(IdMask);
        break;
    case mcBottone:
        // The field's one button (the event carries its index, F8 clicks it).
        ElencoCondominiAC();
        break;
    default:
        break;
    }
    return 0;
}

int ControlloSalvataggioQuadroACDettaglio()
{
    TCampiForm campi;
    return EsitoControlloAC(ControlloSalvataggioACDettaglio(campi));
}

const TGestoriSezione GestoriACDettaglio{.Inizializza = InizializzaQuadroACDettaglio,
                                         .GestioneCampo = GestioneCampoQuadroACDettaglio,
                                         .UltimoModoCampo = mcBottone,
                                         .ControlloSalvataggio = ControlloSalvataggioQuadroACDettaglio,
                                         .Ripresa = RipresaQuadroACDettaglio};

} // namespace

const TSezione QuadroACCondominio{95, "ACCondominio", "12.2.22", HandleEventQuadroACCondominio, {}, 0, 16, ApriQuadroACCondominio};
bool ApriQuadroACCondominio() { return ApriSezione(QuadroACCondominio); }
std::int32_t HandleEventQuadroACCondominio(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriACCondominio, Msg, wParam, lParam);
}

const TSezione QuadroACDettaglio{96, "ACDettaglio", "8.2.5", HandleEventQuadroACDettaglio, {}, 0, 16, ApriQuadroACDettaglio};
bool ApriQuadroACDettaglio() { return ApriSezione(QuadroACDettaglio); }
std::int32_t HandleEventQuadroACDettaglio(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(GestoriACDettaglio, Msg, wParam, lParam);
}
