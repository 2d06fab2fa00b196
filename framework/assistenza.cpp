#include "framework/assistenza.h"

#include <QRandomGenerator>

#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/dialogs.h"

namespace {

// The positions (1-based) of the code's digits that make the answer, in the
// order the support staff read them out. Their tool uses the same rule.
constexpr int kPosizioniRisposta[] = {7, 2, 5, 3};
constexpr int kLunghezzaCodice = 8;

} // namespace

namespace qrv {

QString NuovoCodiceAssistenza()
{
    // From 10000000 up to, not including, 99999999: always eight digits.
    return QString::number(QRandomGenerator::system()->bounded(10000000, 99999999));
}

QString RispostaCodiceAssistenza(const QString& Codice)
{
    if (Codice.size() != kLunghezzaCodice)
        return QString();
    for (QChar c : Codice)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    QString r;
    for (int p : kPosizioniRisposta)
        r += Codice.at(p - 1);
    return r;
}

} // namespace qrv

QString ViewImpPasswordForm(const QString& Codice)
{
    try {
        qrv::DialogRequest r;
        r.kind = qrv::DialogKind::Input;
        r.icon = qrv::DialogIcon::None;
        r.caption = QStringLiteral("Validazione");
        r.instruction = QStringLiteral("Codice identificativo: ") + Codice;
        r.text = QStringLiteral("Inserire codice");
        r.buttons = {{QStringLiteral("Conferma"), mrOk}, {QStringLiteral("Annulla"), mrCancel}};
        // "Conferma" answers Return in the box; unattended, the empty value
        // it gives back is refused like "Annulla".
        r.defaultResult = mrOk;
        const qrv::DialogAnswer a = qrv::DialogService::instance().show(r);
        return a.result == mrOk ? a.value : QString();
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ImpPasswordForm"), {});
        return QString();
    }
}

bool VerificaCodiceAssistenza()
{
    const QString codice = qrv::NuovoCodiceAssistenza();
    const QString risposta = ViewImpPasswordForm(codice);
    if (risposta.isEmpty())
        return false;
    if (risposta.size() != 4 || risposta != qrv::RispostaCodiceAssistenza(codice)) {
        ViewMessaggioTesto(QStringLiteral("Codice non valido"), QString(), mtInformation);
        return false;
    }
    return true;
}
