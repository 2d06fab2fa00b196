// The database object's register of open datasets, its queries, tables and
// statements, and the copies and imports between tables.
#include "database/unidb.h"

#include <QRegularExpression>
#include <QSet>

#include "database/dataapi.h"
#include "database/dbui.h"
#include "database/dbvalue.h"
#include "database/locks.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/dialogs.h"

using namespace qrv;

namespace {

// The information of a table lock: when the caller gives none, the
// taxpayer in hand.
QString infoLockTabella(const QString& InfoLock)
{
    if (!InfoLock.isEmpty())
        return InfoLock;
    const QString cf = qrv::codiceFiscaleCorrente();
    // With no code in hand the text stays empty, so a lock never carries the label with nothing
    // after it.
    return cf.isEmpty() ? QString() : QStringLiteral("Codice fiscale: ") + cf;
}

} // namespace

// ================================================================ register

void TUniDB::AggiungiElemento(TDataSet* DataSet, bool LockAbilitato)
{
    // A null pointer, or a dataset of none of the three kinds, is left out without a message.
    // Nothing checks for a dataset already listed: a second call would add a second entry, and a
    // removal takes away just the first one found.
    if (!DataSet)
        return;
    TElemento e;
    e.DataSet = DataSet;
    // The table is tested before the query because a TUniTable is also a TUniQuery: in the other
    // order every table would be listed as a query, and its kind would be lost for the casts made
    // later by kind.
    if (dynamic_cast<TUniTable*>(DataSet))
        e.Tipo = tiTabella;
    else if (dynamic_cast<TUniQuery*>(DataSet))
        e.Tipo = tiQuery;
    else if (dynamic_cast<TVirtualTable*>(DataSet)) {
        e.Tipo = tiTabellaVirtuale;
        // A virtual table is listed without a lock whatever the caller asked, so closing it has no
        // lock to release.
        LockAbilitato = false;
    } else
        return;
    e.LockAbilitato = LockAbilitato;
    FListaElementi.push_back(e);
}

// Entries are matched by the address of the dataset, the first match winning; -1 means that it is
// not listed.
int TUniDB::IndexOfElemento(TDataSet* DataSet) const
{
    for (size_t i = 0; i < FListaElementi.size(); ++i)
        if (FListaElementi[i].DataSet == DataSet)
            return int(i);
    return -1;
}

// The pointer given back points into the list itself, so it must not be kept across an addition or
// a removal: BloccaQuery asks for it again after waiting for its lock. A dataset that is not
// listed gives null.
TElemento* TUniDB::GetElemento(TDataSet* DataSet)
{
    const int i = IndexOfElemento(DataSet);
    return i < 0 ? nullptr : &FListaElementi[size_t(i)];
}

// A dataset that is not listed is no error. The failure paths of EseguiQuery and ApriTabella rely
// on this, since they call it without knowing whether the dataset had been added yet.
void TUniDB::RimuoviElemento(TDataSet* DataSet)
{
    const int i = IndexOfElemento(DataSet);
    if (i >= 0)
        FListaElementi.erase(FListaElementi.begin() + i);
}

// Closes whatever is still listed, after showing the user what was left open. An empty list shows
// nothing. The message is put together first, while the datasets are still alive to be asked for
// their statement or table name.
void TUniDB::SvuotaListaItem()
{
    try {
        if (FListaElementi.empty())
            return;
        QStringList lines{QStringLiteral("Lista Items non vuota! Num. Items = %1").arg(FListaElementi.size())};
        for (const auto& e : FListaElementi) {
            // The static casts here and below hold because AggiungiElemento set Tipo from a
            // dynamic cast of the same pointer.
            switch (e.Tipo) {
            case tiQuery: lines << QStringLiteral("Query: ") + static_cast<TUniQuery*>(e.DataSet)->SQL; break;
            case tiTabella: lines << QStringLiteral("Tabella: ") + static_cast<TUniTable*>(e.DataSet)->TableName; break;
            case tiTabellaVirtuale: lines << QStringLiteral("Tabella virtuale: "); break;
            }
        }
        ViewMessaggio(lines, QString(), mtInformation);
        // Each turn starts again from the front, since closing a dataset takes its entry out of
        // the list. The entry is copied, not referenced: the removal would leave a reference
        // pointing at another entry or at none.
        while (!FListaElementi.empty()) {
            TElemento e = FListaElementi.front();
            switch (e.Tipo) {
            case tiQuery: {
                auto* q = static_cast<TUniQuery*>(e.DataSet);
                // This sets only the local pointer to null. e.DataSet keeps the old address, which
                // the removal after the switch compares but does not follow.
                ChiudiDataSet(q);
                break;
            }
            case tiTabella: {
                auto* t = static_cast<TUniTable*>(e.DataSet);
                ChiudiDataSet(t);
                break;
            }
            case tiTabellaVirtuale: {
                auto* v = static_cast<TVirtualTable*>(e.DataSet);
                ChiudiDataSet(v);
                break;
            }
            }
            // Without this an entry that stayed in the list would be met again at the front, and
            // the loop would not end.
            RimuoviElemento(e.DataSet);  // in case closing could not
        }
    } catch (...) {
        GestisciEccezione(QStringLiteral("SvuotaListaItem"));
    }
}

