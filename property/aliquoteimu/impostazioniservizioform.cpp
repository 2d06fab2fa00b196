/*
 * Lets the user edit the rates service's connection settings in a modal dialog. The constructor
 * fills the fields from the stored settings and hands Salva to the field builder as its save
 * callback. Salva gathers the fields, checks the address and stores them, returning false after a
 * message when a step fails.
 */
#include "property/aliquoteimu/impostazioniservizioform.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QUrl>

#include "framework/internet.h"
#include "framework/messages.h"
#include "masks/widgets/campiservizio.h"
#include "property/aliquoteimu/servizioaliquote.h"

TImpostazioniServizioForm::TImpostazioniServizioForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImpostazioniServizioAliquoteForm"));
    setWindowTitle(QStringLiteral("Servizio aliquote IMU"));
    TCampiServizio campi(this);
    const TImpostazioniServizioAliquote imp = ImpostazioniServizioAliquote();
    EditIndirizzo = campi.Riga(QStringLiteral("Indirizzo:"), imp.Indirizzo, QStringLiteral("https://.../WS.asmx"));
    EditNamespace = campi.Riga(QStringLiteral("Namespace:"), imp.Namespace);
    EditUtente = campi.Riga(QStringLiteral("Utente:"), imp.Utente);
    EditPassword = campi.Riga(QStringLiteral("Password:"), imp.Password, QString(), true);
    SpinTimeout = campi.Chiudi(imp.TimeoutMs, [this] { return Salva(); });
}

bool TImpostazioniServizioForm::Salva()
{
    TImpostazioniServizioAliquote imp;
    imp.Indirizzo = EditIndirizzo->text().trimmed();
    imp.Namespace = EditNamespace->text().trimmed();
    imp.Utente = EditUtente->text().trimmed();
    // Unlike the other texts it is not trimmed, since a space may belong to the password.
    imp.Password = EditPassword->text();
    // The box counts seconds and the setting milliseconds: 30 is stored as 30000.
    imp.TimeoutMs = SpinTimeout->value() * 1000;
    // An address is either left empty (no service) or a whole web address.
    if (!imp.Indirizzo.isEmpty()) {
        // Strict mode rejects a malformed address instead of quietly correcting it.
        const QUrl url(imp.Indirizzo, QUrl::StrictMode);
        const QString schema = url.scheme().toLower();
        // Plain http passes this test, leaving it to the next one, whose message explains the
        // HTTPS rule; "ftp" stops here.
        if (!url.isValid() || url.host().isEmpty() || (schema != QLatin1String("https") && schema != QLatin1String("http"))) {
            ViewMessaggio({QStringLiteral("Indirizzo del servizio non valido: ") + imp.Indirizzo});
            EditIndirizzo->setFocus();
            return false;
        }
        // The office's login goes with every call: never in the clear.
        if (!IndirizzoSicuro(imp.Indirizzo)) {
            ViewMessaggio({QStringLiteral("Indirizzo del servizio non valido: ") + imp.Indirizzo,
                           QStringLiteral("Il servizio si raggiunge solo tramite HTTPS.")});
            EditIndirizzo->setFocus();
            return false;
        }
    }
    if (!SalvaImpostazioniServizioAliquote(imp)) {
        ViewMessaggio({QStringLiteral("Impostazioni del servizio non salvate")}, QString(), mtError);
        return false;
    }
    return true;
}

void ApriImpostazioniServizioAliquote(QWidget* parent)
{
    // The result of exec is not needed, as Salva has already stored the settings.
    TImpostazioniServizioForm f(parent);
    f.exec();
}
