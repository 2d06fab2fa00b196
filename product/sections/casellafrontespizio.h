#pragma once
// The sections that a box of the frontispiece enables (the consolidation, the
// transparency, the trust): what the box holds for the current taxpayer, and
// the refusal a user reads when it is not ticked. Each opener decides by its
// own rule (some open nothing and say nothing without a frontispiece row).

#include <QString>

struct TCasellaFrontespizio {
    bool Letta = false;        // the statement ran
    bool RigaTrovata = false;  // the taxpayer has a frontispiece row
    QString Valore;            // the box, trimmed (empty without the row)
    QString Situazione;        // the frontispiece's "situazione" code
    bool Barrata() const { return Valore == QLatin1String("X"); }
};

// Reads column `Casella` and "situazione" of the current taxpayer's frontispiece row.
TCasellaFrontespizio LeggiCasellaFrontespizio(const QString& Casella);

// "Barrare l'apposita casella nel frontespizio " / "per abilitare il quadro".
void AvvisaCasellaFrontespizio();
