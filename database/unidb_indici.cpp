// The database object: the indexes and constraints of its tables, and the
// fingerprint of their structure.
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <sodium.h>

#include "database/dataapi.h"
#include "database/dbui.h"
#include "database/locks.h"
#include "database/pgconnection.h"
#include "database/unidb.h"
#include "framework/messages.h"

using namespace qrv;

// ---------------------------------------------------------------- indexes

bool TUniDB::EsisteIndice(const QString& NomeTabella)
{
    if (!requireConnected())
        return false;
    try {
        const QString plain = stripOwner(NomeTabella);
        // With the catalogue in memory no statement is run, and a table it does not know has no
        // index. Otherwise one row from SqlIndici is enough. A failed look-up is reported and
        // answers false too.
        if (dialetto().CatalogoInMemoria) {
            const TabellaCatalogo* t = tabellaCatalogo(plain);
            return t && t->indice;
        }
        return !run(dialetto().SqlIndici, {dialetto().NomeNelCatalogo(plain)}).rows.empty();
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("EsisteIndice"), {QStringLiteral("Nome tabella: ") + NomeTabella});
        return false;
    }
}

namespace {

// The digest of a structure: a fast one (BLAKE2b, 20 bytes), since a start
// passes the whole schema through it, the text of every table's checks and
// triggers on SQLite.
class DigestStruttura {
public:
    DigestStruttura()
    {
        // A static local is initialised once, even with several threads, so sodium_init runs
        // before the first digest and is not repeated for each one.
        static const bool pronto = sodium_init() >= 0;
        Q_UNUSED(pronto);
        // No key: the digest depends on the data alone, so equal structures give equal digests
        // from one run of the program to the next.
        crypto_generichash_init(&stato_, nullptr, 0, kByte);
    }
    // The digest sees one stream of bytes: how they are split among the calls makes no difference.
    // ImprontaStruttura relies on this when it adds a column's line in one piece instead of part
    // by part.
    void addData(QByteArrayView dati)
    {
        crypto_generichash_update(&stato_, reinterpret_cast<const unsigned char*>(dati.data()), size_t(dati.size()));
    }
    // Ends the computation, so it is called once and nothing is added after it.
    QByteArray result()
    {
        QByteArray r(kByte, Qt::Uninitialized);
        crypto_generichash_final(&stato_, reinterpret_cast<unsigned char*>(r.data()), kByte);
        return r;
    }

private:
    static constexpr int kByte = 20;
    crypto_generichash_state stato_;
};

} // namespace

