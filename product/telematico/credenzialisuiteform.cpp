#include "product/telematico/credenzialisuiteform.h"

#include "product/telematico/suitetelematica.h"

#include <QDialogButtonBox>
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
    auto* bottoni = new QDialogButtonBox(this);
    bottoni->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    bottoni->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    campi->addRow(bottoni);
    connect(bottoni, &QDialogButtonBox::accepted, this, [this] {
        if (Salva())
            accept();
    });
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool TCredenzialiSuiteForm::Salva()
{
    return StoreParametriDatabase(EditUtente->text().trimmed(), EditPassword->text());
}
