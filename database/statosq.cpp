#include "database/statosq.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <utility>

#include "database/dataapi.h"
#include "database/dbconnection.h"
#include "database/dbresources.h"
#include "database/locks.h"
#include "database/unidb.h"
#include "framework/resinfochiavi.h"
#include "framework/globals.h"
#include "framework/mainform.h"
#include "framework/messages.h"
#include "framework/waitform.h"
#include "platform/italian.h"

using namespace qrv::statosq;

namespace {

constexpr int kFrontespizio = 3;
constexpr int kAnagraficaUnica = 0;

// ------------------------------------------------------------ descriptions

QString tabellaRes(int idRes, bool messaggi, const QString& fileInf = QString())
{
    const auto& r = qrv::dbResources();
    return r.nomeTabella ? r.nomeTabella(idRes, messaggi, fileInf) : QString();
}

std::shared_ptr<const TMemIniFile> descrizione(int idRes)
{
    const auto& r = qrv::dbResources();
    return r.descrizione ? r.descrizione(idRes, false) : nullptr;
}

bool esisteIdRes(int idRes) { return descrizione(idRes) != nullptr; }

// Multi-element: the second column of the description is "key2".
bool multiElemento(int idRes)
{
    const auto d = descrizione(idRes);
    if (!d)
        return false;
    const QStringList s = d->ReadSections();
    return s.size() >= 3 && s.at(2) == QLatin1String("key2");
}

QString titolo(int idRes)
{
    const auto d = descrizione(idRes);
    return d ? d->ReadString(RES_GLOBALE, RES_TITOLO, QString()) : QString();
}

QString adesso() { return qrv::timbroMinutiAdesso(); }

QString condizioneKey1(const QString& cf) { return QStringLiteral("key1 = ") + Virgolette(cf); }

// Reads one text column of the taxpayer's frontispiece row ("" when no row).
// The code is bound: the statement is the same for every taxpayer.
bool leggiColonna(const QString& tabella, const QString& cf, const QString& colonna, QString& valore)
{
    qrv::ResultSet r;
    if (!EseguiSelectParametri(QStringLiteral("select ") + colonna + QStringLiteral(" from ") + tabella +
                                   QStringLiteral(" where key1=?"),
                               {ValoreLegato(cf)}, r, true))
        return false;
    valore = r.rows.empty() || r.rows.front().empty() ? QString() : r.rows.front().front().toString();
    return true;
}

// The update's text of a (table, columns) shape, kept: a batch writes the
// same shape at every return.
QString testoScrittura(const QString& tabella, const QStringList& colonne)
{
    thread_local TTestiPerColonne<4> testi;
    return testi.Testo(tabella, colonne, [&] {
        QString set;
        for (const QString& c : colonne)
            set += c + QStringLiteral(" = ?, ");
        set += QStringLiteral("ultmoddate = ?, username = ?");
        return QStringLiteral("update ") + tabella + QStringLiteral(" set ") + set + QStringLiteral(" where key1 = ?");
    });
}

// Writes one or both texts with the audit columns; true when the row was there.
// The values are bound: the statement is the same for every taxpayer. A
// failure is reported with the values written in.
bool scriviTesti(const QString& tabella, const QString& cf, const QStringList& colonne, const QStringList& valori)
{
    const QString ora = adesso();
    QVariantList legati;
    legati.reserve(colonne.size() + 3);
    for (int i = 0; i < colonne.size(); ++i)
        legati << ValoreLegato(valori.value(i));
    legati << ValoreLegato(ora) << ValoreLegato(PrgConf.AppInfo.UserName) << ValoreLegato(cf);
    auto scritto = [&] {
        QString testo;
        for (int i = 0; i < colonne.size(); ++i)
            testo += colonne[i] + QStringLiteral(" = ") + Virgolette(valori.value(i)) + QStringLiteral(", ");
        testo += QStringLiteral("ultmoddate = ") + Virgolette(ora) + QStringLiteral(", username = ") +
                 Virgolette(PrgConf.AppInfo.UserName);
        return PreparaSQL(QStringLiteral("update ") + tabella + QStringLiteral(" set ") + testo + QStringLiteral(" where ") +
                          condizioneKey1(cf));
    };
    int righe = 0;
    const bool ok = EseguiSQLParametriRighe(testoScrittura(tabella, colonne), legati, righe, {}, QString(), true, scritto);
    return ok && righe > 0;
}

enum class Esito { Ok, NessunaRiga, Errore };

// The read-modify-write of the two texts, serialised between workstations:
// one transaction in which the read takes the row's write lock, so that it
// sees the last committed texts and nobody writes them until the commit.
// Where the transaction already shuts out every other writer (the embedded
// engine), the read alone does it; where the engine locks the rows a select
// reads, the read carries that clause; else an update of the row by itself
// takes the lock first. `cambia` works on the normalised texts (and may read
// section rows under the same lock); false from it leaves everything as it
// was. Without scriviStato only relazsq is stored: statosq stays as it was
// stored.
Esito modificaStati(const QString& tabella, const QString& cf,
                    const std::function<bool(QString& stato, QString& relazioni)>& cambia, bool scriviStato = true)
{
    if (!InizioTransazione())
        return Esito::Errore;
    Esito esito = Esito::Errore;
    try {
        TUniDB* db = GetUniDB();
        const bool esclusi = db && db->connection().scrittureAltruiEscluse();
        const QString blocco = db && !esclusi ? db->dialetto().BloccoRigheLette : QString();
        // The texts depend on the table and the clause alone.
        thread_local TTestoPerTabella testoBlocco, testoLettura, testoLetturaBloccata;
        bool letto = false;
        int righe = 1;
        if (esclusi || !blocco.isEmpty()) {
            letto = true;
        } else if (EseguiSQLParametriRighe(testoBlocco.Testo(tabella,
                                                             [&] {
                                                                 return QStringLiteral("update ") + tabella +
                                                                        QStringLiteral(" set statosq = statosq where key1 = ?");
                                                             }),
                                           {ValoreLegato(cf)}, righe, {}, QString(), true, [&] {
                                               return PreparaSQL(QStringLiteral("update ") + tabella +
                                                                 QStringLiteral(" set statosq = statosq where ") +
                                                                 condizioneKey1(cf));
                                           })) {
            letto = true;
        }
        // The row's two texts, taken as the row is read.
        std::optional<std::pair<QString, QString>> letti;
        const bool lettura =
            letto && righe > 0 &&
            EseguiSelectRighe((blocco.isEmpty() ? testoLettura : testoLetturaBloccata).Testo(tabella,
                                                                                        [&] {
                                                                                            return QStringLiteral("select statosq, relazsq from ") +
                                                                                                   tabella + QStringLiteral(" where key1=?") + blocco;
                                                                                        }),
                              {ValoreLegato(cf)},
                              [&](size_t, const qrv::Row& r) {
                                  if (r.size() == 2)
                                      letti.emplace(r[0].toString(), r[1].toString());
                                  return false;
                              },
                              true);
        if (letto && (righe == 0 || (lettura && !letti))) {
            // No row: nothing was changed, and a transaction of the caller goes on.
            if (ConsolidaTransazione())
                esito = Esito::NessunaRiga;
        } else if (lettura && letti) {
            QString stato = normalizzaStatus(letti->first);
            QString relazioni = normalizzaRelazioni(letti->second);
            const bool scritto =
                cambia(stato, relazioni) &&
                (scriviStato ? scriviTesti(tabella, cf, {QStringLiteral("statosq"), QStringLiteral("relazsq")},
                                           {stato, relazioni})
                             : scriviTesti(tabella, cf, {QStringLiteral("relazsq")}, {relazioni}));
            if (scritto && ConsolidaTransazione())
                esito = Esito::Ok;
        }
    } catch (...) {
        FineTransazione();
        throw;
    }
    FineTransazione();
    return esito;
}

// Whether the texts as read are those UpdateStatusSQ(idRes) would store,
// given what the section's rows say.
bool statoCoerente(const QString& stato, const QString& relazioni, int idRes, bool daRivedere, bool righe)
{
    QString nuovoStato = normalizzaStatus(stato), nuoveRelazioni = normalizzaRelazioni(relazioni);
    if (idRes >= 1 && idRes <= kUltimoQuadro)
        applicaStato(nuovoStato, nuoveRelazioni, idRes, daRivedere ? QChar('R') : righe ? QChar('C') : QChar('V'), true);
    return nuovoStato == stato && nuoveRelazioni == relazioni;
}

// Whether the stored texts are already those UpdateStatusSQ(idRes) would
// store. One statement, without the lock, reads them with what the section's
// rows say (a row flagged to review, any row at all: GetStatusCompilazione's
// two questions). Skipping a write that would store the same texts loses
// nobody's update; a change still goes the locked way, which reads and
// computes everything again under the lock. Nothing known (no frontispiece
// row, a statement that cannot run): false, and the update goes its way.
bool statoGiaScritto(const QString& tabella, const QString& cf, int idRes)
{
    const bool quadro = idRes >= 1 && idRes <= kUltimoQuadro;
    const QString sezione = quadro ? tabellaRes(idRes, false) : QString();
    if (quadro && sezione.isEmpty())
        return false;
    QString sql = QStringLiteral("select statosq, relazsq");
    QVariantList valori;
    if (quadro) {
        const QString righe = QStringLiteral("select 1 from ") + sezione + QStringLiteral(" where key1 = ?");
        sql += QStringLiteral(", case when exists (") + righe + QStringLiteral(" and ") +
               SQLCondizioneLike(QStringLiteral("newstatus"), 1 /* contains */, QStringLiteral("R")) +
               QStringLiteral(") then 1 else 0 end, case when exists (") + righe + QStringLiteral(") then 1 else 0 end");
        valori << cf << cf;
    }
    sql += QStringLiteral(" from ") + tabella + QStringLiteral(" where key1 = ?");
    valori << cf;
    qrv::ResultSet r;
    if (!EseguiSelectParametri(sql, valori, r, false) || r.rows.size() != 1)
        return false;
    const qrv::Row& riga = r.rows.front();
    if (riga.size() < (quadro ? 4u : 2u))
        return false;
    return statoCoerente(riga[0].toString(), riga[1].toString(), quadro ? idRes : 0, quadro && riga[2].toInt() != 0,
                         quadro && riga[3].toInt() != 0);
}

void notificaMainForm()
{
    if (MainForm)
        MainForm->Messaggio(WM_MAIN_STATO_QUADRI, WPARAM_STATO_QUADRI, 0);
}

} // namespace