// Gives a fingerprint of the named tables that changes when their structure does. The names are
// taken in the order given, without sorting, so two fingerprints can be compared only if made from
// the same list in the same order. An empty result means failure: even an empty list of names
// gives a digest.
QByteArray TUniDB::ImprontaStruttura(const QStringList& NomiTabelle)
{
    if (!requireConnected())
        return QByteArray();
    try {
        DigestStruttura h;
        // The newline closes each part: without it "ab" and "c" would give the same bytes as "a"
        // and "bc".
        auto aggiungi = [&h](const QString& parte) {
            h.addData(parte.toUtf8());
            h.addData(QByteArrayView("\n", 1));
        };
        if (dialetto().CatalogoInMemoria) {
            // the catalogue read once for the connection answers every table
            QByteArray riga;  // one column's line, its room kept from column to column
            for (const QString& nome : NomiTabelle) {
                // The name goes in lower case but as the caller wrote it, with its owner if it has
                // one; the owner is taken off only for the look-up. The other branch adds the name
                // without it.
                aggiungi(nome.toLower());
                const TabellaCatalogo* t = tabellaCatalogo(stripOwner(nome));
                if (!t) {
                    // A missing table leaves its mark instead of being skipped, so the fingerprint
                    // changes when it is created or dropped.
                    aggiungi(QStringLiteral("-"));
                    continue;
                }
                aggiungi(t->indice ? QStringLiteral("indice") : QStringLiteral("senza indice"));
                // "name kind size precision scale", one line per column, put
                // together without the text's placeholders (a name holding
                // a "%" still goes through them, as it always has).
                for (const ColumnInfo& c : t->colonne) {
                    // Chained arg calls also replace a placeholder that came in with the name: in
                    // a name holding "%2" the kind takes that place. Building the line by hand
                    // would give other bytes, and so a different fingerprint for an unchanged
                    // table.
                    if (c.name.contains(QLatin1Char('%'))) {
                        aggiungi(QStringLiteral("%1 %2 %3 %4 %5")
                                     .arg(c.name.toLower())
                                     .arg(int(c.kind))
                                     .arg(c.size)
                                     .arg(c.precision)
                                     .arg(c.scale));
                        continue;
                    }
                    // Empties the line but keeps its memory for the next column.
                    riga.truncate(0);
                    // For plain ASCII the lower case is made letter by letter, 'A' (65) becoming
                    // 'a' (97), with the same bytes that toLower and toUtf8 would give. Other
                    // names take the slower way, since their letters need Unicode's rules.
                    const bool ascii = std::all_of(c.name.begin(), c.name.end(), [](QChar x) { return x.unicode() < 0x80; });
                    if (ascii)
                        for (const QChar x : c.name)
                            riga.append(char(x.unicode() >= 'A' && x.unicode() <= 'Z' ? x.unicode() + ('a' - 'A') : x.unicode()));
                    else
                        riga.append(c.name.toLower().toUtf8());
                    // A column "Importo" of kind 2, size 8, precision 0 and scale 0 gives "importo
                    // 2 8 0 0", the same line the placeholders would make. The order of the four
                    // numbers is part of the fingerprint.
                    for (const int n : {int(c.kind), c.size, c.precision, c.scale}) {
                        // The longest int, -2147483648, takes 11 characters. to_chars writes no
                        // terminator, hence the length worked out from the pointer it returns.
                        char numero[16];
                        riga.append(' ').append(numero, std::to_chars(numero, numero + sizeof numero, n).ptr - numero);
                    }
                    // The newline that `aggiungi` would have added, as this line goes to the
                    // digest directly.
                    riga.append('\n');
                    h.addData(riga);
                }
            }
        } else {
            // one statement for the whole schema: its tables, indexes and triggers as written
            QHash<QString, QStringList> definizioni;
            // The rows are grouped by the name in r[0], in lower case, and keep the order in which
            // the statement gives them. That order enters the fingerprint, so SqlSchema must
            // return it the same way each time.
            for (const Row& r : run(dialetto().SqlSchema, {}).rows)
                definizioni[r[0].toString().toLower()] << r[1].toString() + QLatin1Char(' ') + r[2].toString()
                                                                 + QLatin1Char(' ') + r[3].toString();
            for (const QString& nome : NomiTabelle) {
                const QString chiave = stripOwner(nome).toLower();
                aggiungi(chiave);
                const auto it = definizioni.constFind(chiave);
                if (it == definizioni.constEnd())
                    aggiungi(QStringLiteral("-"));
                else
                    for (const QString& d : *it)
                        aggiungi(d);
            }
        }
        // Twenty bytes, written as 40 hexadecimal characters.
        return h.result().toHex();
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("ImprontaStruttura"), {NomiTabelle.join(QStringLiteral(", "))});
        return QByteArray();
    }
}

bool TUniDB::EliminaIndice(const QString& NomeTabella)
{
    if (!requireConnected())
        return false;
    // No index to drop is a success, so the call can be repeated.
    if (!EsisteIndice(NomeTabella))
        return true;
    int rows = 0;
    const QString plain = stripOwner(NomeTabella);
    // Drops only the index bearing the name that CreaNomeIndice gives for this table;
    // rimuoviIndiceEsistente takes away the others too. The statement run and the text shown in a
    // report are two different things, the second being in the server's form.
    return eseguiNativo({QStringLiteral("drop index if exists ") + quoteIdent(CreaNomeIndice(plain), params_.Engine)}, {}, rows,
                        QString(), QStringLiteral("EliminaIndice"), true,
                        QStringLiteral("drop index %1_idx on %1").arg(NomeTabella));
}

bool TUniDB::RebuildIndice(const QString& NomeTabella)
{
    if (!requireConnected())
        return false;
    // A table without an index has nothing to rebuild, and this counts as success.
    if (!EsisteIndice(NomeTabella))
        return true;
    int rows = 0;
    const QString idx = quoteIdent(CreaNomeIndice(stripOwner(NomeTabella)), params_.Engine);
    // What runs is just the dialect's command followed by the index name; the long text after it
    // is shown only if that fails.
    return eseguiNativo({dialetto().Reindex + idx},
                        {}, rows, QString(), QStringLiteral("Rebuild indice"), true,
                        QStringLiteral("alter index %1_idx on %1 rebuild partition = all with ( pad_index = off, "
                                       "statistics_norecompute = off, allow_row_locks = on, allow_page_locks = on, "
                                       "online = off, sort_in_tempdb = off)")
                            .arg(NomeTabella));
}