// ================================================================ datasets and statements

TUniQuery* TUniDB::EseguiQuery(const QString& SQL, bool AbilitaLock, const QString& InfoLock, bool ViewError)
{
    return EseguiQuery(SQL, {}, AbilitaLock, InfoLock, ViewError);
}

// Opens a query and lists it, under a lock on its table when asked. The caller gets an open
// dataset, to be given back through ChiudiDataSet, which also releases the lock. Null means that
// nothing was left behind: no dataset, no entry, no lock.
TUniQuery* TUniDB::EseguiQuery(const QString& SQL, const std::vector<QVariant>& Parametri, bool AbilitaLock,
                               const QString& InfoLock, bool ViewError, const std::function<QString()>& segnalato)
{
    if (!requireConnected())
        return nullptr;
    // A '#' anywhere in the text, as in the name of a temporary table, turns the lock off for the
    // whole statement, even when other tables are read with it.
    if (SQL.contains('#'))
        AbilitaLock = false;
    QString table;
    if (AbilitaLock) {
        table = GetNomeTabellaFromQuery(SQL);
        // A statement from which no table name can be read runs without a lock. When the lock is
        // refused nothing has been created yet, so there is nothing to undo.
        if (!table.isEmpty() && !StartLockTab(table, InfoLock, false))
            return nullptr;
    }
    auto* q = new TUniQuery(this);
    try {
        q->SQL = SQL;
        q->Parametri = Parametri;
        q->Open();
        // The flag records whether a lock was really taken, not whether it was asked for:
        // ChiudiDataSet releases one only where the flag is set.
        AggiungiElemento(q, AbilitaLock && !table.isEmpty());
        return q;
    } catch (...) {
        RimuoviElemento(q);
        delete q;
        if (ViewError) {
            QString testo = SQL;
            // The text for the report is built by the caller's function only now, on a failure, so
            // a query that succeeds does not pay for it. If that function throws too, the plain
            // statement is shown and the first error is still the one reported.
            if (segnalato) {
                try {
                    testo = segnalato();
                } catch (...) {
                }
            }
            GestisciEccezioneRighe(QStringLiteral("EseguiQuery"), {QStringLiteral("SQL: ") + testo});
        }
        // The same condition under which the lock was taken; at this point no entry is left that
        // could release it.
        if (AbilitaLock && !table.isEmpty())
            EndLockTab(table);
        return nullptr;
    }
}

// Takes the table lock for a query that was opened without one. The query must be listed, as the
// flag that makes ChiudiDataSet release the lock lives in its entry.
bool TUniDB::BloccaQuery(TUniQuery* Q, const QString& InfoLock)
{
    TElemento* e = Q ? GetElemento(Q) : nullptr;
    if (!e || !requireConnected())
        return false;
    // Already locked, or naming a '#' table: true without taking a second lock, which the single
    // flag could not account for. A statement without a readable table name, below, is answered in
    // the same way.
    if (e->LockAbilitato || Q->SQL.contains('#'))
        return true;
    const QString table = GetNomeTabellaFromQuery(Q->SQL);
    if (table.isEmpty())
        return true;
    if (!StartLockTab(table, InfoLock, false))
        return false;
    // Looked up again: the wait for the lock may have run other work.
    TElemento* dopo = GetElemento(Q);
    // The query was closed during the wait, so no entry is left to carry the lock to its release;
    // it is given back here.
    if (!dopo) {
        EndLockTab(table);
        return false;
    }
    dopo->LockAbilitato = true;
    return true;
}

