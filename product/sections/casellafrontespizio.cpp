#include "product/sections/casellafrontespizio.h"

#include <QVariantList>

#include "database/resinfo.h"
#include "framework/messages.h"
#include "product/sections/quadri_campi.h"
#include "product/shell/verifiche.h"

TCasellaFrontespizio LeggiCasellaFrontespizio(const QString& Casella)
{
    TCasellaFrontespizio c;
    QVariantList v;
    c.Letta = LeggiRigaDichiarante(GetNomeTabellaRes(3, 0), CodFiscCorrente(), {Casella, QStringLiteral("situazione")},
                                   v, c.RigaTrovata);
    if (c.Letta && c.RigaTrovata) {
        c.Valore = TestoValore(v.value(0)).trimmed();
        c.Situazione = TestoValore(v.value(1)).trimmed();
    }
    return c;
}

void AvvisaCasellaFrontespizio()
{
    ViewMessaggio({QStringLiteral("Barrare l'apposita casella nel frontespizio "), QStringLiteral("per abilitare il quadro")},
                  QString(), mtInformation);
}
