#pragma once
// The settings table tbl_impostazioni_2025, read into the settings of the
// configuration record and written back: one row per setting and scope. The
// save writes only what changed since this process last read or wrote it.

#include <QString>
#include <QVariant>

#include "framework/settings.h"

namespace qrv {
class TDataSet;
}

bool TrovaImpostazione(qrv::TDataSet* DataSet, TAmbitoImpostazione Ambito, const QString& Identificativo);
void LeggiImpostazione(qrv::TDataSet* DataSet, TAmbitoImpostazione Ambito, const QString& Identificativo,
                       QVariant& Valore, const QVariant& Default);
bool ScriviImpostazione(qrv::TDataSet* Tabella, TAmbitoImpostazione Ambito, const QString& Identificativo,
                        const QString& Valore);

bool CaricaImpostazioni();
bool SalvaImpostazioni();
bool CaricaImpostazioniAnnoPrecedente();
