/*
 * Lets the user choose the database server, port and access parameters, and closes as confirmed
 * only after a connection with them has worked. The dialog edits its own copy of the parameters:
 * the constructor fills the controls from DBParams, Connetti gathers them into a TSceltaLoginSQL
 * and passes both to ConnettiLoginSQL. EseguiLoginSQLForm runs the dialog and copies DBParams back
 * to the caller on an accept. InstallaLoginSQLForm puts that function in the framework's slot.
 */
#include "masks/widgets/loginsqlform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "database/dblogin.h"
#include "database/dbstartup.h"
#include "framework/messages.h"
#include "framework/services.h"
#include "framework/splash.h"

// DBParams is a copy, so nothing done in the dialog touches the caller's parameters until
// EseguiLoginSQLForm assigns them back.
TLoginSQLForm::TLoginSQLForm(const TDBParams& Params, QWidget* parent) : QDialog(parent), DBParams(Params)
{
    setWindowTitle(QStringLiteral("Selezione del server"));
    // The start's splash stays on top of the other windows: the dialog the
    // start waits on must stand above it.
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowContextHelpButtonHint);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Digitare il nome del server oppure selezionarlo nell'elenco a discesa"), this));
    v->addWidget(new QLabel(QStringLiteral("Il nome del server è il nome (o l'indirizzo) del computer che lo ospita,\n"
                                           "con la porta su cui risponde (ad esempio: server01, porta 5432)."),
                            this));
    auto* f = new QFormLayout;
    EditServer = new QComboBox(this);
    EditServer->setEditable(true);
    EditServer->setEditText(DBParams.Server);
    f->addRow(QStringLiteral("Nome server:"), EditServer);
    EditPorta = new QSpinBox(this);
    // The range comes before the value because a spin box clamps to its current range: under the
    // default maximum of 99, a port of 5432 would end up as 99.
    EditPorta->setRange(1, 65535);
    // A stored port of 0 or less counts as not set and shows 5432.
    EditPorta->setValue(DBParams.Porta > 0 ? DBParams.Porta : 5432);
    f->addRow(QStringLiteral("Porta:"), EditPorta);
    CheckBoxModificaLogin = new QCheckBox(QStringLiteral("Modifica parametri di accesso al database"), this);
    f->addRow(CheckBoxModificaLogin);
    EditAutent = new QComboBox(this);
    EditAutent->addItems({QStringLiteral("Autenticazione di Windows"), QStringLiteral("Autenticazione di SQL Server")});
    f->addRow(QStringLiteral("Autenticazione:"), EditAutent);
    EditUsername = new QLineEdit(this);
    f->addRow(QStringLiteral("Nome utente:"), EditUsername);
    EditPassword = new QLineEdit(this);
    EditPassword->setEchoMode(QLineEdit::Password);
    f->addRow(QStringLiteral("Password:"), EditPassword);
    CheckBoxSavePassword = new QCheckBox(QStringLiteral("Salva password"), this);
    CheckBoxSavePassword->setChecked(DBParams.SalvaPassword);
    f->addRow(CheckBoxSavePassword);
    v->addLayout(f);
    auto* h = new QHBoxLayout;
    ButtonConnetti = new QPushButton(QStringLiteral("Connetti"), this);
    ButtonConnetti->setDefault(true);
    ButtonTest = new QPushButton(QStringLiteral("Test connessione"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    h->addStretch(1);
    h->addWidget(ButtonConnetti);
    h->addWidget(ButtonTest);
    h->addWidget(ButtonAnnulla);
    v->addLayout(h);

    // The box is set before toggled is connected, so the handler does not run here. The direct
    // call below puts the access controls in their first state for both values.
    CheckBoxModificaLogin->setChecked(DBParams.LoginModificato);
    AbilitaModificaLogin(DBParams.LoginModificato);
    connect(CheckBoxModificaLogin, &QCheckBox::toggled, this, [this](bool on) { AbilitaModificaLogin(on); });
    // Index 1, the server's own login, enables the three access controls and starts them empty;
    // index 0 disables them and leaves their text alone. With the check box off,
    // AbilitaModificaLogin alone decides their state.
    connect(EditAutent, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!CheckBoxModificaLogin->isChecked())
            return;
        const bool server = i == 1;
        for (QWidget* w : {static_cast<QWidget*>(EditUsername), static_cast<QWidget*>(EditPassword),
                           static_cast<QWidget*>(CheckBoxSavePassword)})
            w->setEnabled(server);
        if (server) {
            EditUsername->clear();
            EditPassword->clear();
        }
    });
    connect(ButtonConnetti, &QPushButton::clicked, this, [this] { Connetti(false); });
    connect(ButtonTest, &QPushButton::clicked, this, [this] { Connetti(true); });
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

