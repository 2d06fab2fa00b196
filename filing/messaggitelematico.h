#pragma once
// The messages the filing writers show. They go through the dialog service,
// so a batch run answers them itself and a test can expect them.

#include <QString>
#include <QStringList>

enum class TTipoMessaggioTelematico { Attenzione, Errore, Informazione };

void MostraMessaggioTelematico(const QStringList& Righe, TTipoMessaggioTelematico Tipo,
                               const QString& Caption = QString());