// Clears the way for a new index; true also when there was none. The query for the names is
// outside any try here, so a failure goes up to the methods that start the work, which catch and
// report it.
bool TUniDB::rimuoviIndiceEsistente(const QString& table)
{
    if (!EsisteIndice(table))
        return true;
    // Every index of the table goes, as a server drops the one clustered index.
    int rows = 0;
    // Despite the name these are whole statements, one for each index, run in a single call to
    // eseguiNativo. The first that fails stops the rest.
    QStringList names;
    const QString plain = stripOwner(table);
    for (const Row& r : run(dialetto().SqlIndici, {dialetto().NomeNelCatalogo(plain)}).rows)
        names << QStringLiteral("drop index if exists ") + r[0].toString();
    return eseguiNativo(names, {}, rows, QString(), QStringLiteral("EliminaIndice"), true,
                        QStringLiteral("drop index %1_idx on %1").arg(table));
}

// Chooses the index for a table without a description; it is never unique. With both key1 and key2
// present it takes the first two columns of the table, wherever the keys stand: {KEY1, KEY2, NOME}
// gives the first two, {CODICE, NOME} gives CODICE alone. The list must not be empty, which both
// callers check.
std::pair<bool, QStringList> TUniDB::indiceDaColonne(const QStringList& names)
{
    const bool key1 = names.contains(QStringLiteral("key1"), Qt::CaseInsensitive);
    const bool key2 = names.contains(QStringLiteral("key2"), Qt::CaseInsensitive);
    if (key1 && key2 && names.size() >= 2)
        return {false, {names[0], names[1]}};
    return {false, {names[0]}};
}

// Only puts the statement together, without touching the database, so it also serves for a table
// that does not exist yet.
QString TUniDB::testoIndiceColonne(const QString& table, bool unique, const QStringList& columns) const
{
    const QString plain = stripOwner(table);
    QStringList cols;
    for (const QString& c : columns)
        cols << quoteIdent(c, params_.Engine) + QStringLiteral(" asc");
    // The four texts are put in by one arg call, which does not look for placeholders inside them,
    // so a '%' in a name stays as it is.
    return QStringLiteral("create %1index %2 on %3 (%4)")
        .arg(unique ? QStringLiteral("unique ") : QString(), quoteIdent(CreaNomeIndice(plain), params_.Engine),
             engineTableName(plain), cols.join(QStringLiteral(", ")));
}

bool TUniDB::creaIndiceColonne(const QString& table, bool unique, const QStringList& columns)
{
    const QString plain = stripOwner(table);
    // Two texts of the same index: this one is run, while the one built below, in the server's
    // form, is shown if it fails.
    const QString native = testoIndiceColonne(table, unique, columns);
    QStringList shown;
    for (const QString& c : columns)
        shown << c + QStringLiteral(" asc");
    const QString text = QStringLiteral("%1 %2 on %3 (%4);")
                             .arg(unique ? QStringLiteral(" create unique clustered index ") : QStringLiteral(" create clustered index "),
                                  CreaNomeIndice(table), table, shown.join(QStringLiteral(", ")));
    int rows = 0;
    // The table is locked by its name without the owner for as long as the index is being made.
    const bool ok = eseguiNativo({native}, {plain}, rows, QStringLiteral("Crea indice: ") + table, QStringLiteral("CreaIndice"),
                                 true, text);
    // Comes in addition to the report of a failed statement, and is also shown when the lock was
    // refused and nothing was run.
    if (!ok)
        ViewMessaggioTesto(QStringLiteral("Impossibile creare un indice per la tabella: ") + table, QString(), mtInformation);
    return ok;
}

bool TUniDB::creaIndiceDaDescrizione(const TMemIniFile& res, const QString& table, const QString& routine, int idRes)
{
    Q_UNUSED(routine);
    Q_UNUSED(idRes);
    // The index takes its name from the table, so one already there under that name must go before
    // the new one is made.
    if (!rimuoviIndiceEsistente(table))
        return false;
    const auto indice = indiceDaDescrizione(res);
    return indice && creaIndiceColonne(table, indice->first, indice->second);
}

