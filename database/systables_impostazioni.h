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

// The groups of the four scopes, each over the open dataset of the table:
// a reader fills the scope's settings of the configuration record (giving
// the bad stored values as "scope/name=value", which took their defaults),
// a writer stores those that changed.
QStringList CaricaImpostazioniGlobale(qrv::TDataSet* DataSet);
QStringList CaricaImpostazioniUtente(qrv::TDataSet* DataSet);
QStringList CaricaImpostazioniApplicazione(qrv::TDataSet* DataSet);
QStringList CaricaImpostazioniApplicazioneUtente(qrv::TDataSet* DataSet);
bool SalvaImpostazioniGlobale(qrv::TDataSet* Tabella);
bool SalvaImpostazioniUtente(qrv::TDataSet* Tabella);
bool SalvaImpostazioniApplicazione(qrv::TDataSet* Tabella);
bool SalvaImpostazioniApplicazioneUtente(qrv::TDataSet* Tabella);

bool CaricaImpostazioni();
bool SalvaImpostazioni();
bool CaricaImpostazioniAnnoPrecedente();
