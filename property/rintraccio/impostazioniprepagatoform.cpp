#include "property/rintraccio/impostazioniprepagatoform.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QUrl>

#include "framework/internet.h"
#include "framework/messages.h"
#include "masks/widgets/bottonidialogo.h"
#include "property/rintraccio/servizioprepagato.h"

TImpostazioniPrepagatoForm::TImpostazioniPrepagatoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImpostazioniPrepagatoForm"));
    setWindowTitle(QStringLiteral("Impostazioni servizio rintraccio"));
    auto* campi = new QFormLayout(this);
    const TImpostazioniPrepagato imp = ImpostazioniPrepagato();
    const auto riga = [&](const QString& etichetta, const QString& valore, bool segreto) {
        auto* e = new QLineEdit(valore, this);
        e->setMinimumWidth(360);
        if (segreto)
            e->setEchoMode(QLineEdit::Password);
        campi->addRow(etichetta, e);
        return e;
    };
    EditIndirizzo = riga(QStringLiteral("Indirizzo:"), imp.Indirizzo, false);
    EditIndirizzo->setPlaceholderText(QStringLiteral("https://.../Prepagato.asmx"));
    EditNamespace = riga(QStringLiteral("Namespace:"), imp.Namespace, false);
    EditNamespace->setPlaceholderText(QStringLiteral("https://.../WSPrepagato"));
    EditCodiceCliente = riga(QStringLiteral("Codice cliente:"), imp.CodiceCliente, false);
    EditChiaveMirtano = riga(QStringLiteral("Chiave rintraccio (19 caratteri):"), imp.ChiaveRintraccioMirtano, true);
    EditChiave = riga(QStringLiteral("Chiave rintraccio per codice cliente (13 caratteri):"), imp.ChiaveRintraccio, true);
    SpinTimeout = new QSpinBox(this);
    SpinTimeout->setRange(5, 600);
    SpinTimeout->setSuffix(QStringLiteral(" s"));
    SpinTimeout->setValue(qBound(5, (imp.TimeoutMs + 999) / 1000, 600));
    campi->addRow(QStringLiteral("Attesa massima:"), SpinTimeout);
    campi->addRow(BottoniOkAnnulla(this, [this] { return Salva(); }));
}

bool TImpostazioniPrepagatoForm::Salva()
{
    TImpostazioniPrepagato imp;
    imp.Indirizzo = EditIndirizzo->text().trimmed();
    imp.Namespace = EditNamespace->text().trimmed();
    imp.CodiceCliente = EditCodiceCliente->text().trimmed();
    imp.ChiaveRintraccioMirtano = EditChiaveMirtano->text();
    imp.ChiaveRintraccio = EditChiave->text();
    imp.TimeoutMs = SpinTimeout->value() * 1000;
    // What is typed must make a whole account: a half-set service would be
    // refused at the first request.
    if (const QStringList righe = ControllaImpostazioniPrepagato(imp); !righe.isEmpty()) {
        ViewMessaggio(righe, QString(), mtWarning);
        return false;
    }
    if (!SalvaImpostazioniPrepagato(imp)) {
        ViewMessaggio({QStringLiteral("Impostazioni del servizio non salvate")}, QString(), mtError);
        return false;
    }
    return true;
}

void ApriImpostazioniPrepagato(QWidget* parent)
{
    TImpostazioniPrepagatoForm f(parent);
    f.exec();
}
