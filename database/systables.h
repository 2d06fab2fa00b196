#pragma once
// The system tables of every database, the checks that keep every table's
// index and default constraints in place, and the copy of a whole database as
// a folder of XML table files: the backup, the restore that replaces the
// database with such a folder, and the merge that adds a folder's rows.

#include <QString>
#include <QStringList>
#include <optional>

#include "database/dbtypes.h"

namespace qrv {
class TDataSet;
}

// System tables: created with their columns and index when missing.
bool CreaTabellaVersioneApplicazione();
bool CreaTabellaImpostazioni();
bool CreaTabellaInfoPC();
bool CreaTabellaElencoImmobili();
// In a database this start has just created on a server, the system tables
// it creates before it reads its descriptions (the settings, the version, the
// definition files' tables, the property lists, the workstation's info) are
// made beforehand on the sessions of its tables (TUniDB::PreparaTabelleNuove)
// while it goes on; elsewhere nothing.
void PreparaTabelleDiSistema();
// The user accounts (systables_accounts.h).
bool CreaTabellaAccounts();
// The wrong logins of each account name, seen by every workstation.
bool CreaTabellaTentativiAccounts();

// The last reply of the property-tracing service for each taxpayer.
bool AggiornaTabellaElencoImmobili(const QString& CodiceFiscale, const QString& FileXML, const QString& UltimaModifica);
void GetFileXMLElencoImmobili(const QString& CodiceFiscale, QString& FileXML);
bool EsisteElencoImmobili(const QString& CodiceFiscale);

// Indexes and constraints.
bool VerificaIndici();
bool RebuildIndici();
void VerificaVincoliTabelle();
bool RistrutturaVincoliTabella(const QString& NomeTabella);

// Whole-database XML copies. The first three ask the user for the folder and
// report themselves; the others do the work on a given folder and return
// whether it was done (the database is as it was when they fail).
void BackupDatabaseInXML();
void RestoreDatabaseInXML();
void ImportaDatabaseInXML();
bool BackupDatabaseInXMLCartella(const QString& Cartella);
bool RestoreDatabaseInXMLCartella(const QString& Cartella);
bool ImportaDatabaseInXMLCartella(const QString& Cartella);

// Small services.
std::optional<QStringList> GetListaTabelle(const QString& NomeDatabase, bool Sorted);
TTipoCampo GetTipoCampo(const QString& NomeTabella, const QString& NomeCampo);
bool AggiungiCampoTabellaVirtuale(qrv::TDataSet* Tabella, const QString& NomeCampo, TTipoCampo Tipo, int Len);
bool FilterSQL(qrv::TDataSet* Tabella, const QString& Filtro);
double GetSizeDatabaseFile(const QString& NomeDatabase, const QString& NomeFile);
bool CompattaDatabase();
bool ConfrontaListaCampi(const TListaCampiDef& Lista1, const TListaCampiDef& Lista2);
int MostraProgressoXML(const QString& Testo, int Posizione, int Massimo);
int MostraProgressoVincoli(const QString& Testo, int Posizione, int Massimo);
