/*
 * Replaces, duplicates or deletes a tax code across the tables of the database, and reads a short
 * line of registry data for one code. The three runs share one shape: the codes are trimmed and
 * checked, then a lambda handed to InTransazioneCodici walks the list from TabelleStrumenti, asks
 * a counting helper whether the table holds the code, and works only on those that do. The first
 * table that reports an error ends the run with false. Replacing reaches each text column wide
 * enough for a code, while duplicating and deleting look at key1 alone. Progress and log lines go
 * through the TAvanzamentoStrumenti passed along.
 */
#include "database/strumenticodici.h"

#include "database/dataapi.h"
#include "database/dberror.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/strumentitransazione.h"
#include "database/systables.h"
#include "database/unidb.h"
#include "framework/messages.h"

using qrv::DbError;
using qrv::DbErrorKind;

namespace {

// Lower case on purpose: the column map from tipi is looked up with lower-case names, and the
// lookup is case-sensitive.
const QString kKey1 = QStringLiteral("key1");
constexpr int kMinCodice = 11;  // a VAT number
constexpr int kMaxCodice = 20;

// The column types of a table as the catalogue gives them; a name that is
// not a plain one is no table of ours.
QHash<QString, TUniDB::TipoColonna> tipi(const QString& tabella)
{
    TUniDB* db = GetUniDB();
    if (!db || !TUniDB::NomeValido(tabella))
        return {};
    // An empty map, from here or from the early return, means there is nothing to work on:
    // key1Testo then answers false and ColonneCodice gives no column, so no statement is built on
    // that name.
    return db->TipiColonne(tabella);
}

// True only when the table has a key1 column and it is text. A numeric key1 cannot hold a tax
// code, and comparing it with one could make the engine refuse the query.
bool key1Testo(const QString& tabella)
{
    const auto t = tipi(tabella);
    const auto it = t.constFind(kKey1);
    return it != t.constEnd() && it->tipo == tcText;
}

// Rows of the table where the condition holds for the bound values.
int conta(const QString& tabella, const QString& condizione, const QVariantList& valori)
{
    // Table name and condition are pasted into the statement, the values are bound. The condition
    // therefore needs exactly one question mark for each entry of valori, in the same order. A
    // query that fails throws, so a caller can tell it from a count of zero.
    qrv::ResultSet r;
    if (!EseguiSelectParametri(QStringLiteral("select count(*) from ") + tabella + QStringLiteral(" where ") + condizione,
                               valori, r, false))
        throw DbError(DbErrorKind::Generic, QStringLiteral("Conteggio non riuscito nella tabella: ") + tabella);
    return r.rows.empty() ? 0 : r.rows[0][0].toInt();
}

QString contatore(int i, int n)
{
    return QStringLiteral("%1 di %2").arg(i).arg(n);
}

void intestazione(const TAvanzamentoStrumenti& a, const QStringList& righe)
{
    // Two blank lines set this run apart from the previous one in the log.
    a.log(QString());
    a.log(QString());
    for (const QString& r : righe)
        a.log(r);
}

// A code that must be given, and must be a plain value: a key1 is never
// empty, and an empty code would select rows nobody meant.
void richiedi(const QString& codice, const char* nome)
{
    if (codice.trimmed().isEmpty())
        throw DbError(DbErrorKind::Usage, QStringLiteral("Campo %1 non assegnato").arg(QLatin1String(nome)));
}

// Two codes that must both be given and differ, case aside: Uguali is the
// refusal when they are the same.
void richiediDiversi(const QString& primo, const char* nomePrimo, const QString& secondo, const char* nomeSecondo,
                     const QString& Uguali)
{
    richiedi(primo, nomePrimo);
    richiedi(secondo, nomeSecondo);
    if (primo.compare(secondo, Qt::CaseInsensitive) == 0)
        throw DbError(DbErrorKind::Usage, Uguali);
}

// The opening of a run over the tables: its heading (the first line is
// its title), then the title as the state while it runs.
void apertura(const TAvanzamentoStrumenti& a, const QStringList& righe)
{
    intestazione(a, righe);
    // Needs at least one line in righe, since first() on an empty list is not allowed. With
    // "Elimina codice fiscale" as title the state reads "Elimina codice fiscale in corso...".
    a.stato(righe.first() + QStringLiteral(" in corso..."));
    a.log(QString());
}

// The state while table i (from 0) of n is worked on.
QString statoTabella(const QString& tabella, int i, int n)
{
    return QStringLiteral("Elaborazione tabella: ") + tabella + QStringLiteral(" (") + contatore(i + 1, n) +
           QStringLiteral(") in corso...");
}

} // namespace

