#pragma once
// The texts and checks the filing writer's two halves (the records and the
// detail lines) share when they refuse a value.

#include <QString>

#include "framework/textutils.h"

namespace qrv::telematico {

inline QString troppoLungo(const QString& Valore, int Lung)
{
    return QStringLiteral("il valore \"%1\" supera la lunghezza del campo (%2 caratteri)").arg(Valore).arg(Lung);
}

inline QString nonNumerico(const QString& Valore)
{
    return QStringLiteral("il valore \"%1\" non è numerico").arg(Valore);
}

} // namespace qrv::telematico
