#include "product/sections/quadri.h"

namespace {

// No handler yet: every event answers 0 and the mask engine loads and saves the row.
const TGestoriSezione SenzaGestori{};

} // namespace

const TSezione QuadroRU{89, "RU", "25.3.26", HandleEventQuadroRU, {}, 16, 16, ApriQuadroRU};
bool ApriQuadroRU() { return ApriSezione(QuadroRU); }
std::int32_t HandleEventQuadroRU(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams&)
{
    return InoltraEventoSezione(SenzaGestori, Msg, wParam, lParam);
}

bool ApriQuadroRG() { return false; }

const std::vector<const TSezione*>& SezioniQuadri()
{
    static const std::vector<const TSezione*> sezioni{&QuadroRO, &QuadroRN, &QuadroRF, &QuadroRS, &QuadroRS2, &QuadroIndicatori, &QuadroRX, &QuadroRK, &QuadroOP, &QuadroRI, &QuadroRV, &QuadroRM, &QuadroRZ, &QuadroCP, &QuadroTR, &QuadroTN, &QuadroGN, &QuadroGC, &QuadroNI, &QuadroRQ, &QuadroPN, &QuadroRH, &QuadroRL, &QuadroRT, &QuadroVO, &QuadroDI, &QuadroRU, &QuadroACCondominio, &QuadroACDettaglio, &QuadroRN64, &SezioneProspettoSoci};
    return sezioni;
}
