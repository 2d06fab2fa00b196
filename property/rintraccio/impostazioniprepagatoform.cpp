#include "property/rintraccio/impostazioniprepagatoform.h"

#include <QLineEdit>
#include <QSpinBox>

#include "framework/messages.h"
#include "masks/widgets/campiservizio.h"
#include "property/rintraccio/servizioprepagato.h"

TImpostazioniPrepagatoForm::TImpostazioniPrepagatoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImpostazioniPrepagatoForm"));
    setWindowTitle(QStringLiteral("Impostazioni servizio rintraccio"));
    TCampiServizio campi(this);
    const TImpostazioniPrepagato imp = ImpostazioniPrepagato();
    EditIndirizzo = campi.Riga(QStringLiteral("Indirizzo:"), imp.Indirizzo, QStringLiteral("https://.../Prepagato.asmx"));
    EditNamespace = campi.Riga(QStringLiteral("Namespace:"), imp.Namespace, QStringLiteral("https://.../WSPrepagato"));
    EditCodiceCliente = campi.Riga(QStringLiteral("Codice cliente:"), imp.CodiceCliente);
    EditChiaveMirtano =
        campi.Riga(QStringLiteral("Chiave rintraccio (19 caratteri):"), imp.ChiaveRintraccioMirtano, QString(), true);
    EditChiave = campi.Riga(QStringLiteral("Chiave rintraccio per codice cliente (13 caratteri):"),
                            imp.ChiaveRintraccio, QString(), true);
    SpinTimeout = campi.Chiudi(imp.TimeoutMs, [this] { return Salva(); });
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
