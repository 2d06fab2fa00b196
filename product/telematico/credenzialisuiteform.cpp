#include "product/telematico/credenzialisuiteform.h"

#include "masks/widgets/bottonidialogo.h"
#include "product/telematico/suitetelematica.h"

#include <QFormLayout>
#include <QLineEdit>

TCredenzialiSuiteForm::TCredenzialiSuiteForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CredenzialiSuiteForm"));
    setWindowTitle(QStringLiteral("Telvanto Suite"));
    auto* campi = new QFormLayout(this);
    QString utente, password;
    LoadParametriDatabase(utente, password);
    EditUtente = new QLineEdit(utente, this);
    EditUtente->setMinimumWidth(240);
    campi->addRow(QStringLiteral("Nome utente"), EditUtente);
    EditPassword = new QLineEdit(password, this);
    EditPassword->setEchoMode(QLineEdit::Password);
    campi->addRow(QStringLiteral("Password"), EditPassword);
    campi->addRow(BottoniOkAnnulla(this, [this] { return Salva(); }));
}

bool TCredenzialiSuiteForm::Salva()
{
    return StoreParametriDatabase(EditUtente->text().trimmed(), EditPassword->text());
}
