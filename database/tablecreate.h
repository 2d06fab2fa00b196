#pragma once
// Table creation at start: every table of the loaded resource descriptions is
// created when missing, or compared with its description and rebuilt when
// they differ; the trace table comes first. The product hears each table
// through the check events 154 and 155 (150 and 151 around a creation, 152
// and 153 around a rebuild).

#include <QString>

#include "database/dbtypes.h"

bool CreaTabelleDiPartenza(bool GeneraMessaggio, const TProgressCallBack& ProgressCallBack);
bool CreaTabellaDiPartenza(int IdRes, bool GeneraMessaggio, const TProgressCallBack& ProgressCallBack, int Totale);
// In a database this start created on a server, the tables of the
// descriptions and the general tables it is about to create are made side by
// side on sessions of their own while the start goes on (TUniDB::
// PreparaTabelleNuove); the pass and the general tables' load then take each
// as they create it. Elsewhere nothing.
void PreparaTabelleDiPartenza();
// Drops what was made beforehand and not created.
void ScartaTabelleDiPartenza();
// The trace table and the table of saved property lists.
bool VerificaTabelleDiSistema();
// The progress shown while a table is rebuilt: the text and its percentage.
int MostraProgressoPercentuale(const QString& Testo, int Posizione, int Totale);
