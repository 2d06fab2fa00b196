#pragma once
// The tax-code routines as the rest of the program calls them: the checks show
// their messages as error dialogs (unless silent) and give the result; the
// builder reports its own failures. The rules are in codicefiscale.h.

#include <QString>

#include "masks/core/codicefiscale.h"

// Builds a codice fiscale into `risultato` (see CalcolaCodiceFiscale).
void CreaCodiceFiscale(const QString& cognome, const QString& nome, const QString& sesso, const QString& dataNascita,
                       const QString& comune, bool parziale, QString& risultato);

// The outcome of ControllaCodiceFiscale without showing it (a failure inside
// the check counts as a wrong code).
TEsitoControllo EsitoControllaCodiceFiscale(const QString& codice, const QString& cognome, const QString& nome);

// Checks a codice fiscale or partita IVA; with `silenzioso` no message is shown.
bool ControllaCodiceFiscale(const QString& codice, const QString& cognome, const QString& nome, bool silenzioso);

// The registry masks' check, always with messages (see
// VerificaCodiceFiscaleEstraiDati).
bool ControllaCodiceFiscaleEstraiDati(const QString& codice, const QString& cognome, const QString& nome,
                                      QString& dataNascita, QString& sesso, QString& comune);

bool ControllaPartitaIva(const QString& partitaIva, bool silenzioso);

// Shows the message of a failed check as an error dialog.
void MostraEsitoControllo(const TEsitoControllo& esito);
