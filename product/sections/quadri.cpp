#include "product/sections/quadri.h"

namespace {

// No handler yet: every event answers 0 and the mask engine loads and saves the row.
const TGestoriSezione SenzaGestori{};

} // namespace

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

bool ApriQuadroRG() { return false; }
bool ApriQuadroRY() { return false; }

// RX recomputed alone marks nothing for review.
bool RicalcoloQuadroRX() { return RicalcolaSezione(QuadroRX, {}); }

const std::vector<const TSezione*>& SezioniQuadri()
{
    static const std::vector<const TSezione*> sezioni{&QuadroRO, &QuadroRN, &QuadroRF, &QuadroRS, &QuadroRS2, &QuadroIndicatori, &QuadroRX, &QuadroRK, &QuadroOP, &QuadroRI, &QuadroRV, &QuadroRM, &QuadroRZ, &QuadroCP, &QuadroTR, &QuadroTN, &QuadroGN, &QuadroGC, &QuadroNI, &QuadroRQ, &QuadroPN, &QuadroRH, &QuadroRL, &QuadroRT, &QuadroVO, &QuadroDI, &QuadroRU, &QuadroACCondominio, &QuadroACDettaglio, &QuadroRN64, &SezioneProspettoSoci};
    return sezioni;
}