// Opens a whole table as a dataset, in the same manner as EseguiQuery: check, lock, create, list,
// and on a failure undo it all and give null. A failure here is reported in every case, as there
// is no ViewError to silence it.
TUniTable* TUniDB::ApriTabella(const QString& NomeTabella, const QString& InfoLock, bool Apri, bool AbortLockOp,
                               bool AbilitaLock, bool CheckExists)
{
    if (!requireConnected())
        return nullptr;
    if (NomeTabella.trimmed().isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Nome tabella non specificata"), QString(), mtError);
        return nullptr;
    }
    if (CheckExists && !EsisteTabella(NomeTabella, true))
        return nullptr;
    if (NomeTabella.contains('#'))
        AbilitaLock = false;
    // The lock is taken before the dataset exists, so a refusal returns with nothing to delete. An
    // empty InfoLock is replaced by the taxpayer in hand.
    if (AbilitaLock && !StartLockTab(NomeTabella, infoLockTabella(InfoLock), AbortLockOp))
        return nullptr;
    auto* t = new TUniTable(this);
    try {
        // The name is joined to the statement below without quotes, so it has to pass this check
        // first. It throws inside the try, so that the catch deletes the dataset and releases the
        // lock already taken.
        if (!NomeValido(NomeTabella))
            throw DbError(DbErrorKind::Usage, QStringLiteral("Nome tabella non valido: %1").arg(NomeTabella));
        t->TableName = NomeTabella;
        t->SQL = QStringLiteral("select * from ") + NomeTabella;
        // With Apri false the dataset is listed, and its lock held, though it is not open yet. It
        // must still go through ChiudiDataSet.
        if (Apri)
            t->Open();
        AggiungiElemento(t, AbilitaLock);
        return t;
    } catch (...) {
        RimuoviElemento(t);
        delete t;
        GestisciEccezioneRighe(QStringLiteral("ApriTabella"), {QStringLiteral("NomeTabella: ") + NomeTabella});
        if (AbilitaLock)
            EndLockTab(NomeTabella);
        return nullptr;
    }
}

// Closes and deletes a query or a table, sets the caller's pointer to null and releases its lock.
// Null is accepted, so a caller can close without checking whether the opening had succeeded.
void TUniDB::ChiudiDataSet(TUniQuery*& Q)
{
    if (!Q)
        return;
    auto* table = dynamic_cast<TUniTable*>(Q);
    QString lockTable;
    // The name of the locked table is worked out first: the entry with the flag goes away at the
    // removal, and the dataset with its SQL at the delete. A query's name is read from its text as
    // EseguiQuery read it, so the text must still lead to the same table.
    if (TElemento* e = GetElemento(Q); e && e->LockAbilitato)
        lockTable = table ? table->TableName : GetNomeTabellaFromQuery(Q->SQL);
    try {
        // Out of the list before closing, so that a Close that throws does not leave an entry for
        // a dataset about to be deleted.
        RimuoviElemento(Q);
        Q->Close();
    } catch (...) {
        if (table)
            GestisciEccezioneRighe(QStringLiteral("ChiudiDataSet"), {QStringLiteral("Nome tabella: ") + table->TableName});
        else
            GestisciEccezione(QStringLiteral("ChiudiDataSet"));
    }
    // Outside the try: the dataset is deleted, and its lock released, also when Close failed and
    // was reported.
    delete Q;
    Q = nullptr;
    // The lock goes last, when the dataset no longer reads the table it covers.
    if (!lockTable.isEmpty())
        EndLockTab(lockTable);
}

void TUniDB::ChiudiDataSet(TUniTable*& T)
{
    // A TUniTable* cannot be bound to a reference to TUniQuery*, hence the local pointer. The call
    // sets only that one to null, so T is cleared by hand.
    TUniQuery* q = T;
    ChiudiDataSet(q);
    T = nullptr;
}

void TUniDB::ChiudiDataSet(TVirtualTable*& V)
{
    if (!V)
        return;
    // No lock is looked up, since AggiungiElemento lists virtual tables without one. As with a
    // query, a failed closing is reported and the object is deleted all the same.
    try {
        RimuoviElemento(V);
        V->CloseForGood();
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ChiudiDataSet"), {QStringLiteral("Nome tabella: Tabella Virtuale")});
    }
    delete V;
    V = nullptr;
}

// The common report for a failed statement. It is called from within a catch, while the exception
// is still being handled; CreaVincoliTabella throws one on purpose to keep to this.
void TUniDB::segnalaEseguiSQL(const QString& testo, const QStringList& NomeTabelleLock, const QString& InfoLock,
                              const QString& NomeFunzione)
{
    GestisciEccezioneRighe(QStringLiteral("EseguiSQL"),
                           {QStringLiteral("SQL: ") + testo, QStringLiteral("Nome tabelle di lock: ") + righe(NomeTabelleLock),
                            QStringLiteral("Info lock: ") + InfoLock, QStringLiteral("Nome funzione: ") + NomeFunzione});
}

