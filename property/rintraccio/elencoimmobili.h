#pragma once
// The land-registry reply of a property tracing, read into the list of the
// taxpayer's buildings or of his land, counted, matched with his elements of
// the land or buildings screen, and used to update the element shown in the
// open form ("Aggiorna") or to add and update many elements at once
// ("Aggiungi", also from the main window).

#include <QHash>
#include <QPair>
#include <QList>
#include <QString>
#include <QStringList>

#include "property/rintraccio/letturarintraccio.h"

namespace qrv {
class TVirtualTable;
}

// The stored reply of a tax code (an extended code falls back on its real
// code's reply); empty when none.
QString RispostaElencoImmobili(const QString& CodiceFiscale);
// The list of the stored reply (the category descriptions of tbgen_tabb
// when there is that table); false when there is none or it has no rows.
bool GetElencoImmobili(const QString& CodiceFiscale, TTipoElenco Tipo, TElencoImmobili& Elenco);
bool GetCountElencoImmobili(const QString& CodiceFiscale, int& Terreni, int& Fabbricati);

// Fills Elemento_corrispondente of every row with the element number of
// the taxpayer's element (table of IdRes) that describes the same parcel, a
// main row before its continuations, or "Nuovo". False when the table cannot
// be read.
bool AbbinaElencoImmobili(const QString& CodiceFiscale, int IdRes, TElencoImmobili& Elenco);

// The in-memory table the pick windows show; the caller closes it.
qrv::TVirtualTable* TabellaElencoImmobili(const TElencoImmobili& Elenco);

// The element columns a list row writes, with their values as the form
// shows them (decimal comma); Nuovo adds those of a new element only.
QList<QPair<QString, QString>> CampiElementoDaElenco(const TElencoImmobili& Elenco, int Riga, TTipoElenco Tipo,
                                                   bool Nuovo);

// "Aggiorna": the chosen row written into the open form's fields (nothing saved).
bool AggiornaTerrenoDaRintraccioImmobili(const QString& CodiceFiscale, int Elemento, int IdRes);
bool AggiornaFabbricatoDaRintraccioImmobili(const QString& CodiceFiscale, int Elemento, int IdRes);
// "Aggiungi": the ticked rows add new elements and update the matched ones,
// all in one transaction keyed by the taxpayer's extended code; identifiers
// and continuation links of existing elements are never touched. The
// taxpayer's incomes and IMU are marked for a recalculation.
bool AggiungiTerreniDaElencoImmobili(const QString& CodiceFiscale, int Elemento, int IdRes, bool& ElementoAggiornato);
bool AggiungiFabbricatiDaElencoImmobili(const QString& CodiceFiscale, int Elemento, int IdRes,
                                        bool& ElementoAggiornato);
