#pragma once
// The small window in which the office writes where the prepaid-account
// service of the property tracing is and how it is known there: address,
// namespace, customer code, the two key prefixes of the digest and the
// time-out. Nothing is stored until "OK" with a valid address; "Annulla"
// changes nothing.

#include <QDialog>

class QLineEdit;
class QSpinBox;

class TImpostazioniPrepagatoForm : public QDialog {
    Q_OBJECT
public:
    explicit TImpostazioniPrepagatoForm(QWidget* parent = nullptr);

    QLineEdit *EditIndirizzo = nullptr, *EditNamespace = nullptr, *EditCodiceCliente = nullptr,
              *EditChiaveMirtano = nullptr, *EditChiave = nullptr;
    QSpinBox* SpinTimeout = nullptr;  // seconds

    // Checks and stores what is typed; false (with the reason said) leaves
    // the stored settings as they were and the window open.
    bool Salva();
};

// Opens the window modally on the stored settings.
void ApriImpostazioniPrepagato(QWidget* parent);
