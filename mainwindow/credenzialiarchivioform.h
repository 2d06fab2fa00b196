#pragma once
// The user and password of the management program's archives, asked when
// the archives are reached on a server (the archives opened here as files
// need none). Nothing is kept: the caller holds the user name for the next
// time; the password is asked again.

#include <QDialog>

#include "mainwindow/archiviofirebird.h"

class QLineEdit;
class QPushButton;

class TCredenzialiArchivioForm : public QDialog {
public:
    TCredenzialiArchivioForm(const TCredenzialiArchivio& Credenziali, const QString& Server, QWidget* parent = nullptr);
    TCredenzialiArchivio Credenziali() const;

    QLineEdit* EditUsername = nullptr;
    QLineEdit* EditPassword = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
};

// Asks them, starting from the given user; true with Credenziali filled
// when confirmed with a user name. The dialog runs through the registry's
// dialog runner (EsecuzioneDialoghiAnagrafica), so a test drives it.
bool ChiediCredenzialiArchivio(TCredenzialiArchivio& Credenziali, const QString& Server);
