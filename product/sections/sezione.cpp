#include "product/sections/sezione.h"

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "framework/globals.h"
#include "masks/engine/createmaskform.h"
#include "product/calcoli/calcolorf.h"
#include "product/calcoli/calcolorn.h"

std::int32_t InoltraEventoSezione(const TGestoriSezione& G, std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam)
{
    auto campo = [&](int valore, int modo) {
        return G.GestioneCampo && modo <= G.UltimoModoCampo ? G.GestioneCampo(wParam, valore, modo) : 0;
    };
    auto esegui = [](void (*f)()) {
        if (f)
            f();
        return 0;
    };
    switch (Msg) {
    case MSG_INIT_MASK_FORM:
        return esegui(G.Inizializza);
    case MSG_AFTER_INIT_MASK_FORM:
        return esegui(G.DopoInizializza);
    case MSG_ON_ENTER:
        return campo(0, mcEntrata);
    case MSG_ON_EXIT:
        return campo(0, mcUscita);
    case MSG_ON_KEY_DOWN:
        return campo(lParam, mcTasto);
    case MSG_ON_CLICK_EDIT_BUTTON:
        return campo(lParam, mcBottone);
    case MSG_ON_CLICK:
        return campo(0, mcClick);
    case MSG_ON_SAVE_DB:
        return G.ControlloSalvataggio ? G.ControlloSalvataggio() : 0;
    case MSG_ON_MENU:
        if (G.Menu)
            G.Menu(wParam);
        return 0;
    case MSG_SETUP_CAMPI:
        return esegui(G.SetupCampi);
    case MSG_DORIPRESA:
        return esegui(G.Ripresa);
    case MSG_CALCOLO:
        return esegui(G.Calcolo);
    default:
        return 0;
    }
}

bool ApriSezione(const TSezione& S)
{
    return CreateMaskForm(S.IdRes, {}, QString::fromLatin1(S.Versione), S.Callback, S.Dipendenze, S.IdIstruzioni, false,
                          true, false);
}

bool RicalcolaSezione(const TSezione& S)
{
    return RicalcolaSezione(S, S.Dipendenze);
}

bool RicalcolaSezione(const TSezione& S, const QList<int>& Dipendenze)
{
    return CreateMaskForm(S.IdRes, {}, QString(), S.Callback, Dipendenze, S.IdIstruzioniRicalcolo, false, false, true);
}

namespace {

constexpr int IdResRN = 5;

bool HaRiga(int IdRes, const QString& Codice)
{
    const QString tabella = GetNomeTabellaRes(IdRes, 0);
    return !tabella.isEmpty() && EsisteTabella(tabella) && EsisteKey1(Codice, IdRes);
}

} // namespace

bool RicalcolaSezioneDaRN(const TSezione& S, const QList<int>& Dipendenze, bool SoloSeManca)
{
    const QString cf = PrgConf.CurrDich.CodFiscEsteso;
    if (cf.isEmpty())
        return false;
    if (HaRiga(S.IdRes, cf))
        return SoloSeManca || RicalcolaSezione(S, Dipendenze);
    if (!HaRiga(IdResRN, cf))
        return true;
    if (!RicalcoloMaskForm(S.IdRes, QString(), S.Callback, Dipendenze, false, QString(), false, true))
        return false;
    // The save has set the frontispiece's box of the section; the tree
    // shows it filled.
    return !HaRiga(S.IdRes, cf) || UpdateStatusSQ(S.IdRes, cf);
}

QStringList ColonneLetteDaQuadro(int Lettore, int Letta)
{
    // RF and RN each sum a few of RS's boxes; RN also checks the ACE
    // excess carried forward before its save.
    if (Lettore == 6 && Letta == 7)
        return qrv::calcoli::ColonneRSLetteDaRF();
    if ((Lettore == 5 || Lettore == 64) && Letta == 7)
        return qrv::calcoli::ColonneRSLetteDaRN() + QStringList{QStringLiteral("rs116013n")};
    return {};
}
