#include "product/sections/quadrorx.h"

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/statosq.h"
#include "masks/engine/campi.h"
#include "masks/engine/createmaskform.h"
#include "product/calcoli/calcolorx.h"
#include "product/sections/quadri_campi.h"

using namespace qrv::calcoli;

namespace {

int GestioneCampoQuadroRX(int IdMask, int, int Modo)
{
    TCampiForm campi;
    return RegoleCampoRX(campi, IdMask, Modo);
}

void RipresaRX()
{
    TCampiForm campi;
    RipresaQuadroRX(campi, TLettoreQuadri(CodFiscCorrente()));
}

void CalcoloRX()
{
    TCampiForm campi;
    CalcoloQuadroRX(campi);
}

const TGestoriSezione GestoriRX{
    .GestioneCampo = GestioneCampoQuadroRX,
    .UltimoModoCampo = mcBottone,
    .Ripresa = RipresaRX,
    .Calcolo = CalcoloRX,
};

// Set while RX is recomputed without RN: a form left empty is then not
// saved, without the message, and its row goes.
bool gSenzaRN = false;
bool gVuotoSenzaRN = false;

} // namespace

const TSezione QuadroRX{15, "RX", "10.3.5", HandleEventQuadroRX, {-15, 16}, 16, 16, ApriQuadroRX};
bool ApriQuadroRX() { return ApriSezione(QuadroRX); }
std::int32_t HandleEventQuadroRX(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    if (Msg == MSG_ON_QUADRO_VUOTO && gSenzaRN) {
        gVuotoSenzaRN = true;
        return 2;
    }
    return InoltraEventoSezione(GestoriRX, Msg, wParam, lParam);
}

bool RicalcoloQuadroRX() { return RicalcolaSezione(QuadroRX, {}); }

bool RicalcoloQuadroRXDaRN(bool SoloSeManca) { return RicalcolaSezioneDaRN(QuadroRX, {}, SoloSeManca); }

bool RicalcoloQuadroRXSenzaRN()
{
    const QString cf = CodFiscCorrente();
    const QString tabella = GetNomeTabellaRes(QuadroRX.IdRes, 0);
    if (cf.isEmpty() || tabella.isEmpty() || !EsisteTabella(tabella))
        return !cf.isEmpty();
    const QString dove = SQLWhere(SQLCondizione(QStringLiteral("key1"), 0, cf));
    const QString info = QStringLiteral("Codice fiscale: ") + cf;
    if (!EseguiSQL(QStringLiteral("update ") + tabella + QStringLiteral(" set ") + QLatin1String(QRV_COL(15, "rx001001")) +
                       QStringLiteral(" = 0, ") + QLatin1String(QRV_COL(15, "rx001002")) + QStringLiteral(" = 0 ") +
                       dove,
                   {tabella}, info))
        return false;
    gSenzaRN = true;
    gVuotoSenzaRN = false;
    struct Fine {
        ~Fine() { gSenzaRN = false; }
    } fine;
    if (!RicalcoloQuadroRX())
        return false;
    if (!gVuotoSenzaRN)
        return true;
    const auto& cambiate = ServiziMaschere().RigheQuadroCambiate;
    return EseguiSQL(QStringLiteral("delete ") + SQLFrom(tabella) + dove, {tabella}, info) &&
           UpdateStatusSQ(QuadroRX.IdRes, cf) && (!cambiate || cambiate(QuadroRX.IdRes, cf));
}
