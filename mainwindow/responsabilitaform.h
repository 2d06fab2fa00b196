#pragma once
// The disclaimer window "Responsabilità": the notice on the program's use,
// with the choice "&Accetto" / "&Non accetto" when an answer is wanted.

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

class TResponsabilitaForm : public QDialog {
public:
    explicit TResponsabilitaForm(QWidget* parent = nullptr);
    QLabel* LabelTesto = nullptr;
    QRadioButton* RadioButtonAccetto = nullptr;
    QRadioButton* RadioButtonNonAccetto = nullptr;
    // Closes the notice when no answer is wanted.
    QPushButton* ButtonChiudi = nullptr;
};

// The text of the notice.
QString TestoResponsabilita();

// Shows the disclaimer modally, with the two choices when Scelta; true when
// it was closed by "&Accetto". Failures are reported under its name (false).
bool CreaResponsabilitaForm(bool Scelta);

// The start-up's step on the workstation's information: it records nothing.
bool AggiornaInfoPC();
