#pragma once
// The product's event hook: the one routine through which the framework asks
// the product to act.

#include <QString>

#include "framework/events.h"

// Answers every application event with 0, handled or not: fills the
// product's identity (1), the property tables' list columns (5), the taxpayer
// selection and the ribbon (10), runs the start-up imports (13), builds the
// "Avanzate" buttons (50), opens a new return on its frontispiece (70),
// forwards commands (80) and section openings (94), and answers the registry,
// property, verification, carry-over and filing events of its table.
std::int32_t HandleEventPrg(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

// Installs the service slots of every layer above the framework (called once,
// before StartApplication).
void InstallaServizi();

// AfterFreeMaskFormPrg: after the land (50) or buildings (51) screen closed,
// the property incomes recomputed when the screens changed them. Result 0.
int AfterFreeMaskFormPrg(int IdRes);
// Before a section opens: the property incomes recomputed once when the
// property screens left their trace.
void AggiornaImmobiliDaTraccia();
// The command "Passaggio F24" follows the current return's verified state;
// disabled, its hint says how to enable it.
void AbilitaPassaggioF24();
inline const QString TestoPassaggioF24 = QStringLiteral("Passaggio F24");
