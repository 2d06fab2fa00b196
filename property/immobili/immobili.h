#pragma once
// Routines the land and buildings screens share: the declaration type, the
// unique identifiers of property rows, main and continuation rows, the marks
// that ask for a later recalculation, the prior year's IMU amounts and the
// municipalities whose farm land is exempt. They work on the land table
// (resource 50) and the buildings table (51) of the current taxpayer, whose
// rows are keyed by his extended tax code, and know nothing of the open screen
// but what the caller passes.

#include "framework/importo.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// The resources of the land and buildings tables.
constexpr int kIdResTerreni = 50;
constexpr int kIdResFabbricati = 51;

// The product code, or for the property product the taxpayer's declaration
// type read from his frontispiece ("730", "QRA", "QRB", "QRC", "QRV").
QString TipoDichiarazione(const QString& CodiceFiscale);
QString TipoDichiarazioneCorrente();

// A new identifier, "TE" (land) or "FB" (buildings) and 7 random digits 0-8,
// that no row of the taxpayer holds yet (empty CodiceFiscale: the current
// taxpayer's extended code).
QString NuovoIdTerreno(const QString& CodiceFiscale = QString());
QString NuovoIdFabbricato(const QString& CodiceFiscale = QString());

// The drawing behind them: Prefisso and 7 digits from Cifra (0-8), drawn
// again while Esiste finds the identifier; empty when no free one came.
QString NuovoIdImmobile(const QString& Prefisso, const std::function<int()>& Cifra,
                        const std::function<bool(const QString&)>& Esiste);

// A row of the current taxpayer in the table of IdRes has NomeCampo = Valore.
bool EsisteIdUnivoco(int IdRes, const QString& NomeCampo, const QString& Valore);
// Rows of the taxpayer (key1 = CodiceFiscale) holding the identifier Id.
int checkid(const QString& Id, bool Fabbricati, const QString& CodiceFiscale);
// After a copy to the taxpayer CodiceFiscale: his last element gets a new
// identifier when another of his rows already holds its identifier.
void RinnovaIdDuplicato(bool Fabbricati, const QString& CodiceFiscale);

// The element number (key2) of the first row of the current taxpayer with
// NomeCampo = Valore; empty when none.
void LeggiNumeroPrincipale(int IdRes, const QString& NomeCampo, const QString& Valore, QString& Numero);
QString LeggiNumeroPrincipale(int IdRes, const QString& NomeCampo, const QString& Valore);
// Shows the main row's number in the screen's label Label (the index
// CreateLabelSezione answered): "Terreno N.: " or "Fabbricato N.: ".
void MostraNumeroPrincipale(int IdRes, int Label, const QString& Numero);
// The text MostraNumeroPrincipale shows.
QString TestoNumeroPrincipale(int IdRes, const QString& Numero);

// The eight lines of the question ControlloContinuazioni asks.
const QStringList& RigheControlloContinuazioni();
// Before a main row is deleted: when rows of the taxpayer continue it
// (NomeCampo, normally "idcontinua", = Id) the user is asked; 3 when he
// answers No (the deletion stops), else 0.
int ControlloContinuazioni(int IdRes, const QString& NomeCampo, const QString& Id);
// After a main row was deleted: its continuation rows become main rows
// (NomeCampo and NomeCampoFlag cleared in the taxpayer's rows).
void PulisciIdPrincipale(int IdRes, const QString& NomeCampo, const QString& Id, const QString& NomeCampoFlag);

// The marks the product shell consumes when a property section closes:
// CodiceFiscale + "-IMMOBILI-2025.RIC" (rerun the property incomes) and
// CodiceFiscale + "-IMMOBILI-2025.IMU" (recompute every building).
void SegnalaRicalcoloImmobili(const QString& CodiceFiscale);
void SegnalaRicalcoloImu(const QString& CodiceFiscale);
QString MarcaRicalcoloImmobili(const QString& CodiceFiscale);
QString MarcaRicalcoloImu(const QString& CodiceFiscale);

// The prior year's IMU of the property Id of the taxpayer (state and
// municipal share) for the first instalment; with Elenco the user picks among
// several rows. False, with zeros, when the prior year's table is not there,
// the query fails or the user closes the list.
bool RipresaAccontoTerreno(const QString& CodiceFiscale, const QString& Id, bool Elenco,
                           qrv::calcoli::TImporto& Stato, qrv::calcoli::TImporto& Comune);
bool RipresaAccontoFabbricato(const QString& CodiceFiscale, const QString& Id, bool Elenco,
                              qrv::calcoli::TImporto& Stato, qrv::calcoli::TImporto& Comune);
// The pick among several prior-year rows: the statement of the list, the
// captions of its columns; the chosen key2 in Key2, false when the user closes
// the list. The table browser by default; tests put their choice here.
using TSceltaRipresa = std::function<bool(const QString& SQL, const QStringList& Titoli, QVariant& Key2)>;
TSceltaRipresa& SceltaRipresaImmobili();
// The same for the declaration type QRC only (False with zeros otherwise).
bool RipresaImuEncTerreno(const QString& CodiceFiscale, const QString& Id, bool Elenco,
                          qrv::calcoli::TImporto& Stato, qrv::calcoli::TImporto& Comune);
bool RipresaImuEncFabbricato(const QString& CodiceFiscale, const QString& Id, bool Elenco,
                             qrv::calcoli::TImporto& Stato, qrv::calcoli::TImporto& Comune);

// Farm land (TipoTerreno "0") in a municipality whose farm land is exempt.
bool TerrenoEsenteComune(const QString& CodiceComune, const QString& TipoTerreno);