// Reads the index from the order of a description's sections, whose names are used as column
// names. The first section is passed over and the second must be key1, otherwise there is no index
// to make.
std::optional<std::pair<bool, QStringList>> TUniDB::indiceDaDescrizione(const TMemIniFile& res)
{
    const QStringList sez = res.ReadSections();
    if (sez.size() < 2 || sez[1].compare(QLatin1String("key1"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString first = sez[1];
    const QString second = sez.size() > 2 ? sez[2] : QString();
    // key1 followed by key2 gives an index on both that is not unique, whatever the Index entry
    // says.
    if (second.compare(QLatin1String("key2"), Qt::CaseInsensitive) == 0)
        return std::pair<bool, QStringList>{false, {first, second}};
    // Reached when the third section is missing or is not key2. With Index true or absent,
    // {globale, key1, importo} gives a unique index on key1 alone; with Index false, one on key1
    // and importo that is not unique. With no third section it is unique on key1 in either case.
    const bool unique = res.ReadBool(QStringLiteral("globale"), QStringLiteral("Index"), true);
    if (unique || second.isEmpty())
        return std::pair<bool, QStringList>{true, {first}};
    return std::pair<bool, QStringList>{false, {first, second}};
}

// Gives the statement for the index of a table about to be made, following the same choices as
// CreaIndice: the description first, then the columns. An empty text means that no statement can
// be given here.
QString TUniDB::indiceNuovaTabella(const QString& table, const TListaCampiDef& defs)
{
    if (defs.empty())
        return QString();
    const QString plain = stripOwner(table);
    // The functions of dbResources can be unset, so each is tested before it is called. A negative
    // number means that the table has no description, and the choice falls to its columns.
    if (dbResources().idResDaNomeTabella) {
        const int idRes = dbResources().idResDaNomeTabella(plain);
        if (idRes >= 0) {
            if (!dbResources().descrizione || !dbResources().nomeTabella)
                return QString();
            auto res = dbResources().descrizione(idRes, true);
            // CreaIndiceDaIdRes makes it on the description's table
            if (!res || dbResources().nomeTabella(idRes, true, QString()).compare(plain, Qt::CaseInsensitive) != 0)
                return QString();
            const auto indice = indiceDaDescrizione(*res);
            return indice ? testoIndiceColonne(plain, indice->first, indice->second) : QString();
        }
    }
    QStringList names;
    for (const TCampoDef& d : defs)
        names << d.Nome;
    // defs was found not empty above, as indiceDaColonne needs at least one name.
    const auto [unique, columns] = indiceDaColonne(names);
    return testoIndiceColonne(plain, unique, columns);
}

bool TUniDB::CreaIndiceDaIdRes(int IdRes)
{
    if (!requireConnected() || !dbResources().descrizione || !dbResources().nomeTabella)
        return false;
    // Declared outside the try so that the report can show it; it is still empty if the failure
    // came before the name was read.
    QString table;
    try {
        auto res = dbResources().descrizione(IdRes, true);
        if (!res)
            return false;
        // The index goes on the table that the description names, which need not be spelled as the
        // one the caller of CreaIndice had in hand.
        table = dbResources().nomeTabella(IdRes, true, QString());
        if (table.isEmpty())
            return false;
        return creaIndiceDaDescrizione(*res, table, QStringLiteral("CreaIndiceDaIdRes"), IdRes);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaIndiceDaIdRes"),
                               {QStringLiteral("Nome tabella: ") + table, QStringLiteral("IdRes: %1").arg(IdRes)});
        return false;
    }
}

bool TUniDB::CreaIndiceDaFileRes(const QString& NomeFileRes)
{
    if (!requireConnected() || !dbResources().descrizioneDaFile)
        return false;
    QString table;
    try {
        auto res = dbResources().descrizioneDaFile(NomeFileRes);
        if (!res)
            return false;
        // In this form the description itself says which table it is for. Without the name there
        // is nothing to work on, and the answer is false.
        table = res->ReadString(QStringLiteral("globale"), QStringLiteral("FileDBF"), QString());
        if (table.isEmpty())
            return false;
        // A table not created yet has no index to receive, and this is not a failure.
        if (!EsisteTabella(table, false))
            return true;
        return creaIndiceDaDescrizione(*res, table, QStringLiteral("CreaIndiceDaFileRes"), -1);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaIndiceDaFileRes"), {QStringLiteral("Nome tabella: ") + table});
        return false;
    }
}

bool TUniDB::CreaIndice(const QString& NomeTabella)
{
    if (!requireConnected())
        return false;
    // made beforehand with its table, which was just taken
    if (!indiciPreparati_.isEmpty() && indiciPreparati_.remove(stripOwner(NomeTabella).toLower()))
        return true;
    if (!EsisteTabella(NomeTabella, false))
        return false;
    try {
        if (dbResources().idResDaNomeTabella) {
            const int idRes = dbResources().idResDaNomeTabella(NomeTabella);
            // A described table takes its index from the description alone: if that fails, the
            // columns are not tried.
            if (idRes >= 0)
                return CreaIndiceDaIdRes(idRes);
        }
        bool ok = false;
        const QStringList names = GetListaNomeCampi(NomeTabella, &ok);
        // Stops here on an empty list, before the old indexes are dropped and before
        // indiceDaColonne takes the first name.
        if (!ok || names.isEmpty())
            return false;
        if (!rimuoviIndiceEsistente(NomeTabella))
            return false;
        const auto [unique, columns] = indiceDaColonne(names);
        return creaIndiceColonne(NomeTabella, unique, columns);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaIndice"), {QStringLiteral("Nome tabella: ") + NomeTabella});
        return false;
    }
}

// ---------------------------------------------------------------- default values

bool TUniDB::GetNumeroVincoliTabella(const QString& NomeTabella, int& NumeroVincoli)
{
    // The count goes out through NumeroVincoli and the result tells whether it could be read: true
    // with 0 is a table without defaults, false a failure.
    NumeroVincoli = 0;
    if (!requireConnected())
        return false;
    // Not run: this is only the text for the report. The count comes from the dialect's own
    // statement.
    const QString sql = QStringLiteral("select count(*) as totale from sys.default_constraints where parent_object_id = "
                                       "object_id('%1')")
                            .arg(NomeTabella);
    try {
        const QString plain = stripOwner(NomeTabella);
        ResultSet rs = run(dialetto().SqlNumeroDefault, {dialetto().NomeNelCatalogo(plain)});
        NumeroVincoli = rs.rows.empty() ? 0 : rs.rows[0][0].toInt();
        return true;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("GetNumeroVincoliTabella"),
                               {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("SQL: ") + sql});
        return false;
    }
}

// SQLite cannot change a column's default in place: the table is rebuilt
// with the same columns, with or without defaults, its rows and its index.
bool TUniDB::rebuildSqliteTable(const QString& table, bool withDefaults)
{
    const QString plain = stripOwner(table);
    const TListaCampiDef defs = GetListaCampiTabella(plain);
    if (defs.empty())
        return false;
    // Asked before the rebuild, since in SQLite an index goes away together with its table and
    // could not be seen afterwards.
    const bool hadIndex = EsisteIndice(plain);
    const QStringList statements = istruzioniRicostruzione(plain, defs, withDefaults);
    // The statements, the index and the consolidation form one unit. It is opened here because
    // eseguiNativo would otherwise leave the statements already run in place when a later one
    // fails.
    if (!InizioTransazione())
        return false;
    int rows = 0;
    bool ok = eseguiNativo(statements, {plain}, rows, QString(), QStringLiteral("CreaVincoliTabella"), true,
                           statements.join(QStringLiteral("; ")));
    if (ok && hadIndex)
        ok = CreaIndice(plain);
    if (ok)
        ok = ConsolidaTransazione();
    // Called on both ways out to close what InizioTransazione opened; only when every step
    // succeeded has ConsolidaTransazione come before it.
    FineTransazione();
    return ok;
}

bool TUniDB::EliminaVincoliTabella(const QString& NomeTabella)
{
    if (!requireConnected())
        return false;
    int count = 0;
    // A table without defaults gives false, the same as a failed count: true from this method
    // means that some were really taken away.
    if (!GetNumeroVincoliTabella(NomeTabella, count) || count == 0)
        return false;
    try {
        // Where a default cannot be changed in place the whole table is made again without them.
        if (dialetto().VincoliRicostruendo)
            return rebuildSqliteTable(NomeTabella, false);
        // All the columns go into one alter table, so they change together. With a column a of its
        // own default and a column b of a domain's, the clauses are "alter column a drop default,
        // alter column b set default null", names quoted.
        QStringList drops;
        // A domain's default is taken away by a null default of the column's own.
        for (const Row& r : run(dialetto().SqlColonneDefault, {dialetto().NomeNelCatalogo(stripOwner(NomeTabella))}).rows)
            drops << QStringLiteral("alter column %1 %2")
                         .arg(dialetto().Quota(r[0].toString()),
                              r.size() > 1 && r[1].toBool() ? QStringLiteral("set default null") : QStringLiteral("drop default"));
        int rows = 0;
        return eseguiNativo({QStringLiteral("alter table %1 %2").arg(engineTableName(NomeTabella), drops.join(QStringLiteral(", ")))},
                            {}, rows, QString(), QStringLiteral("EliminaVincoliTabella"), true,
                            QStringLiteral("alter table %1 drop constraint").arg(NomeTabella));
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("EliminaVincoliTabella"),
                               {QStringLiteral("Nome tabella: ") + NomeTabella,
                                QStringLiteral("SQL: alter table %1 drop constraint").arg(NomeTabella)});
        return false;
    }
}