// Switches the access controls on or off and refills them: the default access when off, the stored
// login when on and DBParams holds a modified one, otherwise the default access again. Text typed
// before the check box was toggled is lost.
void TLoginSQLForm::AbilitaModificaLogin(bool Abilita)
{
    for (QWidget* w : {static_cast<QWidget*>(EditAutent), static_cast<QWidget*>(EditUsername),
                       static_cast<QWidget*>(EditPassword), static_cast<QWidget*>(CheckBoxSavePassword)})
        w->setEnabled(Abilita);
    // Without the blocker, setCurrentIndex would run the constructor's index handler while the
    // check box is on, changing the enabled state and clearing the edits in the middle of this
    // refill.
    QSignalBlocker blocco(EditAutent);
    if (!Abilita) {
        // The default access: the operating-system user, no password.
        EditAutent->setCurrentIndex(0);
        EditUsername->clear();
        EditPassword->clear();
    } else if (DBParams.LoginModificato) {
        // The comparison ignores case, so "AUWINDOWS" selects index 0. Any other stored value, an
        // empty one included, selects index 1.
        EditAutent->setCurrentIndex(DBParams.Authentication.compare(QLatin1String("auWindows"), Qt::CaseInsensitive) == 0 ? 0 : 1);
        EditUsername->setText(DBParams.Username);
        EditPassword->setText(DBParams.Password);
    } else {
        EditAutent->setCurrentIndex(0);
        EditUsername->clear();
        EditPassword->clear();
    }
}

bool TLoginSQLForm::Connetti(bool SoloTest)
{
    TSceltaLoginSQL scelta;
    scelta.Server = EditServer->currentText();
    scelta.Porta = EditPorta->value();
    scelta.ModificaLogin = CheckBoxModificaLogin->isChecked();
    scelta.Autenticazione = EditAutent->currentIndex();
    scelta.Username = EditUsername->text();
    scelta.Password = EditPassword->text();
    scelta.SalvaPassword = CheckBoxSavePassword->isChecked();
    // ConnettiLoginSQL reports through campo which box it refused, and the focus goes there. If it
    // stays clNessuno, the focus does not move.
    TCampoLoginSQL campo = clNessuno;
    if (!ConnettiLoginSQL(DBParams, scelta, SoloTest, &campo)) {
        if (campo == clServer)
            EditServer->setFocus();
        else if (campo == clUsername)
            EditUsername->setFocus();
        else if (campo == clPassword)
            EditPassword->setFocus();
        return false;
    }
    // accept ends the exec in EseguiLoginSQLForm with success. A test that worked leaves the
    // dialog open, so the user still has to press "Connetti".
    if (!SoloTest)
        accept();
    return true;
}

void TLoginSQLForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ButtonConnetti->setFocus();
    raise();
    activateWindow();
}

bool EseguiLoginSQLForm(TDBParams& Params)
{
    try {
        // Offered during the start, the dialog is the splash's own window,
        // which the window manager keeps above it.
        QPointer<TLoginSQLForm> form = new TLoginSQLForm(Params, IsSplashForm() ? SplashForm : nullptr);
        // As exec runs an event loop, the dialog may be gone when it returns. The null check on
        // the QPointer guards the read of DBParams below, which must also come before the delete.
        const bool confermato = form->exec() == QDialog::Accepted && form;
        if (confermato)
            Params = form->DBParams;
        delete form.data();
        return confermato;
    } catch (...) {
        // The report names the server only; the user name and the password are left out of it.
        GestisciEccezioneRighe(QStringLiteral("EseguiLoginSQLForm"), {QStringLiteral("Server: ") + Params.Server});
        return false;
    }
}

void InstallaLoginSQLForm()
{
    qrv::services().EseguiLoginSQLForm = [](TDBParams& p) { return EseguiLoginSQLForm(p); };
}
