#include "filing/messaggitelematico.h"

#include "platform/dialogs.h"

void MostraMessaggioTelematico(const QStringList& Righe, TTipoMessaggioTelematico Tipo, const QString& Caption)
{
    static const struct {
        qrv::DialogIcon icona;
        const char* istruzione;
    } tipi[] = {
        {qrv::DialogIcon::Warning, "Attenzione"},
        {qrv::DialogIcon::Error, "Errore"},
        {qrv::DialogIcon::Information, "Informazione"},
    };
    const auto& t = tipi[int(Tipo)];
    qrv::DialogRequest r;
    r.kind = qrv::DialogKind::Message;
    r.icon = t.icona;
    r.caption = Caption;
    r.instruction = QString::fromLatin1(t.istruzione);
    r.text = Righe.join(QLatin1Char('\n'));
    r.buttons = {{QStringLiteral("OK"), 1}};
    r.defaultResult = 1;
    qrv::DialogService::instance().show(r);
}