// Gives each column a default by its kind: an empty text for text and memo, 0 for the others, none
// for dates. The loop only builds texts, so a column of unknown type stops the method before the
// table is changed.
bool TUniDB::CreaVincoliTabella(const QString& NomeTabella)
{
    if (!requireConnected())
        return false;
    const TListaCampiDef defs = GetListaCampiTabella(NomeTabella);
    if (defs.empty())
        return false;
    QStringList sets;
    QString defaults;  // as the statement is shown
    for (const auto& d : defs) {
        if (d.Tipo == tcUnknown) {
            ViewMessaggio({QStringLiteral("Nome funzione: CreaVincoliTabella"), QStringLiteral("Nome tabella: ") + NomeTabella,
                           QStringLiteral("Nome campo : ") + d.Nome, QStringLiteral("Tipo campo non trovato")},
                          QString(), mtInformation);
            return false;
        }
        if (d.Tipo == tcDate)
            continue;
        // Two lists grow side by side: `defaults` in the server's form for the reports, `sets` in
        // the form that is run. A change to one must be made to the other, or a report would show
        // something that was not done.
        defaults += QStringLiteral(" %1 for %2 ,\r\n")
                        .arg((d.Tipo == tcText || d.Tipo == tcMemo) ? QStringLiteral("default ''") : QStringLiteral("default 0"),
                             d.Nome);
        sets << QStringLiteral("alter column %1 set default %2")
                    .arg(dialetto().Quota(d.Nome),
                         (d.Tipo == tcText || d.Tipo == tcMemo) ? QStringLiteral("''") : QStringLiteral("0"));
    }
    // Cuts the comma and the line end after the last item, three characters in all. The qMin
    // covers the empty text of a table with nothing but dates.
    const QString testo = QStringLiteral("alter table %1 add %2").arg(NomeTabella, defaults.chopped(qMin(3, int(defaults.size()))));
    // An empty list of defaults is refused, as the server would refuse it.
    if (sets.isEmpty()) {
        // Thrown and caught on the spot, so that segnalaEseguiSQL finds an exception being
        // handled, as after a statement that really failed.
        try {
            throw DbError(DbErrorKind::Syntax, QStringLiteral("Nessun valore predefinito da aggiungere"));
        } catch (...) {
            segnalaEseguiSQL(testo, {}, QString(), QStringLiteral("CreaVincoliTabella"));
        }
        return false;
    }
    try {
        // The rebuild makes its own statements from the table's columns; `sets` has served here
        // only to find out whether there was anything to set.
        if (dialetto().VincoliRicostruendo)
            return rebuildSqliteTable(NomeTabella, true);
        int rows = 0;
        return eseguiNativo({QStringLiteral("alter table %1 %2").arg(engineTableName(NomeTabella), sets.join(QStringLiteral(", ")))},
                            {}, rows, QString(), QStringLiteral("CreaVincoliTabella"), true, testo);
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("CreaVincoliTabella"),
                               {QStringLiteral("Nome tabella: ") + NomeTabella,
                                QStringLiteral("SQL: ") + testo});
        return false;
    }
}
