/*
 * Builds a modal dialog that asks for a user name and a password, and runs it for a caller in a
 * single call. ViewLoginForm creates the dialog, copies the caller's values into its controls,
 * blocks in exec and copies the controls back only after an accept. The constructor gives the two
 * labels no text, since their words come from the caller.
 */
#include "masks/widgets/loginform.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/mainform.h"
#include "framework/messages.h"

TLoginForm::TLoginForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Login"));
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowContextHelpButtonHint);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    LabelUtente = new QLabel(this);
    EditUtente = new QLineEdit(this);
    LabelPassword = new QLabel(this);
    EditPassword = new QLineEdit(this);
    EditPassword->setEchoMode(QLineEdit::Password);
    // With a buddy set, an "&" in the label text the caller passes becomes a shortcut that moves
    // the focus to the edit.
    LabelUtente->setBuddy(EditUtente);
    LabelPassword->setBuddy(EditPassword);
    g->addWidget(LabelUtente, 0, 0);
    g->addWidget(EditUtente, 0, 1);
    g->addWidget(LabelPassword, 1, 0);
    g->addWidget(EditPassword, 1, 1);
    v->addLayout(g);
    CheckBoxImpostazioni = new QCheckBox(QStringLiteral("Salva impostazioni"), this);
    v->addWidget(CheckBoxImpostazioni);
    auto* h = new QHBoxLayout;
    ButtonOk = new QPushButton(QStringLiteral("Conferma"), this);
    ButtonOk->setDefault(true);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    h->addStretch(1);
    h->addWidget(ButtonOk);
    h->addWidget(ButtonAnnulla);
    v->addLayout(h);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

bool ViewLoginForm(const QString& LabelUtente, const QString& LabelPassword, QString& Utente, bool MostraImpostazioni,
                   bool& Impostazioni, QString& Password)
{
    try {
        // Centred on the main window: its child.
        QPointer<TLoginForm> f = new TLoginForm(MainForm);
        f->LabelUtente->setText(LabelUtente);
        f->LabelPassword->setText(LabelPassword);
        f->EditUtente->setText(Utente);
        f->EditPassword->setText(Password);
        f->CheckBoxImpostazioni->setChecked(Impostazioni);
        // A hidden box still holds the value set above, so an accept gives the caller back the
        // same Impostazioni it passed in.
        f->CheckBoxImpostazioni->setVisible(MostraImpostazioni);
        // exec runs its own event loop, in which the parent may be destroyed together with this
        // child. The QPointer is then null, so it is tested after exec and before any control is
        // read.
        const bool ok = f->exec() == QDialog::Accepted && f;
        if (ok) {
            Utente = f->EditUtente->text();
            Password = f->EditPassword->text();
            Impostazioni = f->CheckBoxImpostazioni->isChecked();
        }
        delete f.data();
        return ok;
    } catch (...) {
        GestisciEccezione(QStringLiteral("ViewLoginForm"));
        return false;
    }
}