// For a statement already in the engine's own language: it skips the translation made by
// EseguiSQL. `testo` is the form shown in a report, and `segnalato`, when given, takes its place.
bool TUniDB::EseguiSQLNativoParametri(const QString& nativo, const std::vector<QVariant>& valori,
                                      const QStringList& NomeTabelleLock, int& RowsAffected, const QString& InfoLock,
                                      bool ViewError, const QString& testo,
                                      const std::function<QString()>& segnalato)
{
    return eseguiNativo({nativo}, NomeTabelleLock, RowsAffected, InfoLock, QString(), ViewError, testo, valori, segnalato);
}

// Runs the statements one after the other under the given locks and adds up the rows they touched.
// It opens no transaction of its own: a caller that needs all or nothing must open one around it,
// as rebuildSqliteTable does. The same values are passed to each statement of the list.
bool TUniDB::eseguiNativo(const QStringList& statements, const QStringList& NomeTabelleLock, int& RowsAffected,
                          const QString& InfoLock, const QString& NomeFunzione, bool ViewError, const QString& testo,
                          const std::vector<QVariant>& valori, const std::function<QString()>& segnalato)
{
    RowsAffected = 0;
    if (!requireConnected())
        return false;
    // Only the locks this call took are released: another holder's stay.
    QStringList taken;
    // Names with a '#' are not locked. If the third of three locks is refused, the first two, held
    // in `taken`, are released and no statement runs.
    for (const QString& t : NomeTabelleLock) {
        if (t.contains('#'))
            continue;
        if (!StartLockTab(t, InfoLock, false)) {
            EndLockTabelle(taken);
            return false;
        }
        taken << t;
    }
    bool ok = false;
    try {
        qint64 rows = 0;
        for (const QString& s : statements) {
            // Emptied before the statement runs, so that it does not outlive a change of
            // structure, even one that fails halfway through the list.
            if (DbConnection::changesSchema(s))
                strutture_.clear();
            rows += run(s, valori).rowsAffected;
        }
        // Set only when every statement has succeeded: after a failure the caller reads 0, even if
        // earlier statements of the list touched some rows.
        RowsAffected = int(rows);
        ok = true;
    } catch (...) {
        if (ViewError) {
            QString t;
            if (segnalato) {
                try {
                    t = segnalato();
                } catch (...) {
                    t = testo;
                }
            } else {
                // Without a function of the caller the report shows the text, followed by the
                // values if there are any.
                t = valori.empty() ? testo
                                   : testo + QStringLiteral("\nParametri: ") +
                                         righeValori(QVariantList(valori.begin(), valori.end()));
            }
            segnalaEseguiSQL(t, NomeTabelleLock, InfoLock, NomeFunzione);
        }
    }
    // Reached after success and after a reported failure alike; `taken` holds what was really
    // locked, which can be less than the list asked for.
    EndLockTabelle(taken);
    return ok;
}

bool TUniDB::EseguiSQL(const QString& SQL, const QStringList& NomeTabelleLock, int& RowsAffected, const QString& InfoLock,
                       const QString& NomeFunzione, bool ViewError)
{
    RowsAffected = 0;
    if (!requireConnected())
        return false;
    QString native;
    // Translated before any lock is taken, so a text that cannot be translated returns with
    // nothing to release. The report shows the SQL as the caller wrote it, not the translated one.
    try {
        native = translate(SQL);
    } catch (...) {
        if (ViewError)
            segnalaEseguiSQL(SQL, NomeTabelleLock, InfoLock, NomeFunzione);
        return false;
    }
    return eseguiNativo({native}, NomeTabelleLock, RowsAffected, InfoLock, NomeFunzione, ViewError, SQL);
}

bool TUniDB::EseguiSQL(const QString& SQL, int& RowsAffected, const QString& NomeFunzione, bool ViewError)
{
    // The short forms end in the full one above; this one and the last take no lock, so the caller
    // must hold any lock the statement needs.
    return EseguiSQL(SQL, QStringList(), RowsAffected, QString(), NomeFunzione, ViewError);
}

bool TUniDB::EseguiSQL(const QString& SQL, const QStringList& NomeTabelleLock, const QString& InfoLock,
                       const QString& NomeFunzione, bool ViewError)
{
    int rows = 0;
    return EseguiSQL(SQL, NomeTabelleLock, rows, InfoLock, NomeFunzione, ViewError);
}

bool TUniDB::EseguiSQL(const QString& SQL, const QString& NomeFunzione, bool ViewError)
{
    int rows = 0;
    return EseguiSQL(SQL, QStringList(), rows, QString(), NomeFunzione, ViewError);
}