QString ReadStatusSQ(const QString& CodiceFiscale, const QString& NomeFileInf)
{
    if (CodiceFiscale.isEmpty())
        return {};
    try {
        const QString tabella = tabellaRes(kFrontespizio, true, NomeFileInf);
        QString valore;
        if (tabella.isEmpty() || !leggiColonna(tabella, CodiceFiscale, QStringLiteral("statosq"), valore))
            return {};
        return normalizzaStatus(valore);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ReadStatusSQ"),
                               {QStringLiteral("CodFisc: ") + CodiceFiscale, QStringLiteral("NomeFileInf: ") + NomeFileInf});
        return {};
    }
}

QString ReadRelazioniQuadri(const QString& CodiceFiscale)
{
    if (CodiceFiscale.isEmpty())
        return {};
    try {
        const QString tabella = tabellaRes(kFrontespizio, true);
        QString valore;
        if (tabella.isEmpty() || !leggiColonna(tabella, CodiceFiscale, QStringLiteral("relazsq"), valore))
            return {};
        return normalizzaRelazioni(valore);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ReadRelazioniQuadri"), {QStringLiteral("CodFisc: ") + CodiceFiscale});
        return {};
    }
}

namespace {
bool scriviUno(const QString& cf, const QString& colonna, const QString& valore, const char* routine)
{
    if (cf.isEmpty())
        return true;
    try {
        const QString tabella = tabellaRes(kFrontespizio, true);
        return !tabella.isEmpty() && scriviTesti(tabella, cf, {colonna}, {valore});
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QLatin1String(routine), {QStringLiteral("CodFisc: ") + cf});
        return false;
    }
}
} // namespace

