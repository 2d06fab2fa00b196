#include "property/aliquoteimu/impostazioniservizioform.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QUrl>

#include "framework/internet.h"
#include "framework/messages.h"
#include "masks/widgets/bottonidialogo.h"
#include "property/aliquoteimu/servizioaliquote.h"

TImpostazioniServizioForm::TImpostazioniServizioForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImpostazioniServizioAliquoteForm"));
    setWindowTitle(QStringLiteral("Servizio aliquote IMU"));
    auto* campi = new QFormLayout(this);
    const TImpostazioniServizioAliquote imp = ImpostazioniServizioAliquote();
    const auto riga = [&](const QString& etichetta, const QString& valore) {
        auto* e = new QLineEdit(valore, this);
        e->setMinimumWidth(360);
        campi->addRow(etichetta, e);
        return e;
    };
    EditIndirizzo = riga(QStringLiteral("Indirizzo:"), imp.Indirizzo);
    EditIndirizzo->setPlaceholderText(QStringLiteral("https://.../WS.asmx"));
    EditNamespace = riga(QStringLiteral("Namespace:"), imp.Namespace);
    EditUtente = riga(QStringLiteral("Utente:"), imp.Utente);
    EditPassword = riga(QStringLiteral("Password:"), imp.Password);
    EditPassword->setEchoMode(QLineEdit::Password);
    SpinTimeout = new QSpinBox(this);
    SpinTimeout->setRange(5, 600);
    SpinTimeout->setSuffix(QStringLiteral(" s"));
    SpinTimeout->setValue(qBound(5, (imp.TimeoutMs + 999) / 1000, 600));
    campi->addRow(QStringLiteral("Attesa massima:"), SpinTimeout);
    campi->addRow(BottoniOkAnnulla(this, [this] { return Salva(); }));
}

bool TImpostazioniServizioForm::Salva()
{
    TImpostazioniServizioAliquote imp;
    imp.Indirizzo = EditIndirizzo->text().trimmed();
    imp.Namespace = EditNamespace->text().trimmed();
    imp.Utente = EditUtente->text().trimmed();
    imp.Password = EditPassword->text();
    imp.TimeoutMs = SpinTimeout->value() * 1000;
    // An address is either left empty (no service) or a whole web address.
    if (!imp.Indirizzo.isEmpty()) {
        const QUrl url(imp.Indirizzo, QUrl::StrictMode);
        const QString schema = url.scheme().toLower();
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
    TImpostazioniServizioForm f(parent);
    f.exec();
}