bool TUniDB::EseguiScript(const QString& Script, int& RowsAffected, bool Preconnetti, const QString& NomeFunzione)
{
    Q_UNUSED(Preconnetti);
    Q_UNUSED(NomeFunzione);
    RowsAffected = 0;
    if (!requireConnected())
        return false;
    try {
        // The whole script is translated and run as one text, without table locks. A failure is
        // always reported, as there is no ViewError here.
        RowsAffected = int(run(translate(Script), {}).rowsAffected);
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("EseguiScriptSQL"), {QStringLiteral("Script: ") + Script});
        return false;
    }
}

bool TUniDB::EseguiScript(const QString& Script, bool Preconnetti, const QString& NomeFunzione)
{
    int rows = 0;
    return EseguiScript(Script, rows, Preconnetti, NomeFunzione);
}

// Copies the rows of a dataset into a table, pairing columns by name without regard to case. A
// source column unknown to the destination is left out, and a destination column missing from the
// source is not named in the insert. The rows are read straight from the dataset's store, so its
// current record does not move.
bool TUniDB::LoadFromDataSet(const QString& NomeTabellaDest, TDataSet* DataSet, bool ViewError)
{
    if (!requireConnected() || !DataSet)
        return false;
    // Inside a transaction a missing table is told as such, before its
    // columns are asked for.
    if (TransazioneAperta() && !EsisteTabella(NomeTabellaDest, true))
        return false;
    try {
        bool ok = false;
        // `ok` tells a table that could not be read from a list of names; the throw below goes to
        // this method's own catch, and is reported only with ViewError.
        const QStringList destCols = GetListaNomeCampi(NomeTabellaDest, &ok);
        if (!ok)
            throw DbError(DbErrorKind::UndefinedObject, QStringLiteral("Tabella non trovata: %1").arg(NomeTabellaDest));
        // The destination's names looked up by their case-folded form: a
        // search of the list for each of a table's hundreds of fields was
        // most of a block's load.
        QSet<QString> destinazione;
        destinazione.reserve(destCols.size());
        for (const QString& c : destCols)
            destinazione.insert(c.toCaseFolded());
        std::vector<int> colonne;
        QStringList nomi;
        for (int f = 0; f < DataSet->FieldCount(); ++f) {
            const QString n = DataSet->Field(f)->FieldName();
            if (!destinazione.contains(n.toCaseFolded()))
                continue;
            // The position of a field and that of its value in a row can differ, so the row's
            // index is kept rather than f.
            colonne.push_back(DataSet->columnIndexOfField(f));
            nomi << n;
        }
        // No name in common counts as success, with no row written.
        if (colonne.empty())
            return true;
        // Rows that are the destination's columns in their order go as they
        // are: a copy of thousands of rows is no small part of a load.
        bool tutte = colonne.size() == DataSet->Columns().size();
        // True only for 0, 1, 2... up to the last source column. With three columns, {0, 1, 2}
        // passes the rows on as they are, while {0, 2} has fewer entries than columns and goes
        // through the copy below.
        for (size_t c = 0; tutte && c < colonne.size(); ++c)
            tutte = colonne[c] == int(c);
        if (tutte)
            return inserisciRighe(NomeTabellaDest, nomi, DataSet->Rows());
        std::vector<Row> righe;
        righe.reserve(size_t(DataSet->RecordCount()));
        for (int r = 0; r < DataSet->RecordCount(); ++r) {
            const Row& row = DataSet->Rows()[size_t(r)];
            Row valori;
            valori.reserve(colonne.size());
            // The values follow the order of `nomi`, which was filled in the same loop as
            // `colonne`; the insert pairs the two by position.
            for (int c : colonne)
                valori.push_back(row[size_t(c)]);
            righe.push_back(std::move(valori));
        }
        return inserisciRighe(NomeTabellaDest, nomi, righe);
    } catch (...) {
        if (!ViewError)
            return false;
        GestisciEccezioneRighe(QStringLiteral("LoadFromDataSet"),
                               {QStringLiteral("Nome tabella src: ") + GetNomeTabellaFromDataSet(DataSet),
                                QStringLiteral("Nome tabella dest: ") + NomeTabellaDest,
                                QStringLiteral("SQL: ") + GetSQLFromDataSet(DataSet)});
        return false;
    }
}

