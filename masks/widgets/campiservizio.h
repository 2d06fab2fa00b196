#pragma once
// The body of the small window in which the office writes where an outside
// service is and how it is known there: one captioned line per text, then
// the longest wait in seconds and the "OK" and "Annulla" buttons.

#include <QString>
#include <functional>

class QDialog;
class QFormLayout;
class QLineEdit;
class QSpinBox;

class TCampiServizio {
public:
    explicit TCampiServizio(QDialog* Finestra);

    // A line of text holding Valore; Esempio is shown while it is empty, and
    // a secret is typed unseen.
    QLineEdit* Riga(const QString& Etichetta, const QString& Valore, const QString& Esempio = QString(),
                    bool Segreto = false);
    // "Attesa massima:" in seconds (5 to 600) from a time-out in
    // milliseconds, then the buttons: "OK" closes the window only when Salva
    // succeeds.
    QSpinBox* Chiudi(int TimeoutMs, std::function<bool()> Salva);

private:
    QDialog* finestra_;
    QFormLayout* campi_;
};