bool WriteStatusSQ(const QString& CodiceFiscale, const QString& Status)
{
    return scriviUno(CodiceFiscale, QStringLiteral("statosq"), Status, "WriteStatusSQ");
}

bool WriteRelazioniQuadri(const QString& CodiceFiscale, const QString& Relazioni)
{
    return scriviUno(CodiceFiscale, QStringLiteral("relazsq"), Relazioni, "WriteRelazioniQuadri");
}

QString GetStatusCompilazione(int IdRes, const QString& CodiceFiscale)
{
    QString risultato = QStringLiteral("V");
    if (CodiceFiscale.isEmpty())
        return risultato;
    try {
        const QString tabella = tabellaRes(IdRes, true);
        if (tabella.isEmpty())
            return risultato;
        // The code is bound: the same two statements for every taxpayer.
        const QString base =
            SQLSelect({QStringLiteral("newstatus")}) + SQLFrom(tabella) + SQLWhere(QStringLiteral("( key1 = ? ) "));
        const QVariantList chiave{ValoreLegato(CodiceFiscale)};
        qrv::ResultSet r;
        // Any row flagged to review (text columns compare without regard to
        // case, as daRivedere does)...
        if (EseguiSelectParametri(
                base + SQLAnd(SQLCondizioneLike(QStringLiteral("newstatus"), 1 /* contains */, QStringLiteral("R"))),
                chiave, r, true) &&
            !r.rows.empty()) {
            risultato = QStringLiteral("R");
        } else if (EseguiSelectParametri(base, chiave, r, true) && !r.rows.empty()) {
            // ...otherwise any row at all.
            risultato = QStringLiteral("C");
        }
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetStatusCompilazione"),
                               {QStringLiteral("IdRes: ") + QString::number(IdRes), QStringLiteral("CodFisc: ") + CodiceFiscale});
    }
    return risultato;
}