bool TUniDB::InserisciRighe(const QString& NomeTabella, const QStringList& Colonne, const std::vector<Row>& Righe)
{
    if (!requireConnected())
        return false;
    try {
        // The inner method throws on a database failure; this outer one turns that into a report
        // and false.
        return inserisciRighe(NomeTabella, Colonne, Righe);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("InserisciRighe"), {QStringLiteral("Nome tabella: ") + NomeTabella,
                                                                  QStringLiteral("Colonne: ") + Colonne.join(QStringLiteral(", "))});
        return false;
    }
}

// Does the work for LoadFromDataSet and InserisciRighe. A refusal, such as a missing table or a
// lock not granted, gives false, while a database error is thrown on for the caller to report.
// Each row must hold its values in the order of Colonne.
bool TUniDB::inserisciRighe(const QString& NomeTabellaDest, const QStringList& Colonne, const std::vector<Row>& Righe)
{
    if (Colonne.isEmpty())
        return true;
    // Inside a transaction the rows go to the table as to a table opened
    // with its lock: a missing table is told, the lock is held while loading.
    QString locked;
    if (TransazioneAperta()) {
        if (!EsisteTabella(NomeTabellaDest, true))
            return false;
        if (!IsTabellaTemporanea(NomeTabellaDest)) {
            if (!StartLockTab(NomeTabellaDest, infoLockTabella(QString()), false))
                return false;
            // Set only once the lock is granted, so the guard below has nothing to release for a
            // temporary table or outside a transaction.
            locked = NomeTabellaDest;
        }
    }
    // Releases the lock on every way out, by return or by throw. It holds a reference to `locked`,
    // which is declared before it and therefore outlives it.
    struct Sblocca {
        const QString& t;
        // A release that fails (a full disk) is reported by the lock manager,
        // whose choice to close the program stays recorded; it never leaves a
        // destructor, which would end the process on the spot.
        ~Sblocca()
        {
            if (t.isEmpty())
                return;
            try {
                EndLockTab(t);
            } catch (...) {
            }
        }
    } sblocca{locked};
    QStringList names;
    for (const QString& c : Colonne)
        names << conn_->quote(c);
    // One transaction for the whole load when none is open: all or nothing,
    // and fast; no rows, nothing to hold together.
    bool began = false;
    if (depth_ == 0 && !Righe.empty()) {
        // Outside the try that rolls back: if the transaction cannot be started, `began` is still
        // false and there is nothing to undo. It is started on the connection itself, so depth_
        // stays 0.
        ReExecuteDataSetOnError([&] { conn_->begin(); });
        began = true;
    }
    try {
        // The rows in one operation of the engine (a bulk copy on a server):
        // a failure leaves the table as the failure of one row's insert did.
        const QString tabella = conn_->quote(stripOwner(NomeTabellaDest));
        // Declared outside the lambda, so that what insertRows writes in it is still there if the
        // lambda is run again.
        size_t fatte = 0;
        try {
            ReExecuteDataSetOnError([&] { conn_->insertRows(tabella, names, Righe, fatte); });
        } catch (const DbError& e) {
            // A transaction does not survive its connection.
            if (e.kind() == DbErrorKind::ConnectionLost && depth_ > 0)
                doomed_ = true;
            throw;
        }
        if (began)
            conn_->commit();
    } catch (...) {
        if (began) {
            // A rollback that fails is swallowed, so that the `throw` below passes on the error of
            // the load, which is the one worth reporting.
            try {
                conn_->rollback();
            } catch (...) {
            }
        }
        throw;
    }
    return true;
}

