#include "product/shell/servizi.h"

#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/dialogs.h"

TServiziProdotto& ServiziProdotto()
{
    static TServiziProdotto servizi;
    return servizi;
}

void MessaggioSemplice(const QString& Testo)
{
    qrv::DialogRequest r;
    r.kind = qrv::DialogKind::Message;
    r.systemBox = true;
    r.icon = qrv::DialogIcon::None;
    r.caption = PrgConf.AppInfo.Titolo;
    r.text = Testo;
    r.buttons = {{QStringLiteral("OK"), mrOk}};
    r.defaultResult = mrOk;
    qrv::DialogService::instance().show(r);
}