namespace {

bool aggiornaStato(int IdRes, const QString& CodiceFiscale, bool Timbra, const TStatoLetto* Letto);

} // namespace

bool UpdateStatusSQ(int IdRes, const QString& CodiceFiscale, bool Timbra)
{
    return aggiornaStato(IdRes, CodiceFiscale, Timbra, nullptr);
}

bool UpdateStatusSQ(int IdRes, const QString& CodiceFiscale, bool Timbra, const TStatoLetto& Letto)
{
    const bool valido = IdRes >= 1 && IdRes <= kUltimoQuadro && Letto.CodiceFiscale == CodiceFiscale &&
                        Letto.Generazione == qrv::DbConnection::writeGeneration();
    return aggiornaStato(IdRes, CodiceFiscale, Timbra, valido ? &Letto : nullptr);
}

namespace {

bool aggiornaStato(int IdRes, const QString& CodiceFiscale, bool Timbra, const TStatoLetto* Letto)
{
    if (CodiceFiscale.isEmpty())
        return true;
    TProgressForm* progress = nullptr;
    try {
        if (IdRes != 0 && !esisteIdRes(IdRes))
            return false;
        const QString tabella = tabellaRes(kFrontespizio, true);
        if (tabella.isEmpty())
            return false;
        if (!Timbra && IdRes != 0 &&
            (Letto ? statoCoerente(Letto->Stato, Letto->Relazioni, IdRes, Letto->DaRivedere, Letto->Righe)
                   : statoGiaScritto(tabella, CodiceFiscale, IdRes))) {
            notificaMainForm();
            return true;
        }
        if (IdRes == 0)
            progress = CreateProgressForm(QStringLiteral("Aggiornamento stato compilazione"));
        const Esito esito = modificaStati(tabella, CodiceFiscale, [&](QString& stato, QString& relazioni) {
            if (IdRes != 0) {
                if (IdRes >= 1 && IdRes <= kUltimoQuadro)
                    applicaStato(stato, relazioni, IdRes, GetStatusCompilazione(IdRes, CodiceFiscale).at(0), true);
                return true;
            }
            // Every section from 3: here an "O" left by the carry-over gives way.
            for (int i = 3; i <= kUltimoQuadro; ++i) {
                if (!esisteIdRes(i))
                    continue;
                if (progress)
                    progress->SetDescrizione(QStringLiteral(" Quadro: ") + titolo(i), i);
                applicaStato(stato, relazioni, i, GetStatusCompilazione(i, CodiceFiscale).at(0), false);
            }
            return true;
        });
        FreeProgressForm(progress);
        // A return without frontispiece has nothing to store: the states are
        // as computed and the update succeeds; only a failed read or write fails.
        if (esito == Esito::Errore)
            return false;
        notificaMainForm();
        return true;
    } catch (const qrv::EAbort&) {
        FreeProgressForm(progress);
        throw;
    } catch (...) {
        FreeProgressForm(progress);
        GestisciEccezione(QStringLiteral("UpdateStatusSQ"));
        return false;
    }
}

// Marks `Quadri` in the return's state (SetQuadriDaRivedere). Without
// `rigaRichiesta`, a missing frontispiece row or table is nothing to mark
// rather than a failure, and the table is looked up without a message.
bool segnaDaRivedere(const QString& CodiceFiscale, const QList<int>& Quadri, bool rigaRichiesta)
{
    if (CodiceFiscale.isEmpty())
        return true;
    try {
        const QString tabella = tabellaRes(kFrontespizio, rigaRichiesta);
        if (tabella.isEmpty())
            return !rigaRichiesta;
        const Esito esito = modificaStati(tabella, CodiceFiscale, [&](QString& stato, QString& relazioni) {
            applicaQuadriDaRivedere(relazioni, stato, Quadri);
            return true;
        }, false);
        return esito == Esito::Ok || (esito == Esito::NessunaRiga && !rigaRichiesta);
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("SetQuadriDaRivedere"), {QStringLiteral("CodFisc: ") + CodiceFiscale});
        return false;
    }
}

} // namespace