// The tables the runs walk. Names end up inside SQL text, where a placeholder cannot stand for a
// table, so a name that NomeValido refuses is dropped here, before a statement can be built with
// it.
QStringList TabelleStrumenti()
{
    QStringList out;
    const auto l = GetListaTabelle(QString(), false);
    if (!l)
        return out;
    for (const QString& t : *l)
        if (TUniDB::NomeValido(t))
            out << t;
    return out;
}

bool EsisteCodFiscKey1(const QString& NomeTabella, const QString& CodFisc)
{
    return ContaCodFiscKey1(NomeTabella, CodFisc) > 0;
}

// Rows whose key1 equals the code. A table without a text key1 gives 0 with no query sent, which
// lets the loops pass over tables that are not keyed by a tax code.
int ContaCodFiscKey1(const QString& NomeTabella, const QString& CodFisc)
{
    try {
        if (!key1Testo(NomeTabella))
            return 0;
        return conta(NomeTabella, QStringLiteral("key1 = ?"), {CodFisc});
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ContaCodFiscKey1"),
                               {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Codice fiscale: ") + CodFisc});
        return 0;
    }
}

// Finds the columns that may hold a code by their type and width, not by name: text with a
// declared size from 11 to 20, both included. A column of 16 is taken, one of 10 or 21 is not.
// Names come back in lower case, ready for a lookup in the map of tipi.
QStringList ColonneCodice(const QString& NomeTabella)
{
    QStringList out;
    const auto t = tipi(NomeTabella);
    if (t.isEmpty())
        return out;
    // In the table's order, so that the log reads as the table does.
    for (const QString& c : GetListaNomeCampi(NomeTabella)) {
        const auto it = t.constFind(c.toLower());
        if (it != t.constEnd() && it->tipo == tcText && it->size >= kMinCodice && it->size <= kMaxCodice &&
            TUniDB::NomeValido(c))
            out << c.toLower();
    }
    return out;
}

bool EsisteCodFiscAll(const QString& NomeTabella, const QString& CodFisc)
{
    try {
        const QStringList colonne = ColonneCodice(NomeTabella);
        if (colonne.isEmpty())
            return false;
        // One condition and one bound value per column: with columns key1 and x the text is "(key1
        // = ?) or (x = ?)" and the code is bound twice. A row holding the code in both counts
        // once, which is enough for a yes or no.
        QStringList condizioni;
        QVariantList valori;
        for (const QString& c : colonne) {
            condizioni << QLatin1Char('(') + c + QStringLiteral(" = ?)");
            valori << CodFisc;
        }
        return conta(NomeTabella, condizioni.join(QStringLiteral(" or ")), valori) > 0;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("EsisteCodFiscAll"),
                               {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Codice fiscale: ") + CodFisc});
        return false;
    }
}

// Runs one update per column, each matching on that column's own old value. Changing key1 first
// therefore does not hide the row from the updates of the other columns, and the column order does
// not matter.
bool RenameCodFisc(const QString& NomeTabella, const QString& Old, const QString& New, const TAvanzamentoStrumenti& A)
{
    try {
        const auto t = tipi(NomeTabella);
        for (const QString& c : ColonneCodice(NomeTabella)) {
            // A column too short for the new code is named before anything
            // is written to it, instead of the engine's refusal.
            if (t.value(c).size < New.size() && conta(NomeTabella, c + QStringLiteral(" = ?"), {Old}) > 0)
                throw DbError(DbErrorKind::CheckViolation,
                              QStringLiteral("Valore troppo lungo per il campo %1 (massimo %2 caratteri): %3")
                                  .arg(c)
                                  .arg(t.value(c).size)
                                  .arg(New));
            int righe = 0;
            if (!EseguiSQLRighe(QStringLiteral("update ") + NomeTabella + QStringLiteral(" set ") + c + QStringLiteral(" = ") +
                                    Virgolette(New) + QStringLiteral(" where ") + c + QStringLiteral(" = ") + Virgolette(Old),
                                righe, {NomeTabella}, QStringLiteral("Sostituzione codice fiscale"), true))
                return false;
            // Columns with no matching row stay out of the log, so it lists just the fields that
            // changed, with their number of rows.
            if (righe > 0)
                A.log(QStringLiteral("Tabella: ") + NomeTabella + QStringLiteral("; Campo: ") + c + QStringLiteral("; (") +
                      QString::number(righe) + QLatin1Char(')'));
        }
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("RenameCodFisc"),
                               {QStringLiteral("Old cod fisc: ") + Old, QStringLiteral("New Cod Fisc: ") + New});
        return false;
    }
}

// Copies the rows inside the database with a single insert from select, so no value passes through
// the program. A table without rows for the source is a success with nothing logged.
bool CloneCodFisc(const QString& NomeTabella, const QString& SourceCodFisc, const QString& DestCodFisc,
                  const TAvanzamentoStrumenti& A)
{
    try {
        const auto t = tipi(NomeTabella);
        const int n = conta(NomeTabella, QStringLiteral("key1 = ?"), {SourceCodFisc});
        if (n == 0)
            return true;
        // A declared size of 0 is taken as no known limit and skips the check. With a limit of 11,
        // a destination of 16 characters is refused before the insert.
        if (t.value(kKey1).size > 0 && t.value(kKey1).size < DestCodFisc.size())
            throw DbError(DbErrorKind::CheckViolation,
                          QStringLiteral("Valore troppo lungo per il campo key1 (massimo %1 caratteri): %2")
                              .arg(t.value(kKey1).size)
                              .arg(DestCodFisc));
        // Every column copied as it is (key2, the state and the audit
        // columns too), key1 set to the destination.
        QStringList colonne, valori;
        // The two lists must stay in step, as position pairs each target column with its value.
        // For columns key1, key2 and x the result is: insert into T (key1, key2, x) select 'NEW',
        // key2, x from T where key1 = 'OLD'. Only key1 gets a literal; the others name themselves
        // and so keep their content.
        for (const QString& c : GetListaNomeCampi(NomeTabella)) {
            if (!TUniDB::NomeValido(c) || !t.contains(c.toLower()))
                continue;
            colonne << c.toLower();
            valori << (c.compare(kKey1, Qt::CaseInsensitive) == 0 ? Virgolette(DestCodFisc) : c.toLower());
        }
        int righe = 0;
        if (!EseguiSQLRighe(QStringLiteral("insert into ") + NomeTabella + QStringLiteral(" (") +
                                colonne.join(QStringLiteral(", ")) + QStringLiteral(") select ") +
                                valori.join(QStringLiteral(", ")) + QStringLiteral(" from ") + NomeTabella +
                                QStringLiteral(" where key1 = ") + Virgolette(SourceCodFisc),
                            righe, {NomeTabella}, QStringLiteral("Duplica codice fiscale"), true))
            return false;
        A.log(QStringLiteral("Tabella: ") + NomeTabella + QStringLiteral("; Record: ") + QString::number(righe));
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CloneCodFisc"), {QStringLiteral("Nome tabella: ") + NomeTabella});
        return false;
    }
}

bool LoopEsisteCodFisc(const QString& CodFisc, const TAvanzamentoStrumenti& A, const QString& RigaTrovata)
{
    bool trovato = false;
    try {
        const QStringList tabelle = TabelleStrumenti();
        A.stato(QStringLiteral("Attendere: verifica esistenza codice fiscale"));
        for (int i = 0; i < tabelle.size(); ++i) {
            const QString& t = tabelle[i];
            A.stato(QStringLiteral("Attendere: verifica esistenza codice fiscale: ") + t, contatore(i + 1, tabelle.size()));
            const int n = ContaCodFiscKey1(t, CodFisc);
            if (n > 0) {
                // Every table is looked at: support sees all of them at once.
                A.log(RigaTrovata.arg(t).arg(n));
                trovato = true;
            }
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("LoopEsisteCodFisc"));
    }
    // Clears the state text on the way out, also after an exception. A caller that wants its own
    // state shown has to set it after this call.
    A.stato(QString());
    return trovato;
}

namespace {

// A code a run would write is already in some table: said in the log.
bool giaPresente(const QString& codice, const TAvanzamentoStrumenti& A)
{
    if (!LoopEsisteCodFisc(codice, A))
        return false;
    A.log(QStringLiteral("Codice fiscale: ") + codice + QStringLiteral(" già presente in una o più tabella"));
    return true;
}

} // namespace

bool LoopRenameCodFisc(const QString& Old, const QString& New, const TAvanzamentoStrumenti& A)
{
    const QString vecchio = Old.trimmed(), nuovo = New.trimmed();
    try {
        richiediDiversi(vecchio, "vecchio codice fiscale", nuovo, "nuovo codice fiscale",
                        QStringLiteral("Campo nuovo codice fiscale e vecchio codice fiscale non possono coincidere"));
        // Both codes are handed over, the old and the new, so that neither can change hands during
        // the run. The lambda captures by reference and its result is the outcome of the run.
        return qrv::InTransazioneCodici({vecchio, nuovo}, QStringLiteral("Sostituzione codice fiscale (") + vecchio + QLatin1Char(')'),
                                        A, [&] {
            // Checked again under the locks: nobody can create it meanwhile.
            if (giaPresente(nuovo, A))
                return false;
            // Comes after the check for the new code: that check clears the state text when it
            // ends, and a refused run should not leave a heading in the log.
            apertura(A, {QStringLiteral("Sostituzione codice fiscale"), QString(),
                         QStringLiteral("Vecchio codice fiscale: ") + vecchio, QStringLiteral("Nuovo codice fiscale: ") + nuovo});
            const QStringList tabelle = TabelleStrumenti();
            for (int i = 0; i < tabelle.size(); ++i) {
                const QString& t = tabelle[i];
                A.stato(QStringLiteral("Elaborazione tabella: ") + t, contatore(i + 1, tabelle.size()));
                // The search covers the same columns RenameCodFisc updates, so a table that holds
                // the code outside key1 is reached too.
                if (EsisteCodFiscAll(t, vecchio) && !RenameCodFisc(t, vecchio, nuovo, A)) {
                    A.log(QStringLiteral("Tabella: ") + t + QStringLiteral(" errore"));
                    return false;
                }
            }
            return true;
        });
    } catch (...) {
        GestisciEccezione(QStringLiteral("LoopRenameCodFisc"));
        return false;
    }
}

bool LoopCloneCodFisc(const QString& SourceCodFisc, const QString& DestCodFisc, const TAvanzamentoStrumenti& A)
{
    const QString origine = SourceCodFisc.trimmed(), destinazione = DestCodFisc.trimmed();
    try {
        richiediDiversi(origine, "origine codice fiscale", destinazione, "destinazione codice fiscale",
                        QStringLiteral("Campo origine codice fiscale e destinazione codice fiscale non "
                                       "possono coincidere"));
        return qrv::InTransazioneCodici({origine, destinazione}, QStringLiteral("Duplica codice fiscale (") + origine + QLatin1Char(')'),
                                        A, [&] {
            // Without this check the copied rows would be added to those the destination already
            // has, mixing two taxpayers under one key1.
            if (giaPresente(destinazione, A))
                return false;
            apertura(A, {QStringLiteral("Duplica codice fiscale"), QString(),
                         QStringLiteral("Codice fiscale origine: ") + origine,
                         QStringLiteral("Codice fiscale destinazione: ") + destinazione});
            const QStringList tabelle = TabelleStrumenti();
            for (int i = 0; i < tabelle.size(); ++i) {
                const QString& t = tabelle[i];
                A.stato(statoTabella(t, i, tabelle.size()));
                if (EsisteCodFiscKey1(t, origine) && !CloneCodFisc(t, origine, destinazione, A)) {
                    A.log(QStringLiteral("Tabella: ") + t + QStringLiteral(" errore"));
                    return false;
                }
            }
            return true;
        });
    } catch (...) {
        GestisciEccezione(QStringLiteral("LoopCloneCodFisc"));
        return false;
    }
}

bool LoopDeleteCodFisc(const QString& CodFisc, const TAvanzamentoStrumenti& A)
{
    const QString codice = CodFisc.trimmed();
    try {
        richiedi(codice, "codice fiscale");
        return qrv::InTransazioneCodici({codice}, QStringLiteral("Elimina codice fiscale (") + codice + QLatin1Char(')'), A, [&] {
            apertura(A, {QStringLiteral("Elimina codice fiscale"), QString(),
                         QStringLiteral("Codice fiscale da eliminare: ") + codice});
            const QStringList tabelle = TabelleStrumenti();
            for (int i = 0; i < tabelle.size(); ++i) {
                const QString& t = tabelle[i];
                A.stato(statoTabella(t, i, tabelle.size()));
                // Counted before the delete, since EseguiSQL hands back no number of rows; this is
                // the figure written in the log line below.
                const int c = ContaCodFiscKey1(t, codice);
                if (c <= 0)
                    continue;
                if (!EseguiSQL(QStringLiteral("delete from ") + t + QStringLiteral(" where key1 = ") + Virgolette(codice), {t},
                               QStringLiteral("Elimina records dalla tabella: ") + t, true)) {
                    A.log(QStringLiteral("Tabella: ") + t + QStringLiteral(" errore"));
                    return false;
                }
                A.log(QStringLiteral("Tabella: ") + t + QStringLiteral(" elaborata (") + QString::number(c) + QLatin1Char(')'));
            }
            return true;
        });
    } catch (...) {
        GestisciEccezione(QStringLiteral("LoopDeleteCodFisc"));
        return false;
    }
}

// Joins three fields of the row whose key1 is the code into one line. The result is empty when the
// code is blank, the table is missing or the fields cannot be read.
QString InfoAnagraficaCodFisc(const QString& CodFisc)
{
    const QString tabella = GetNomeTabellaRes(0, 0);
    if (tabella.isEmpty() || CodFisc.trimmed().isEmpty() || !EsisteTabella(tabella))
        return QString();
    QVariantList v;
    if (!GetValoreCampi(tabella, kKey1, CodFisc.trimmed(),
                        {QStringLiteral("part_iva"), QStringLiteral("cogn_rag_s"), QStringLiteral("nome")}, v, false))
        return QString();
    QStringList parti;
    for (const QVariant& x : v)
        parti << x.toString().trimmed();
    // The outer trim removes the blank left by an empty first or last field: "", "ALFA", "BETA"
    // gives "ALFA BETA".
    return parti.join(QLatin1Char(' ')).trimmed();
}
