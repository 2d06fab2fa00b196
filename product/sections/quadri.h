#pragma once
// The sections of the return that open through the section-open dispatcher
// with their layout version and save their row. A section with behaviour of
// its own (value lists, checks, carry-in, computation) has a unit of its own;
// its header is included here, so that the dispatcher and the menus reach
// every section through this one. The others wait here, without handlers,
// until theirs come.

#include <vector>

#include "product/sections/quadrogc.h"
#include "product/sections/quadropn.h"
#include "product/sections/quadrorf.h"
#include "product/sections/quadrorn.h"
#include "product/sections/quadrors.h"
#include "product/sections/quadrors2.h"
#include "product/sections/sezione.h"

extern const TSezione QuadroRO;
bool ApriQuadroRO();
std::int32_t HandleEventQuadroRO(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroIndicatori;
bool ApriQuadroIndicatori();
std::int32_t HandleEventQuadroIndicatori(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroRX;
bool ApriQuadroRX();
std::int32_t HandleEventQuadroRX(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroRK;
bool ApriQuadroRK();
std::int32_t HandleEventQuadroRK(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroOP;
bool ApriQuadroOP();
std::int32_t HandleEventQuadroOP(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroRI;
bool ApriQuadroRI();
std::int32_t HandleEventQuadroRI(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroRV;
bool ApriQuadroRV();
std::int32_t HandleEventQuadroRV(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroRM;
bool ApriQuadroRM();
std::int32_t HandleEventQuadroRM(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroRZ;
bool ApriQuadroRZ();
std::int32_t HandleEventQuadroRZ(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroCP;
bool ApriQuadroCP();
std::int32_t HandleEventQuadroCP(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroTR;
bool ApriQuadroTR();
std::int32_t HandleEventQuadroTR(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroTN;
bool ApriQuadroTN();
std::int32_t HandleEventQuadroTN(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroGN;
bool ApriQuadroGN();
std::int32_t HandleEventQuadroGN(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroNI;
bool ApriQuadroNI();
std::int32_t HandleEventQuadroNI(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroRQ;
bool ApriQuadroRQ();
std::int32_t HandleEventQuadroRQ(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroRH;
bool ApriQuadroRH();
std::int32_t HandleEventQuadroRH(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroRL;
bool ApriQuadroRL();
std::int32_t HandleEventQuadroRL(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroRT;
bool ApriQuadroRT();
std::int32_t HandleEventQuadroRT(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroVO;
bool ApriQuadroVO();
std::int32_t HandleEventQuadroVO(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroDI;
bool ApriQuadroDI();
std::int32_t HandleEventQuadroDI(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroRU;
bool ApriQuadroRU();
std::int32_t HandleEventQuadroRU(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroACCondominio;
bool ApriQuadroACCondominio();
std::int32_t HandleEventQuadroACCondominio(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

extern const TSezione QuadroACDettaglio;
bool ApriQuadroACDettaglio();
std::int32_t HandleEventQuadroACDettaglio(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

// The shareholders' prospect (section 63).
extern const TSezione SezioneProspettoSoci;
bool ApriProspettoSoci();
std::int32_t HandleEventProspettoSoci(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

// RG and RY are not part of this model: their nodes open nothing.
bool ApriQuadroRG();
bool ApriQuadroRY();

// RX's recalculation entry, for the recalculation command (RF's and RN's
// are in their units).
bool RicalcoloQuadroRX();

// Every section above with an opener, for the dispatcher's table and its checks.
const std::vector<const TSezione*>& SezioniQuadri();
