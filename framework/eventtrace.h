#pragma once
// A diagnostic trace of the event protocol, so that a run can be checked from
// outside: with QRV_EVENT_TRACE=FILE every event raised and every splash
// position is appended to FILE, one tab-separated line each:
//   event<TAB>code<TAB>name<TAB>result<TAB>wParam<TAB>lParam
//   splash<TAB>position<TAB>text
// A hook that raised shows "exception" as its result.

#include <QString>
#include <cstdint>

void TracciaEvento(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, const QString& Esito);
void TracciaSplash(int Posizione, const QString& Testo);