// Copies record by record through Append and Post, unlike LoadFromDataSet, which hands all the
// rows over at once. An empty source is a success. Src is moved: it starts from its first record
// and advances with the copy.
bool TUniDB::CopiaDataSet(TDataSet* Src, TDataSet* Dest, const TProgressCallBack& cb)
{
    if (!requireConnected() || !Src || !Dest)
        return false;
    bool result = false;
    try {
        const QString srcName = GetNomeTabellaFromDataSet(Src);
        const QString dstName = GetNomeTabellaFromDataSet(Dest);
        Src->First();
        const int total = Src->RecordCount();
        result = true;
        for (int i = 1; i <= total; ++i) {
            // Progress is told every 50 records: 120 records give calls at 50 and 100. The two
            // names are used only here.
            if (i % 50 == 0 && cb)
                cb(QStringLiteral("Copia dati in corso...: da ") + srcName + QStringLiteral(" a ") + dstName, i, total);
            Dest->Append();
            for (int f = 0; f < Src->FieldCount(); ++f) {
                TField* sf = Src->Field(f);
                TField* df = Dest->FindField(sf->FieldName());
                // A source field that the destination lacks is skipped, without failing the copy.
                if (!df)
                    continue;
                try {
                    const QVariant v = sf->Value();
                    // A value counted as empty is written as an empty text, and it is left to the
                    // field to take it or to refuse it.
                    if (!isValoreVuoto(v))
                        df->SetValue(v);
                    else
                        df->SetValue(QString());
                } catch (...) {
                    // a field that cannot take the value keeps its own
                }
            }
            try {
                Dest->Post();
            } catch (...) {
                // The half-made record is dropped and the copy stops at the first one refused; the
                // records posted before it stay in the destination.
                Dest->Cancel();
                GestisciEccezioneRighe(QStringLiteral("CopiaDataSet"),
                                       {QStringLiteral("Nome tabella src: ") + GetSQLFromDataSet(Src),
                                        QStringLiteral("Nome tabella dst: ") + GetSQLFromDataSet(Dest)});
                result = false;
                break;
            }
            Src->Next();
        }
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CopiaDataSet"),
                               {QStringLiteral("DataSet source: ") + GetSQLFromDataSet(Src),
                                QStringLiteral("DataSet dest: ") + GetSQLFromDataSet(Dest)});
        result = false;
    }
    // A last call with an empty text and zeros tells the caller that the copy is over; it is made
    // after a failure too.
    if (cb)
        cb(QString(), 0, 0);
    return result;
}

namespace {

// Runs `copia` on a dataset of a whole table, for both forms of ImportaTabella.
bool importaConTabella(TUniDB& db, const QString& tabella, const QString& dest, const std::function<bool(TUniQuery*)>& copia)
{
    TUniQuery* q = nullptr;
    bool ok = false;
    try {
        // Opened without a lock. A failure is already reported by EseguiQuery and comes back as
        // null, so `copia` is skipped and the result is false.
        q = db.EseguiQuery(QStringLiteral("select * from ") + tabella, false, QString(), true);
        if (q)
            ok = copia(q);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ImportaTabella"), {QStringLiteral("Nome tabella dest: ") + dest});
        ok = false;
    }
    // Reached also after an exception in the copy; a null query is accepted.
    db.ChiudiDataSet(q);
    return ok;
}

} // namespace

bool TUniDB::ImportaTabella(const QString& NomeTabellaDest, TDataSet* DataSetSrc, const TProgressCallBack& cb)
{
    if (!requireConnected() || !DataSetSrc)
        return false;
    // The table opened here is the destination, into which CopiaDataSet appends, so its name is
    // passed both as the one to open and as the one to report.
    return importaConTabella(*this, NomeTabellaDest, NomeTabellaDest,
                             [&](TUniQuery* q) { return CopiaDataSet(DataSetSrc, q, cb); });
}

bool TUniDB::ImportaTabella(const QString& NomeTabellaDest, const QString& NomeTabellaSrc, const TProgressCallBack& cb)
{
    if (!requireConnected())
        return false;
    // Here the opened table is the source; the call in the lambda then opens the destination as
    // well, so both datasets are open while the records pass.
    return importaConTabella(*this, NomeTabellaSrc, NomeTabellaDest,
                             [&](TUniQuery* q) { return ImportaTabella(NomeTabellaDest, q, cb); });
}

bool TUniDB::CopiaTabella(const QString& NomeTabellaSource, const QString& NomeTabellaDest)
{
    if (!requireConnected())
        return false;
    // A missing destination is made with the source's columns. An existing one keeps its rows and
    // gets the new ones added, and since `select *` pairs columns by position, its columns must
    // match the source's in number and order.
    if (!EsisteTabella(NomeTabellaDest, false)) {
        const TListaCampiDef cols = GetListaCampiTabella(NomeTabellaSource);
        if (cols.empty() || !CreaTabella(NomeTabellaDest, cols))
            return false;
    }
    return EseguiSQL(QStringLiteral("insert into ") + NomeTabellaDest + QStringLiteral(" select * from ") + NomeTabellaSource,
                     {NomeTabellaDest, NomeTabellaSource}, QStringLiteral("Copia tabella in corso..."), QString(), true);
}

