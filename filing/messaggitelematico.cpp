#include "filing/messaggitelematico.h"

#include "framework/messages.h"

void MostraMessaggioTelematico(const QStringList& Righe, TTipoMessaggioTelematico Tipo, const QString& Caption)
{
    static const TMsgDlgType tipi[] = {mtWarning, mtError, mtInformation};
    ViewMessaggio(Righe, Caption, tipi[int(Tipo)]);
}
