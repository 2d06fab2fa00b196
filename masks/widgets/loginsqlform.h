#pragma once
// The login dialog of the database server, offered by the start-up when the
// stored parameters do not reach the server: server, port and access
// parameters, tried before they are taken. Its checks and the connection are
// the data layer's (database/dblogin.h), which reaches the dialog through the
// framework's EseguiLoginSQLForm slot (InstallaLoginSQLForm).

#include <QDialog>

#include "framework/dbparams.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TLoginSQLForm : public QDialog {
public:
    explicit TLoginSQLForm(const TDBParams& Params, QWidget* parent = nullptr);

    // Runs "Connetti" (false) or "Test connessione" (true): checks the boxes,
    // tries the connection (ConnettiLoginSQL); on "Connetti" with success the
    // parameters are taken and the dialog is accepted. True when the
    // connection worked.
    bool Connetti(bool SoloTest);
    void AbilitaModificaLogin(bool Abilita);

    TDBParams DBParams;
    QComboBox* EditServer = nullptr;
    QSpinBox* EditPorta = nullptr;
    QCheckBox* CheckBoxModificaLogin = nullptr;
    QComboBox* EditAutent = nullptr;
    QLineEdit* EditUsername = nullptr;
    QLineEdit* EditPassword = nullptr;
    QCheckBox* CheckBoxSavePassword = nullptr;
    QPushButton* ButtonConnetti = nullptr;
    QPushButton* ButtonTest = nullptr;
    QPushButton* ButtonAnnulla = nullptr;

protected:
    // Shown: in front of every window of the start, the splash included, with
    // the focus on "Connetti".
    void showEvent(QShowEvent* e) override;
};

// Shows the dialog modally; true, with Params updated, when the user
// confirmed parameters that reach the server.
bool EseguiLoginSQLForm(TDBParams& Params);

// Fills the framework's EseguiLoginSQLForm slot with this dialog.
void InstallaLoginSQLForm();