// Copies a dataset into a table. batAppend keeps an existing table and makes it only if missing;
// batCopy drops it and makes it anew from the dataset. Other modes are refused before the table is
// touched.
bool TUniDB::CopiaTabella(TDataSet* DataSetSrc, const QString& NomeTabellaDest, TCRBatchMode Mode)
{
    if (!requireConnected() || !DataSetSrc)
        return false;
    if (Mode != batAppend && Mode != batCopy) {
        ViewMessaggio({QStringLiteral("CopiaTabella"), QStringLiteral("Parametro <> da (batCopy, batAppend)")}, QString(),
                      mtInformation);
        return false;
    }
    try {
        if (Mode == batAppend) {
            if (!EsisteTabella(NomeTabellaDest, false) && !CreaTabella(NomeTabellaDest, DataSetSrc))
                return false;
        } else {
            if (!EliminaTabella(NomeTabellaDest) || !CreaTabella(NomeTabellaDest, DataSetSrc))
                return false;
        }
        // LoadFromDataSet pairs the columns by name, so with batAppend an existing table may have
        // them in another order.
        return LoadFromDataSet(NomeTabellaDest, DataSetSrc);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CopiaTabella"),
                               {QStringLiteral("Nome tabella src: ") + GetNomeTabellaFromDataSet(DataSetSrc),
                                QStringLiteral("Nome tabella dst: ") + NomeTabellaDest,
                                QStringLiteral("Nome tabella glb: "),
                                QStringLiteral("DataSet: ") + GetSQLFromDataSet(DataSetSrc)});
        return false;
    }
}

bool TUniDB::FilterSQL(TDataSet* DataSet, const QString& Filter)
{
    if (!DataSet)
        return false;
    try {
        // Tables come through here as well, being queries too. A virtual table has no statement to
        // filter and is refused.
        if (auto* q = dynamic_cast<TUniQuery*>(DataSet)) {
            // The condition goes into the statement; an open dataset is
            // opened again with it, a closed one takes it when opened.
            q->FilterSQL = Filter;
            if (q->Active()) {
                // The filter acts only when the dataset is opened, so an open one must be closed
                // first to take it.
                q->Close();
                ReExecuteDataSetOnError(q);
            }
            return true;
        }
        if (dynamic_cast<TVirtualTable*>(DataSet))
            RaiseEccezione(QStringLiteral("Funzione non disponibile in \"Tabella virtuale\""));
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("FilterSQL"), {QStringLiteral("Filter: ") + Filter});
        return false;
    }
}

QString TUniDB::GetNomeTabellaFromQuery(const QString& SQL)
{
    // A dataset asks for its table when it opens and when it closes, and the
    // same few texts come back return after return: the last ones are kept.
    struct Letta {
        QString sql, tabella;
    };
    // One set for each thread, so no lock is needed around it.
    thread_local Letta lette[8];
    thread_local unsigned prossima = 0;
    // The null test leaves out the places not used yet: Qt holds a null string equal to an empty
    // one, so an empty SQL would otherwise match a free place.
    for (const Letta& l : lette)
        if (!l.sql.isNull() && l.sql == SQL)
            return l.tabella;
    // The places are taken in turn: the ninth different text overwrites the first. A text found
    // again does not move, so even one in constant use is read anew once its turn comes.
    Letta& l = lette[prossima++ % 8];
    // The table is worked out before the text is replaced: if this throws, the place still pairs
    // the old text with its own table.
    l.tabella = tableOfStatement(SQL);
    l.sql = SQL;
    return l.tabella;
}

// Gives the text that error reports show for a dataset. It catches its own failures, as it is
// called from other methods' catch blocks. Null or an unknown kind gives an empty text.
QString TUniDB::GetSQLFromDataSet(TDataSet* DataSet)
{
    try {
        // Tested before the query, which a table also is. A table whose SQL is still empty shows
        // the select it would have been given by ApriTabella.
        if (auto* t = dynamic_cast<TUniTable*>(DataSet))
            return t->SQL.isEmpty() ? QStringLiteral("select * from ") + t->TableName : t->SQL;
        if (auto* q = dynamic_cast<TUniQuery*>(DataSet))
            return q->SQL;
        if (dynamic_cast<TVirtualTable*>(DataSet))
            return QStringLiteral("Tabella virtuale");
        return QString();
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetSQLFromDataSet"));
        return QString();
    }
}

// The table's name for a table, the one read from the SQL for a query. A virtual table gives a
// fixed description, good for messages but not as a name to put in a statement.
QString TUniDB::GetNomeTabellaFromDataSet(TDataSet* DataSet)
{
    try {
        if (auto* t = dynamic_cast<TUniTable*>(DataSet))
            return t->TableName;
        if (auto* q = dynamic_cast<TUniQuery*>(DataSet))
            return GetNomeTabellaFromQuery(q->SQL);
        if (dynamic_cast<TVirtualTable*>(DataSet))
            return QStringLiteral("Tabella virtuale");
        return QString();
    } catch (...) {
        GestisciEccezione(QStringLiteral("GetNomeTabellaFromDataSet"));
        return QString();
    }
}
