// Rows loaded into a table (see sqliteconnection.h): one insert prepared once
// and stepped row after row, a long load into an empty table with its date
// triggers checked once at the end (its checks act on every row).
#include <QRegularExpression>
#include <QScopeGuard>
#include <exception>
#include <optional>
#include <sqlite3.h>

#include "database/sqliteconnection.h"
#include "database/sqliteconnection_istruzione.h"

namespace qrv {

namespace {

// A trigger the program gives a table with date columns (see
// TUniDB::sqliteDateTriggers): after an insert or an update, one that
// rewrites a date as yyyy-mm-dd (an update's, of the date columns); in a
// file of an earlier version, before them, one that refuses what is not a
// date (the table's check does it now). Its event and condition, read from
// its text; nothing for a text of any other form.
struct TriggerData {
    bool insert = false;
    QString quando;
};

std::optional<TriggerData> triggerData(const QString& sql)
{
    static const QRegularExpression forma(
        QStringLiteral("^CREATE TRIGGER \"qrv_(?:[^\"]|\"\")*_(data|iso)_(insert|update)\" (before|after) (insert|update)"
                       "(?: of \"(?:[^\"]|\"\")+\"(?:, \"(?:[^\"]|\"\")+\")*)? on \"(?:[^\"]|\"\")+\" when (.+) begin (select raise\\(abort, 'Data non valida'\\)|"
                       "update \"(?:[^\"]|\"\")+\" set .+ where rowid = NEW\\.rowid); end$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = forma.match(sql);
    if (!m.hasMatch())
        return std::nullopt;
    // the check before, the rewrite after, each for the event it is named
    // for; a condition of the new row's own values
    const bool controllo = m.capturedView(1) == QLatin1String("data");
    if (controllo != (m.capturedView(3) == QLatin1String("before")) ||
        controllo != m.capturedView(6).startsWith(QLatin1String("select")) || m.capturedView(2) != m.capturedView(4))
        return std::nullopt;
    TriggerData t{m.capturedView(4) == QLatin1String("insert"), m.captured(5)};
    if (t.quando.contains(QLatin1String("rowid"), Qt::CaseInsensitive) ||
        t.quando.contains(QLatin1String("select"), Qt::CaseInsensitive))
        return std::nullopt;
    return t;
}

// The triggers of a table in the file, and anything of the session's
// temporary schema that bears its name (a temporary table hides it, a
// temporary trigger acts whatever the setting).
const char* const kTriggerTabella =
    "select 0, sql from sqlite_master where type = 'trigger' and tbl_name = ?1 collate nocase "
    "union all select 1, sql from sqlite_temp_master where tbl_name = ?1 collate nocase";

// The connection's triggers off for as long as it lives: statements prepared
// meanwhile have none.
class TriggerSospesi {
public:
    explicit TriggerSospesi(sqlite3* db) : db_(db) { sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr); }
    ~TriggerSospesi() { riattiva(); }
    TriggerSospesi(const TriggerSospesi&) = delete;
    TriggerSospesi& operator=(const TriggerSospesi&) = delete;
    void riattiva()
    {
        if (db_)
            sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
        db_ = nullptr;
    }

private:
    sqlite3* db_;
};

} // namespace

QString SqliteConnection::differibile(const QString& table)
{
    // the table's name as the catalogue holds it: the insert has it quoted
    if (table.size() < 3 || !table.startsWith(QLatin1Char('"')) || !table.endsWith(QLatin1Char('"')))
        return QString();
    const QString nome = table.mid(1, table.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    int attivi = 0;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &attivi);
    if (attivi != 1)
        return QString();
    QStringList condizioni;
    for (const Row& r : exec(QString::fromLatin1(kTriggerTabella), {nome}).rows) {
        const std::optional<TriggerData> t = r[0].toInt() == 0 ? triggerData(r[1].toString()) : std::nullopt;
        if (!t)
            return QString();
        if (t->insert)
            condizioni << QLatin1Char('(') + t->quando + QLatin1Char(')');
    }
    if (condizioni.isEmpty() || !exec(QStringLiteral("select 1 from ") + table + QStringLiteral(" limit 1")).rows.empty())
        return QString();
    const QString quando = condizioni.join(QStringLiteral(" or "));
    // The conditions speak of the row as NEW, and read its date columns
    // only: thousands of rows share a few hundred dates, and each different
    // set of dates is looked at once. Only for columns declared as dates and
    // compared as they are stored, where values that compare equal are the
    // same value (a number that is a whole one is stored as an integer).
    static const QRegularExpression colonna(QStringLiteral("NEW\\.(\"(?:[^\"]|\"\")+\")"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList lette;
    qsizetype riferimenti = 0;
    for (auto m = colonna.globalMatch(quando); m.hasNext();) {
        const QString c = m.next().captured(1);
        ++riferimenti;
        if (!lette.contains(c))
            lette << c;
    }
    bool distinte = !lette.isEmpty() && riferimenti == quando.count(QLatin1String("NEW."), Qt::CaseInsensitive);
    const QByteArray t = nome.toUtf8();
    for (const QString& c : lette) {
        const QByteArray n = c.mid(1, c.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\"")).toUtf8();
        const char* tipo = nullptr;
        const char* confronto = nullptr;
        distinte = distinte &&
                   sqlite3_table_column_metadata(db_, "main", t.constData(), n.constData(), &tipo, &confronto, nullptr,
                                                 nullptr, nullptr) == SQLITE_OK &&
                   tipo && qstricmp(tipo, "date") == 0 && confronto && qstricmp(confronto, "BINARY") == 0;
    }
    if (!distinte)
        return QString();
    return QStringLiteral("with NEW as materialized (select distinct ") + lette.join(QStringLiteral(", ")) +
           QStringLiteral(" from ") + table + QStringLiteral(") select 1 from NEW where ") + quando + QStringLiteral(" limit 1");
}

void SqliteConnection::insertRows(const QString& table, const QStringList& columns, const std::vector<Row>& rows,
                                  size_t& done)
{
    const auto azzera = qScopeGuard([this] { controlloDifferito_.clear(); });
    controlloDifferito_.clear();
    if (db_ && inTransaction() && done < rows.size() && rows.size() - done >= kRigheDifferite)
        controlloDifferito_ = differibile(table);
    DbConnection::insertRows(table, columns, rows, done);
}

size_t SqliteConnection::insertEach(const QString& sql, const std::vector<Row>& rows, size_t& done)
{
    if (!db_)
        throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("Database non connesso"));
    if (done >= rows.size())
        return 0;
    // The date triggers cost more than the insert of a row itself: an empty
    // table takes a long load without them (its checks, the date's among
    // them, still refuse a row as it comes), and one select then tells
    // whether any row would have made one act (a date rewritten, or refused
    // by a trigger of an earlier version). When none would, the table is as the load with them would
    // have left it. When one would, or the load failed, the rows go away
    // and the load is made again with the triggers, which refuse the same
    // row with the same error or rewrite the dates as they always did.
    if (!controlloDifferito_.isEmpty()) {
        const QString controllo = controlloDifferito_;
        controlloDifferito_.clear();
        const size_t inizio = done;
        exec(QStringLiteral("savepoint qrv_righe_differite"));
        size_t inseriti = 0;
        bool rifare = true;
        std::exception_ptr errore;
        try {
            TriggerSospesi sospesi(db_);
            inseriti = insertLoop(sql, rows, done);
            sospesi.riattiva();
            rifare = !exec(controllo).rows.empty();
        } catch (const DbError&) {
            errore = std::current_exception();
        }
        if (!rifare) {
            exec(QStringLiteral("release savepoint qrv_righe_differite"));
            return inseriti;
        }
        try {
            exec(QStringLiteral("rollback to savepoint qrv_righe_differite"));
            exec(QStringLiteral("release savepoint qrv_righe_differite"));
        } catch (const DbError&) {
            // a failure that took the transaction with it: nothing to make again
            if (errore)
                std::rethrow_exception(errore);
            throw;
        }
        done = inizio;
    }
    return insertLoop(sql, rows, done);
}

size_t SqliteConnection::insertLoop(const QString& sql, const std::vector<Row>& rows, size_t& done)
{
    // One statement for the whole load, stepped row after row: thousands of
    // rows at the first start, without a look in the statement cache or a
    // result set for each. With the triggers on it is kept among the
    // connection's statements: an import that loads a table a block of
    // returns at a time prepares its insert once, not once a block (a row of
    // hundreds of columns with their checks and triggers costs more to
    // prepare than fifty rows to insert). A statement prepared while they
    // are off has none, and is not kept.
    int attivi = 0;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &attivi);
    const bool tenere = attivi == 1;
    IstruzioneTenuta* tenuta = tenere ? statements_.find(sql) : nullptr;
    sqlite3_stmt* st = tenuta ? tenuta->st : nullptr;
    if (!st) {
        const QByteArray utf8 = sql.toUtf8();
        if (const int rc = sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), tenere ? SQLITE_PREPARE_PERSISTENT : 0,
                                              &st, nullptr);
            rc != SQLITE_OK)
            fail(rc, sql);
        if (!st)
            throw DbError(DbErrorKind::Usage, QStringLiteral("Istruzione vuota\nSQL: ") + sql);
        if (tenere)
            statements_.insert(sql, IstruzioneTenuta{st, {}}, sqlite3_stmt_status(st, SQLITE_STMTSTATUS_MEMUSED, 0));
    }
    // the texts of the row bound, each kept until its parameter is bound
    // again (the statement goes first: reset when kept, else finalized)
    std::vector<QByteArray> testi;
    StatementUse use{st, tenere};
    size_t inseriti = 0;
    for (; done < rows.size(); ++done) {
        monitor(sql, rows[done]);
        registra(sql, rows[done]);
        bind(st, sql, rows[done], &testi);
        if (const int rc = sqlite3_step(st); rc != SQLITE_DONE && rc != SQLITE_ROW)
            fail(rc, sql);
        inseriti += size_t(sqlite3_changes(db_));
        sqlite3_reset(st);
    }
    return inseriti;
}

} // namespace qrv
