#pragma once
// Compilation status of a return: two texts of one character per section in
// the frontispiece row. statosq holds the state of section p at position p
// ("V" empty, "C" compiled, "R" to review, "O" last year's data untouched);
// relazsq holds "R" at p when section p must be recalculated, "V" otherwise.
//
// Every read-modify-write of the two texts runs in one transaction that first
// takes the write lock of the frontispiece row, so two workstations saving
// sections of the same return never lose each other's update.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TProgressForm;

// statosq of the frontispiece row (NomeFileInf: the definition index of
// another product or year, empty for the current one); an empty stored value
// reads as 100 "V"; empty when the row cannot be read.
QString ReadStatusSQ(const QString& CodiceFiscale, const QString& NomeFileInf = QString());
// relazsq; an empty or invalid stored value reads as 100 "V".
QString ReadRelazioniQuadri(const QString& CodiceFiscale);
// False also when the taxpayer has no frontispiece row: nothing was stored.
bool WriteStatusSQ(const QString& CodiceFiscale, const QString& Status);
bool WriteRelazioniQuadri(const QString& CodiceFiscale, const QString& Relazioni);
QString GetStatusCompilazione(int IdRes, const QString& CodiceFiscale);
bool UpdateStatusSQ(int IdRes, const QString& CodiceFiscale);
bool SetQuadriDaRivedere(const QString& CodiceFiscale, const QList<int>& Quadri);
bool EsisteQuadroDaRivedere(const QString& CodiceFiscale);
bool RimuoviFlagDaRivedereQuadro(const QString& CodiceFiscale, int IdRes, TProgressForm* ProgressForm = nullptr);
bool RimuoviFlagDaRivedereQuadroAdElementi(const QString& CodiceFiscale, int IdRes, TProgressForm* ProgressForm = nullptr);
bool RimuoviFlagDaRivedereQuadroSingolo(const QString& CodiceFiscale, int IdRes, TProgressForm* ProgressForm = nullptr);
void RimuoviFlagDaRivedereTutti(const QString& CodiceFiscale);
bool IsDichiarazioneVerificata(const QString& CodiceFiscale);
bool GetDichiarazioneVerificata(const QString& CodiceFiscale, bool& Verificata, QString& DataVerifica, QString& Utente);
// False also when the taxpayer has no declarant row.
bool SetDichiarazioneVerificata(const QString& CodiceFiscale, bool Verificata, bool AggiornaInfo);
bool CancellaDichiarante(const QString& CodiceFiscale);
bool EsisteKey1(const QString& Codice, int IdRes);
bool SetValoriAnagraficaUnica(const QString& CodiceFiscale, const QStringList& NomiCampi, const QVariantList& Valori);
QString PrefissoUnderscore(const QString& Testo);

// The rules on the two texts, without the database: the routines above read
// the row, apply these and write it back.
namespace qrv::statosq {

constexpr int kLunghezza = 100;   // both texts are stored with 100 characters
constexpr int kUltimoQuadro = 99; // position 100 is never written

// 100 "V".
QString vuoto();
// The stored statosq as the routines use it: empty gives 100 "V"; a shorter
// text is completed with "V" (a section without a letter has none recorded).
QString normalizzaStatus(const QString& stored);
// The stored relazsq: empty, or holding any character other than R and V,
// gives 100 "V"; a shorter text is completed with "V".
QString normalizzaRelazioni(const QString& stored);
// Stores the derived state s ("V", "C" or "R") of section idRes. With
// singolo (an update of that one section) an "O" survives an empty section;
// the full pass overwrites it. An empty section never waits for a
// recalculation. Positions outside 1..99 change nothing.
void applicaStato(QString& statosq, QString& relazsq, int idRes, QChar s, bool singolo);
// The marks after a save: every empty section loses its mark; then each
// positive q marks section q (unless it is empty), each negative q clears -q.
void applicaQuadriDaRivedere(QString& relazsq, const QString& statosq, const QList<int>& quadri);
// newstatus without its first "R" (only one flag goes per removal).
QString rimuoviPrimaR(const QString& newstatus);

} // namespace qrv::statosq
