#include "product/sections/quadri.h"

namespace {

// No handler yet: every event answers 0 and the mask engine loads and saves the row.
const TGestoriSezione SenzaGestori{};

} // namespace

const TSezione QuadroRO{4, "RO", "7.6.3", HandleEventQuadroRO, {}, 16, 16, ApriQuadroRO};
bool ApriQuadroRO() { return ApriSezione(QuadroRO); }
std::int32_t HandleEventQuadroRO(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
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

const TSezione SezioneProspettoSoci{63, "ProspettoSoci", "7.6.3", HandleEventProspettoSoci, {}, 16, 16, ApriProspettoSoci};
bool ApriProspettoSoci() { return ApriSezione(SezioneProspettoSoci); }
std::int32_t HandleEventProspettoSoci(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

bool ApriQuadroRG() { return false; }
bool ApriQuadroRY() { return false; }

// RX recomputed alone marks nothing for review.
bool RicalcoloQuadroRX() { return RicalcolaSezione(QuadroRX, {}); }

const std::vector<const TSezione*>& SezioniQuadri()
{
    static const std::vector<const TSezione*> sezioni{&QuadroRO, &QuadroRN, &QuadroRF, &QuadroRS, &QuadroRS2, &QuadroIndicatori, &QuadroRX, &QuadroRK, &QuadroOP, &QuadroRI, &QuadroRV, &QuadroRM, &QuadroRZ, &QuadroCP, &QuadroTR, &QuadroTN, &QuadroGN, &QuadroGC, &QuadroNI, &QuadroRQ, &QuadroPN, &QuadroRH, &QuadroRL, &QuadroRT, &QuadroVO, &QuadroDI, &QuadroRU, &QuadroACCondominio, &QuadroACDettaglio, &QuadroRN64, &SezioneProspettoSoci};
    return sezioni;
}
