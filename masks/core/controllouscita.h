#pragma once
// What happens to a field's value when the user leaves it: the value is tidied
// by input type, checked against its type, range, value list and control
// table, and only then may the section hear of the exit. A failed check warns
// with the system's exact lines; the answer says whether the user continues
// (1) or corrects (2, the focus goes back and the section never hears of it).
// A tax code or VAT number the check refuses is always corrected.
//
// The steps are pure: the warnings go through the context's callbacks, so the
// widget layer shows them with ViewQueryLimiti and a test answers them.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "masks/core/codicefiscale.h"
#include "masks/core/valoricampo.h"

inline constexpr int RispostaContinua = 1;
inline constexpr int RispostaCorreggi = 2;

struct TContestoUscita {
    // A failed check: its lines; the answer 1 continues, 2 corrects.
    std::function<int(const QStringList& righe)> avviso;
    // The message of a tax-code or VAT-number check on a registry code field.
    std::function<void(const TEsitoControllo& esito)> messaggioCodice;
    // Today, for the example line of the date-format warning.
    QDate oggi = QDate::currentDate();
};

struct TRisultatoUscita {
    bool procedi = true;           // the exit goes on: the section's exit hook runs
    bool focusControlloAttivo = false;  // a list or table warning was passed over:
                                        // the focus goes to the control that was active
    bool ripristinaAspettoCheckBox = false;  // the check box gets its skin back
};

// Tidies and checks the field being left. A field without input type passes.
TRisultatoUscita ControllaUscitaCampo(TCampoMaschera& campo, const TContestoUscita& contesto);

// The lines of the warnings, as the checks build them.
QStringList RigheFormatoData(const QDate& oggi);
// A date of the right shape that does not exist (31/02/2024, 13/2025).
QStringList RigheDataInesistente(const QString& data);
// A text typed into a number or integer field that is no value of its type,
// with an example of one.
QStringList RigheNonNumero(int tipoInput, const QString& testo);
QStringList RigheFuoriLimiti(double min, double max);
QStringList RigheFuoriLimitiInteri(int min, int max);
QStringList RigheDataFuoriLimiti(double minSeriale, double maxSeriale);