bool SetQuadriDaRivedere(const QString& CodiceFiscale, const QList<int>& Quadri)
{
    return segnaDaRivedere(CodiceFiscale, Quadri, true);
}

bool SegnaQuadriDaRivedere(const QString& CodiceFiscale, const QList<int>& Quadri)
{
    return segnaDaRivedere(CodiceFiscale, Quadri, false);
}

bool SalvaStatoQuadro(const QString& CodiceFiscale, int IdRes, QChar Stato, bool Segna, const QList<int>& Quadri,
                      std::optional<TStatoLetto>& Scritto)
{
    Scritto.reset();
    if (CodiceFiscale.isEmpty())
        return true;
    try {
        const QString tabella = tabellaRes(kFrontespizio, false);
        if (tabella.isEmpty())
            return true;
        TStatoLetto scritto{CodiceFiscale, QString(), QString(), true, false, 0};
        const Esito esito = modificaStati(tabella, CodiceFiscale, [&](QString& stato, QString& relazioni) {
            // The marks first, as the save set them before its close stored the state.
            if (Segna)
                applicaQuadriDaRivedere(relazioni, stato, Quadri);
            if (IdRes >= 1 && IdRes <= kUltimoQuadro) {
                const QChar c = Stato.isNull() ? GetStatusCompilazione(IdRes, CodiceFiscale).at(0) : Stato;
                applicaStato(stato, relazioni, IdRes, c, true);
                scritto.Righe = c != QLatin1Char('V');
                scritto.DaRivedere = c == QLatin1Char('R');
            }
            scritto.Stato = stato;
            scritto.Relazioni = relazioni;
            return true;
        });
        if (esito == Esito::Ok)
            Scritto = std::move(scritto);
        return esito != Esito::Errore;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("SetQuadriDaRivedere"), {QStringLiteral("CodFisc: ") + CodiceFiscale});
        return false;
    }
}

bool EsisteQuadroDaRivedere(const QString& CodiceFiscale)
{
    if (CodiceFiscale.isEmpty())
        return true;
    return ReadRelazioniQuadri(CodiceFiscale).contains(QChar('R'));
}

