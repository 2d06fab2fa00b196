#pragma once
// Compilation status of a return in the database: the texts statosq and
// relazsq of the frontispiece row (rules in framework/statosqregole.h), the
// to-review flags of section rows, the verified flag of the declarant row,
// and three helpers on taxpayer rows.
//
// Every change of the two texts reads, changes and writes them in one
// transaction that first takes the write lock of the frontispiece row (an
// update of the row by itself): a second workstation saving a section of the
// same return waits for the first and then works on its result, so neither
// update is lost. A write that finds no frontispiece (or declarant) row
// stores nothing and says so: false.

#include <QList>
#include <optional>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "framework/statosqregole.h"

class TProgressForm;

// statosq of the frontispiece row (NomeFileInf: the definition index of
// another product or year, empty for the current one); an empty stored value,
// or no row, reads as 100 "V"; empty when the table or the query is missing.
QString ReadStatusSQ(const QString& CodiceFiscale, const QString& NomeFileInf = QString());
// relazsq; an empty or invalid stored value, or no row, reads as 100 "V".
QString ReadRelazioniQuadri(const QString& CodiceFiscale);
// Write the text with the audit columns; false when the taxpayer has no
// frontispiece row. An empty tax code writes nothing and gives true.
bool WriteStatusSQ(const QString& CodiceFiscale, const QString& Status);
bool WriteRelazioniQuadri(const QString& CodiceFiscale, const QString& Relazioni);
// The state of one section from its rows: "V", "C" or "R".
QString GetStatusCompilazione(int IdRes, const QString& CodiceFiscale);
// Recomputes and stores the state of one section (IdRes 0: every section 3
// to 99 that has a description) and notifies the main window. A return
// without frontispiece row has nothing to store: true. Without Timbra, texts
// already stored as computed are not written again, so the row keeps its
// time and user: a section closed as it was opened changed nothing.
bool UpdateStatusSQ(int IdRes, const QString& CodiceFiscale, bool Timbra = true);
// What a section's opening read of the return's status row (statosq and
// relazsq of the frontispiece row) and of the section's own rows (any row,
// any flagged to review), with the process's write count at the time
// (DbConnection::writeGeneration()).
struct TStatoLetto {
    QString CodiceFiscale;
    QString Stato, Relazioni;
    bool Righe = false, DaRivedere = false;
    quint64 Generazione = 0;
};
// UpdateStatusSQ of one section that takes, when this process has written
// nothing since, what the opening read in place of reading it again:
// another workstation's change of the section keeps the state itself.
bool UpdateStatusSQ(int IdRes, const QString& CodiceFiscale, bool Timbra, const TStatoLetto& Letto);
// Marks sections to recalculate (positive ids) or clears them (negative).
bool SetQuadriDaRivedere(const QString& CodiceFiscale, const QList<int>& Quadri);
// The same for a section's save: a taxpayer without a frontispiece row (or
// a database whose index names no frontispiece) has nothing to mark, which
// is no failure; the row's presence is told by the marking itself.
bool SegnaQuadriDaRivedere(const QString& CodiceFiscale, const QList<int>& Quadri);
// A section's save: the marks SegnaQuadriDaRivedere sets (with Segna) and
// the section's own state from its rows as just written (Stato "C" or "R";
// a null one reads the rows), stored in one read and write of the two texts
// with the audit columns, as the close would store them. A taxpayer without
// a frontispiece row has nothing to store, which is no failure. Scritto
// takes what was stored, for the close (UpdateStatusSQ with it, nothing
// written by this process since, stores nothing again); it stays empty
// when nothing was stored.
bool SalvaStatoQuadro(const QString& CodiceFiscale, int IdRes, QChar Stato, bool Segna, const QList<int>& Quadri,
                      std::optional<TStatoLetto>& Scritto);
bool EsisteQuadroDaRivedere(const QString& CodiceFiscale);
// Clears the to-review flag of a section's rows (the first "R" of each) and
// recomputes its state, in one transaction.
bool RimuoviFlagDaRivedereQuadro(const QString& CodiceFiscale, int IdRes, TProgressForm* ProgressForm = nullptr);
bool RimuoviFlagDaRivedereQuadroAdElementi(const QString& CodiceFiscale, int IdRes, TProgressForm* ProgressForm = nullptr);
bool RimuoviFlagDaRivedereQuadroSingolo(const QString& CodiceFiscale, int IdRes, TProgressForm* ProgressForm = nullptr);
void RimuoviFlagDaRivedereTutti(const QString& CodiceFiscale);

bool IsDichiarazioneVerificata(const QString& CodiceFiscale);
bool GetDichiarazioneVerificata(const QString& CodiceFiscale, bool& Verificata, QString& DataVerifica, QString& Utente);
// False also when the taxpayer has no declarant row.
bool SetDichiarazioneVerificata(const QString& CodiceFiscale, bool Verificata, bool AggiornaInfo);
// Deletes the declarant rows under the taxpayer's record lock; false when the
// lock cannot be had or the delete fails.
bool CancellaDichiarante(const QString& CodiceFiscale);
bool EsisteKey1(const QString& Codice, int IdRes);
bool SetValoriAnagraficaUnica(const QString& CodiceFiscale, const QStringList& NomiCampi, const QVariantList& Valori);

// Main-window message of a changed state, and its wParam.
enum : int { WPARAM_STATO_QUADRI = 50058 };
