#pragma once
// The generic login dialog: a user name and a password under the caller's
// labels, for the credentials of outside programs and services.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TLoginForm : public QDialog {
public:
    explicit TLoginForm(QWidget* parent = nullptr);

    QLabel* LabelUtente = nullptr;
    QLineEdit* EditUtente = nullptr;
    QLabel* LabelPassword = nullptr;
    QLineEdit* EditPassword = nullptr;
    QCheckBox* CheckBoxImpostazioni = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
};

// Asks for a user name and a password; the check box "Salva impostazioni"
// is shown only when MostraImpostazioni. On "Conferma" the three values are
// given back and the result is true; otherwise they stay as they were.
bool ViewLoginForm(const QString& LabelUtente, const QString& LabelPassword, QString& Utente, bool MostraImpostazioni,
                   bool& Impostazioni, QString& Password);