namespace {

// Clears the first "R" of newstatus in the section's rows: every row, or the
// first one only.
bool rimuoviFlag(const QString& cf, int idRes, TProgressForm* progress, bool tutte, const char* routine)
{
    const QString tabella = tabellaRes(idRes, true);
    TUniQuery* q = nullptr;
    bool ok = false;
    try {
        if (tabella.isEmpty())
            return false;
        q = EseguiQuery(QStringLiteral("select * from ") + tabella + QStringLiteral(" where ") + condizioneKey1(cf), true,
                        QString(), true);
        if (q) {
            if (progress)
                progress->SetDescrizione(QString(), 0);
            const bool conStato = q->FindField(QStringLiteral("newstatus")) != nullptr;
            const int n = tutte ? q->RecordCount() : std::min(q->RecordCount(), 1);
            q->First();
            for (int i = 1; i <= n; ++i) {
                if (progress && tutte)
                    progress->SetDescrizione(QStringLiteral("Quadro: ") + titolo(idRes), Percentuale(n, i));
                const QString stato = conStato ? q->FieldByName(QStringLiteral("newstatus"))->AsString() : QString();
                if (conStato && daRivedere(stato)) {
                    q->Edit();
                    q->FieldByName(QStringLiteral("newstatus"))->SetValue(rimuoviPrimaR(stato));
                    q->Post();
                }
                q->Next();
            }
            if (progress && !tutte)
                progress->SetDescrizione(QStringLiteral("Quadro: ") + titolo(idRes), 100);
            ok = true;
        }
    } catch (const qrv::EAbort&) {
        ChiudiQuery(q);
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QLatin1String(routine),
                               {QStringLiteral("NomeTabella: ") + tabella, QStringLiteral("CodFisc: ") + cf,
                                QStringLiteral("IdRes: ") + QString::number(idRes)});
        ok = false;
    }
    ChiudiQuery(q);
    return ok;
}

} // namespace

bool RimuoviFlagDaRivedereQuadroAdElementi(const QString& CodiceFiscale, int IdRes, TProgressForm* ProgressForm)
{
    return rimuoviFlag(CodiceFiscale, IdRes, ProgressForm, true, "RimuoviFlagDaRivedereQuadroAdElementi");
}

bool RimuoviFlagDaRivedereQuadroSingolo(const QString& CodiceFiscale, int IdRes, TProgressForm* ProgressForm)
{
    return rimuoviFlag(CodiceFiscale, IdRes, ProgressForm, false, "RimuoviFlagDaRivedereQuadroSingolo");
}

bool RimuoviFlagDaRivedereQuadro(const QString& CodiceFiscale, int IdRes, TProgressForm* ProgressForm)
{
    if (CodiceFiscale.isEmpty())
        return true;
    if (IdRes < 1 || IdRes > kUltimoQuadro)
        return false;
    // The rows and the state change together: a crash in between leaves neither.
    if (!InizioTransazione())
        return false;
    bool ok = false;
    try {
        ok = (multiElemento(IdRes) ? RimuoviFlagDaRivedereQuadroAdElementi(CodiceFiscale, IdRes, ProgressForm)
                                   : RimuoviFlagDaRivedereQuadroSingolo(CodiceFiscale, IdRes, ProgressForm)) &&
             UpdateStatusSQ(IdRes, CodiceFiscale) && ConsolidaTransazione();
    } catch (...) {
        FineTransazione();
        throw;
    }
    FineTransazione();
    return ok;
}

void RimuoviFlagDaRivedereTutti(const QString& CodiceFiscale)
{
    if (CodiceFiscale.isEmpty())
        return;
    TProgressForm* progress = CreateProgressForm(QStringLiteral("Rimozione flag \"da rivedere\" in corso"));
    try {
        for (int i = 3; i <= kUltimoQuadro; ++i)
            if (esisteIdRes(i))
                RimuoviFlagDaRivedereQuadro(CodiceFiscale, i, progress);
    } catch (...) {
        FreeProgressForm(progress);
        throw;
    }
    FreeProgressForm(progress);
}

bool IsDichiarazioneVerificata(const QString& CodiceFiscale)
{
    const QString tabella = tabellaRes(PrgConf.SelDich.IdRes, true);
    if (tabella.isEmpty())
        return false;
    // Asked at every opening of a section: the row read by its bound code,
    // without a dataset.
    qrv::ResultSet r;
    return EseguiSelectParametri(QStringLiteral("select key20 from ") + tabella + QStringLiteral(" where key1 = ?"),
                                 {ValoreLegato(CodiceFiscale)}, r, false) &&
           !r.rows.empty() && !r.rows.front().empty() && r.rows.front().front().toString() == QLatin1String("X");
}

