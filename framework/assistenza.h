#pragma once
// The support access lock: before a maintenance window meant for the support
// staff opens, the user reads them a fresh identifying code and types back
// the short answer they derive from it. Nothing is stored; each check stands
// alone.

#include <QString>

// Draws a new identifying code, asks for the answer and compares it: true
// when it matches. "Annulla" or an empty answer give false without a
// message; any other wrong answer shows "Codice non valido".
bool VerificaCodiceAssistenza();
// The dialog "Validazione" (through the dialog service): the typed answer
// when confirmed with "Conferma", otherwise the empty text.
QString ViewImpPasswordForm(const QString& Codice);

namespace qrv {
// A fresh eight-digit identifying code, from the system's random source.
QString NuovoCodiceAssistenza();
// The answer the support staff give for a code: its digits at the fixed
// positions, in order; empty for a code that is not eight digits.
QString RispostaCodiceAssistenza(const QString& Codice);
} // namespace qrv