bool GetDichiarazioneVerificata(const QString& CodiceFiscale, bool& Verificata, QString& DataVerifica, QString& Utente)
{
    Verificata = false;
    DataVerifica.clear();
    Utente.clear();
    const QString tabella = tabellaRes(PrgConf.SelDich.IdRes, true);
    if (tabella.isEmpty())
        return false;
    QVariantList valori{QString(), QString(), QString()};  // the defaults, one per field
    if (!GetValoreCampi(tabella, QStringLiteral("key1"), CodiceFiscale,
                        {QStringLiteral("key20"), QStringLiteral("key21"), QStringLiteral("key22")}, valori, false))
        return false;
    Verificata = valori.value(0).toString() == QLatin1String("X");
    DataVerifica = valori.value(1).toString();
    Utente = valori.value(2).toString();
    return true;
}

bool SetDichiarazioneVerificata(const QString& CodiceFiscale, bool Verificata, bool AggiornaInfo)
{
    const QString tabella = tabellaRes(PrgConf.SelDich.IdRes, true);
    try {
        if (tabella.isEmpty())
            return false;
        QString set = QStringLiteral("key20 = ") + Virgolette(Verificata ? QStringLiteral("X") : QString());
        if (AggiornaInfo) {
            set += QStringLiteral(", key21 = ") +
                   Virgolette(Verificata ? qrv::formatDateTimeIt(QDateTime::currentDateTime()) : QString()) +
                   QStringLiteral(", key22 = ") + Virgolette(Verificata ? PrgConf.AppInfo.UserName : QString());
        }
        // One statement on the row: true only when the row was there.
        int righe = 0;
        const bool ok = EseguiSQLRighe(QStringLiteral("update ") + tabella + QStringLiteral(" set ") + set +
                                           QStringLiteral(" where ") + condizioneKey1(CodiceFiscale),
                                       righe, {tabella}, QString(), true);
        return ok && righe > 0;
    } catch (const qrv::EAbort&) {
        throw;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("SetDichiarazioneVerificata"), {QStringLiteral("Nome tabella: ") + tabella});
        return false;
    }
}

bool CancellaDichiarante(const QString& CodiceFiscale)
{
    if (!StartLock(CodiceFiscale, ltKey, QStringLiteral("Cancellazione dichiarante in corso (") + CodiceFiscale + ')', true))
        return false;
    bool ok = false;
    try {
        const QString tabella = esisteIdRes(PrgConf.SelDich.IdRes) ? tabellaRes(PrgConf.SelDich.IdRes, true) : QString();
        if (!tabella.isEmpty())
            ok = EseguiSQL(QStringLiteral("delete from ") + tabella + QStringLiteral(" where ") + condizioneKey1(CodiceFiscale),
                           {tabella}, QString(), true);
    } catch (...) {
        EndLock(CodiceFiscale, ltKey);
        throw;
    }
    EndLock(CodiceFiscale, ltKey);
    return ok;
}

bool EsisteKey1(const QString& Codice, int IdRes)
{
    const QString tabella = tabellaRes(IdRes, false);
    if (tabella.isEmpty())
        return false;
    // Whether a row is there, read by its bound code without a dataset.
    qrv::ResultSet r;
    return EseguiSelectParametri(QStringLiteral("select key1 from ") + tabella + QStringLiteral(" where key1 = ?"),
                                 {ValoreLegato(Codice)}, r, true) &&
           !r.rows.empty();
}

bool SetValoriAnagraficaUnica(const QString& CodiceFiscale, const QStringList& NomiCampi, const QVariantList& Valori)
{
    const QString tabella = tabellaRes(kAnagraficaUnica, true);
    if (tabella.isEmpty())
        return false;
    return SetValoreCampo(tabella, {QStringLiteral("key1")}, {CodiceFiscale}, NomiCampi, Valori, 2, true);
}
