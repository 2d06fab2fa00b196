// The SQLite engine: one file per database, WAL journal, exclusive write
// transactions taken at their beginning (a transaction that only found out
// at its first write that another process had written meanwhile could never
// be repeated), busy waits turned into LockTimeout errors.
#include "database/sqliteconnection.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

#include "database/dbvalue.h"
#include "database/sqliteconnection_istruzione.h"
#include "database/sqlitememoria.h"
#include "framework/files.h"

namespace qrv {

namespace {

struct DeclType {
    FieldKind kind = FieldKind::Unknown;
    int size = 0;
    int precision = 0;
    int scale = -1;
};

FieldKind decimalKind(int precision, int scale)
{
    return (scale <= 4 && precision <= 14) ? FieldKind::BCD : FieldKind::FMTBCD;
}

DeclType parseDeclText(const char* decl)
{
    DeclType d;
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z ]+?)\\s*(\\(\\s*(\\d+)\\s*(,\\s*(\\d+)\\s*)?\\))?\\s*$"));
    const QString text = QString::fromUtf8(decl);
    auto m = re.match(text);
    if (!m.hasMatch())
        return d;
    const QString base = m.captured(1).toUpper();
    const int a = m.captured(3).isEmpty() ? -1 : m.captured(3).toInt();
    const int b = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    if (base == QLatin1String("VARCHAR") || base == QLatin1String("CHAR") || base == QLatin1String("NVARCHAR")) {
        d.kind = FieldKind::String;
        d.size = qMax(a, 0);
    } else if (base == QLatin1String("TEXT") || base == QLatin1String("CLOB")) {
        d.kind = FieldKind::Memo;
    } else if (base == QLatin1String("DECIMAL") || base == QLatin1String("NUMERIC")) {
        d.precision = a < 0 ? 18 : a;
        d.scale = b;
        d.kind = decimalKind(d.precision, d.scale);
        d.size = d.scale;
    } else if (base == QLatin1String("DATE")) {
        d.kind = FieldKind::Date;
    } else if (base == QLatin1String("DATETIME") || base == QLatin1String("TIMESTAMP")) {
        d.kind = FieldKind::DateTime;
    } else if (base.contains(QLatin1String("INT"))) {
        d.kind = FieldKind::Integer;
    } else if (base == QLatin1String("REAL") || base == QLatin1String("FLOAT") || base == QLatin1String("DOUBLE")) {
        d.kind = FieldKind::Float;
    } else if (base == QLatin1String("BOOLEAN") || base == QLatin1String("BIT")) {
        d.kind = FieldKind::Boolean;
    } else if (base == QLatin1String("BLOB")) {
        d.kind = FieldKind::Bytes;
    }
    return d;
}

// A database declares its columns with a handful of type texts: each is read once.
DeclType parseDecl(const char* decl)
{
    if (!decl)
        return DeclType();
    thread_local QHash<QByteArray, DeclType> known;
    const QByteArray key = QByteArray::fromRawData(decl, qsizetype(qstrlen(decl)));
    auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    const DeclType d = parseDeclText(decl);
    known.insert(QByteArray(decl), d);
    return d;
}

// A floating value computed by an expression (a sum of amounts, say) is given
// back with 15 significant digits, as a decimal engine would show it.
double cleanReal(double v)
{
    return QString::number(v, 'g', 15).toDouble();
}

// A decimal rounded to its column's scale, as arrotondaScala() rounds it. A
// whole number whose digits with the decimals are fewer than 16 (most
// amounts: zero, and euros without cents stored as integers) is its own
// rounding: multiplied by the power of ten it stays exact, and that divided
// by the same power gives it back.
double inScala(double v, int scale)
{
    static constexpr double limiti[] = {1e15, 1e14, 1e13, 1e12, 1e11, 1e10, 1e9, 1e8, 1e7, 1e6};
    if (scale >= 0 && scale < 10 && std::fabs(v) < limiti[scale] && double(qint64(v)) == v)
        return v;
    return arrotondaScala(v, scale);
}

// Reads a value as its column is declared (`d`'s kind and scale): `fai` is
// handed what the value is made of (nothing for a null) and makes it where
// it goes, without a value made first and then moved there.
template <class Fai>
decltype(auto) leggiValore(sqlite3_stmt* st, int col, const ColumnInfo& d, Fai&& fai)
{
    const int type = sqlite3_column_type(st, col);
    if (type == SQLITE_NULL)
        return fai();
    auto text = [&] {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col));
    };
    switch (d.kind) {
    case FieldKind::String:
    case FieldKind::Memo:
        return fai(text());
    case FieldKind::BCD:
    case FieldKind::FMTBCD:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return fai(inScala(sqlite3_column_double(st, col), d.scale));
        return fai(text());  // refused on write by the column's check; shown as stored
    case FieldKind::Date: {
        const QString t = text();
        QDate dt = leggiData(t);
        return dt.isValid() ? fai(QVariant(dt)) : fai(QVariant(t));
    }
    case FieldKind::DateTime: {
        const QString t = text();
        QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt.isValid() ? fai(QVariant(dt)) : fai(QVariant(t));
    }
    case FieldKind::Integer:
        if (type == SQLITE_INTEGER)
            return fai(qlonglong(sqlite3_column_int64(st, col)));
        break;
    case FieldKind::Float:
        return fai(sqlite3_column_double(st, col));
    case FieldKind::Boolean:
        return fai(sqlite3_column_int(st, col) != 0);
    case FieldKind::Bytes:
        return fai(QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col)));
    default:
        break;
    }
    switch (type) {
    case SQLITE_INTEGER:
        return fai(qlonglong(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT:
        return fai(cleanReal(sqlite3_column_double(st, col)));
    case SQLITE_BLOB:
        return fai(QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col)));
    default:
        return fai(text());
    }
}

QVariant readValue(sqlite3_stmt* st, int col, const ColumnInfo& d)
{
    return leggiValore(st, col, d, [](auto&&... parti) { return QVariant(std::forward<decltype(parti)>(parti)...); });
}

// A text's UTF-8 bytes in `out`, whose buffer serves again: most texts are
// ASCII, copied as they are.
void utf8In(const QString& t, QByteArray& out)
{
    const qsizetype n = t.size();
    if (out.size() != n)
        out.resize(n);
    char* d = out.data();
    const QChar* c = t.constData();
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i].unicode() >= 0x80) {
            out = t.toUtf8();
            return;
        }
        d[i] = char(c[i].unicode());
    }
}

// A text bound by its UTF-8 bytes: with `testo`, the bytes it keeps (until
// the parameter is bound again) instead of a copy the library makes, as a
// load binds thousands of them.
void bindText(sqlite3_stmt* st, int idx, const QString& t, QByteArray* testo)
{
    if (!testo) {
        const QByteArray u = t.toUtf8();
        sqlite3_bind_text(st, idx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return;
    }
    utf8In(t, *testo);
    sqlite3_bind_text(st, idx, testo->isEmpty() ? "" : testo->constData(), int(testo->size()), SQLITE_STATIC);
}

// A value bound to a statement's parameter (see bindText for `testo`).
void bindValue(sqlite3_stmt* st, int idx, const QVariant& v, QByteArray* testo = nullptr)
{
    // the commonest value first (a text is never a null value)
    const int tipo = tipoValore(v);
    if (tipo == QMetaType::QString) {
        bindText(st, idx, *static_cast<const QString*>(v.constData()), testo);
        return;
    }
    if (valoreAssente(v)) {
        sqlite3_bind_null(st, idx);
        return;
    }
    if (isValoreIntero(v)) {
        sqlite3_bind_int64(st, idx, v.toLongLong());
        return;
    }
    switch (tipo) {
    case QMetaType::Bool:
        sqlite3_bind_int(st, idx, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, idx, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default:
        bindText(st, idx, testoSqlValore(v), testo);
        return;
    }
}

DbErrorKind classify(int ext, const QString& msg)
{
    const int primary = ext & 0xff;
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbErrorKind::LockTimeout;
    case SQLITE_CONSTRAINT:
        switch (ext) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            return DbErrorKind::UniqueViolation;
        case SQLITE_CONSTRAINT_NOTNULL:
            return DbErrorKind::NotNullViolation;
        default:
            return DbErrorKind::CheckViolation;
        }
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
        return DbErrorKind::InvalidValue;
    case SQLITE_ERROR:
        if (msg.startsWith(QLatin1String("no such")) || msg.contains(QLatin1String("has no column")))
            return DbErrorKind::UndefinedObject;
        if (msg.contains(QLatin1String("syntax error")) || msg.startsWith(QLatin1String("near ")) ||
            msg.contains(QLatin1String("incomplete input")))
            return DbErrorKind::Syntax;
        return DbErrorKind::Generic;
    default:
        return DbErrorKind::Generic;
    }
}

} // namespace

SqliteConnection::SqliteConnection(const ConnectParams& p)
    : DbConnection(p, DbEngine::SQLite),
      statements_(kStatementsKept, [](IstruzioneTenuta& t) { sqlite3_finalize(t.st); }, kStatementsMemory)
{
    openDb();
}

SqliteConnection::SqliteConnection(const ConnectParams& p, SenzaScritture)
    : DbConnection(p, DbEngine::SQLite),
      statements_(kStatementsKept, [](IstruzioneTenuta& t) { sqlite3_finalize(t.st); }, kStatementsMemory)
{
    openDb(false);
    // The structure of every table, read now: the slow part of an open.
    exec(QStringLiteral("select count(*) from sqlite_master"));
}

void SqliteConnection::completaApertura()
{
    impostaFile();
}

SqliteConnection::~SqliteConnection()
{
    statements_.clear();
    if (db_)
        sqlite3_close_v2(db_);
}

void SqliteConnection::configuraLibreria()
{
    configuraLibreriaSqlite();
}

void SqliteConnection::openDb(bool impostazioni)
{
    configuraLibreria();
    const bool memory = params_.file.isEmpty() || params_.file == QLatin1String(":memory:");
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (params_.create || memory)
        flags |= SQLITE_OPEN_CREATE;
    const QByteArray name = memory ? QByteArray(":memory:") : params_.file.toUtf8();
    int rc = sqlite3_open_v2(name.constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        if (db_)
            sqlite3_close_v2(db_);
        db_ = nullptr;
        throw DbError(rc == SQLITE_CANTOPEN ? DbErrorKind::UndefinedObject : DbErrorKind::ConnectionLost,
                      QStringLiteral("Impossibile aprire il database %1: %2").arg(params_.file, msg), QString(), rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Double-quoted texts are names, never literals: a stray literal fails loudly.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(db_, lockTimeoutMs_);
    // Every end of a transaction is counted (see tabellaInMemoria), and every
    // opening: the structure a closed handle had read says nothing of the file.
    ++transazioni_;
    sqlite3_commit_hook(db_, [](void* c) { ++static_cast<SqliteConnection*>(c)->transazioni_; return 0; }, this);
    sqlite3_rollback_hook(db_, [](void* c) { ++static_cast<SqliteConnection*>(c)->transazioni_; }, this);
    if (!memory && impostazioni)
        impostaFile();
}

void SqliteConnection::impostaFile()
{
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // 16 MB of pages instead of the library's 2: a filing run over tens of
    // thousands of returns reads its tables block by block, and with the
    // small cache each block went back to the file for the index pages
    // the previous one had just read, so the cost per return grew with
    // the office's archive.
    exec(QStringLiteral("PRAGMA cache_size=-16384"));
}

[[noreturn]] void SqliteConnection::fail(int rc, const QString& sql)
{
    const int ultimoErrore = errno;  // of the system call that failed, before anything else runs
    const int ext = sqlite3_extended_errcode(db_);
    QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    Q_UNUSED(rc);
    // A file that could not be read or written: the system's reason goes
    // with the engine's words ("disk I/O error" alone says nothing of a full
    // disk or of a file that may grow no more).
    int sistema = 0;
    switch (ext & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
        // The library keeps the system's number for some failures only (not
        // for a write refused past the file-size limit); after an I/O error
        // the call that failed has just left it in errno.
        sistema = sqlite3_system_errno(db_);
        if (sistema == 0 && (ext & 0xff) == SQLITE_IOERR)
            sistema = ultimoErrore;
        if (sistema != 0)
            msg += QStringLiteral(": ") + MotivoErroreFile(sistema);
        break;
    case SQLITE_CONSTRAINT:
        // the date check refuses with its name alone, as the user knows it
        if (ext == SQLITE_CONSTRAINT_CHECK && msg == QLatin1String("CHECK constraint failed: ") + QLatin1String(kVincoloData))
            msg = QString::fromLatin1(kVincoloData);
        break;
    default:
        break;
    }
    throw DbError(classify(ext, msg), msg + (sql.isEmpty() ? QString() : QStringLiteral("\nSQL: ") + sql),
                  QString::number(ext), ext, sistema);
}

namespace {

// A buffer of the connection taken by one statement: the flag given back
// by its taker when the statement is done.
struct Rilascio {
    bool& inUso;
    bool proprio;
    ~Rilascio()
    {
        if (proprio)
            inUso = false;
    }
};

bool onlyBlanks(const char* p, const char* end)
{
    for (; p < end; ++p)
        if (!isspace(static_cast<unsigned char>(*p)) && *p != ';')
            return false;
    return true;
}

} // namespace

void SqliteConnection::bind(sqlite3_stmt* st, const QString& sql, const std::vector<QVariant>& params,
                            std::vector<QByteArray>* testi)
{
    const int expected = sqlite3_bind_parameter_count(st);
    if (expected != int(params.size()))
        throw DbError(DbErrorKind::Usage, QStringLiteral("Numero di parametri errato (%1 invece di %2)\nSQL: %3")
                                               .arg(params.size())
                                               .arg(expected)
                                               .arg(sql));
    // The buffers stay for the next statement, whatever its number of
    // values: a run alternates statements of one value and of many.
    if (testi && testi->size() < size_t(expected))
        testi->resize(size_t(expected));
    for (int i = 0; i < expected; ++i)
        bindValue(st, i + 1, params[size_t(i)], testi ? &(*testi)[size_t(i)] : nullptr);
}

bool SqliteConnection::seenBefore(const QString& sql)
{
    if (seen_.find(sql))
        return true;
    seen_.insert(sql, true);
    return false;
}

namespace {

// The columns of a stepped statement: read after its first step, since a
// statement kept from before a change of a table's structure is prepared
// again by that step. A description made at the count of preparations the
// statement has now is taken as it is.
void describeColumns(sqlite3_stmt* st, DescrizioneColonne& nota)
{
    const int preparazioni = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (nota.preparazioni == preparazioni)
        return;
    const int ncol = sqlite3_column_count(st);
    std::vector<ColumnInfo> columns(static_cast<size_t>(ncol));
    bool senzaTipo = false;
    for (int c = 0; c < ncol; ++c) {
        const DeclType d = parseDecl(sqlite3_column_decltype(st, c));
        ColumnInfo& ci = columns[size_t(c)];
        ci.name = QString::fromUtf8(sqlite3_column_name(st, c));
        ci.kind = d.kind;
        ci.size = d.size;
        ci.precision = d.precision;
        ci.scale = d.scale;
        ci.rowId = ci.name == QLatin1String("qrv_rid");
        senzaTipo = senzaTipo || ci.kind == FieldKind::Unknown;
    }
    nota = DescrizioneColonne{preparazioni, std::move(columns), senzaTipo, NuovaDescrizioneColonne()};
}

// Expression columns take their kind from the first row.
void kindsFromRow(sqlite3_stmt* st, std::vector<ColumnInfo>& columns)
{
    for (size_t c = 0; c < columns.size(); ++c) {
        ColumnInfo& ci = columns[c];
        if (ci.kind != FieldKind::Unknown)
            continue;
        switch (sqlite3_column_type(st, int(c))) {
        case SQLITE_INTEGER: ci.kind = FieldKind::Integer; break;
        case SQLITE_FLOAT: ci.kind = FieldKind::Float; break;
        case SQLITE_TEXT: ci.kind = FieldKind::String; break;
        case SQLITE_BLOB: ci.kind = FieldKind::Bytes; break;
        default: break;
        }
    }
}

void kindsLeft(std::vector<ColumnInfo>& columns)
{
    for (auto& c : columns)
        if (c.kind == FieldKind::Unknown)
            c.kind = FieldKind::String;
}

// Steps a statement to its end: its columns are described in `nota` at the
// first step (a statement without rows too) and given to the result's
// `columns`; each row is handed to Riga with the columns as declared, by
// which its values are read, after the first row has told `columns` the
// kinds its values show. The kinds no row told are then left to the caller
// (kindsLeft). A step that fails goes to Fallito.
template <class Fallito, class Riga>
void scorriRighe(sqlite3_stmt* st, DescrizioneColonne& nota, std::vector<ColumnInfo>& columns, Fallito fallito,
                 Riga riga)
{
    bool described = false;
    bool prima = true;
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fallito(rc);
        if (!described) {
            describeColumns(st, nota);
            columns = nota.columns;
            described = true;
        }
        if (rc == SQLITE_DONE)
            break;
        if (prima) {
            if (nota.senzaTipo)
                kindsFromRow(st, columns);
            prima = false;
        }
        riga(static_cast<const std::vector<ColumnInfo>&>(nota.columns));
    }
}

} // namespace

void SqliteConnection::step(sqlite3_stmt* st, const QString& sql, ResultSet& result, DescrizioneColonne& colonne)
{
    ResultSet rs;
    scorriRighe(
        st, colonne, rs.columns, [&](int rc) { fail(rc, sql); },
        [&](const std::vector<ColumnInfo>& dichiarate) {
            // each value made in its place (a value made first would be
            // moved there and then destroyed, and an assignment over a
            // default value would move it through a swap and destroy one more)
            const size_t ncol = dichiarate.size();
            Row& row = rs.rows.emplace_back();
            row.reserve(ncol);
            for (size_t c = 0; c < ncol; ++c)
                leggiValore(st, int(c), dichiarate[c],
                            [&row](auto&&... parti) { row.emplace_back(std::forward<decltype(parti)>(parti)...); });
        });
    const bool conColonne = !rs.columns.empty();
    result.rowsAffected += conColonne && sqlite3_stmt_readonly(st) ? 0 : sqlite3_changes(db_);
    if (conColonne) {
        if (colonne.senzaTipo)
            kindsLeft(rs.columns);
        result.columns = std::move(rs.columns);
        result.rows = std::move(rs.rows);
        // columns whose kinds a row told are this run's own
        result.descrizione = colonne.senzaTipo ? 0 : colonne.numero;
    }
}

IstruzioneTenuta* SqliteConnection::tenuta(const QString& sql, const std::vector<QVariant>& params)
{
    // a text that changes the structure is never kept: it is not found
    IstruzioneTenuta* kept = db_ ? statements_.find(sql) : nullptr;
    if (!kept)
        return nullptr;
    monitor(sql, params);
    registra(sql, params);
    return kept;
}

TextResult SqliteConnection::execText(const QString& sql, const std::vector<QVariant>& params)
{
    // Only a statement already kept is read here; the first time, and any
    // text exec() would treat otherwise, goes through exec().
    IstruzioneTenuta* t = tenuta(sql, params);
    if (!t)
        return DbConnection::execText(sql, params);
    sqlite3_stmt* st = t->st;
    StatementUse use{st, true};
    bind(st, sql, params);
    TextResult result;
    scorriRighe(st, t->colonne, result.columns, [&](int rc) { fail(rc, sql); }, [&](const std::vector<ColumnInfo>& decls) {
        const int ncol = int(decls.size());
        QStringList row(ncol);
        QString* d = row.data();
        for (int c = 0; c < ncol; ++c) {
            const int type = sqlite3_column_type(st, c);
            if (type == SQLITE_NULL)
                continue;
            const FieldKind k = decls[size_t(c)].kind;
            // A text column's value is its text whatever the engine stored:
            // what readValue() gives it and testoValore() hands back as it is.
            if (k == FieldKind::String || k == FieldKind::Memo)
                d[c] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                         sqlite3_column_bytes(st, c));
            else
                d[c] = testoValore(readValue(st, c, decls[size_t(c)]));
        }
        result.rows.push_back(std::move(row));
    });
    kindsLeft(result.columns);
    return result;
}

PackedText SqliteConnection::execPacked(const QString& sql, const std::vector<QVariant>& params)
{
    // As execText(), each value's text put straight into the common buffer.
    IstruzioneTenuta* t = tenuta(sql, params);
    if (!t)
        return DbConnection::execPacked(sql, params);
    sqlite3_stmt* st = t->st;
    StatementUse use{st, true};
    bind(st, sql, params);
    PackedText result;
    scorriRighe(st, t->colonne, result.columns, [&](int rc) { fail(rc, sql); }, [&](const std::vector<ColumnInfo>& decls) {
        const int ncol = int(decls.size());
        for (int c = 0; c < ncol; ++c) {
            const int type = sqlite3_column_type(st, c);
            if (type == SQLITE_NULL) {
                result.appendNull();
                continue;
            }
            const FieldKind k = decls[size_t(c)].kind;
            if (k == FieldKind::String || k == FieldKind::Memo)
                result.appendUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                  sqlite3_column_bytes(st, c));
            else
                result.append(testoValore(readValue(st, c, decls[size_t(c)])));
        }
    });
    kindsLeft(result.columns);
    return result;
}

size_t SqliteConnection::execConta(const QString& sql, const std::vector<QVariant>& params)
{
    // Only a statement already kept is stepped here; the first time, and any
    // text exec() would treat otherwise, goes through exec().
    IstruzioneTenuta* t = tenuta(sql, params);
    if (!t)
        return DbConnection::execConta(sql, params);
    sqlite3_stmt* st = t->st;
    const bool testi = !std::exchange(testiInUso_, true);
    const Rilascio rilascioTesti{testiInUso_, testi};
    // declared after the texts' release: the statement is reset first
    StatementUse use{st, true};
    bind(st, sql, params, testi ? &testiLegati_ : nullptr);
    for (size_t righe = 0;; ++righe) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            return righe;
        if (rc != SQLITE_ROW)
            fail(rc, sql);
    }
}

void SqliteConnection::execRighe(const QString& sql, const std::vector<QVariant>& params, const LettoreRiga& riga)
{
    // Only a statement already kept is read here; the first time, and any
    // text exec() would treat otherwise, goes through exec().
    IstruzioneTenuta* t = tenuta(sql, params);
    if (!t) {
        DbConnection::execRighe(sql, params, riga);
        return;
    }
    sqlite3_stmt* st = t->st;
    const bool testi = !std::exchange(testiInUso_, true);
    const Rilascio rilascioTesti{testiInUso_, testi};
    const bool propria = !std::exchange(rigaInUso_, true);
    const Rilascio rilascioRiga{rigaInUso_, propria};
    Row altra;
    Row& valori = propria ? rigaLetta_ : altra;
    // declared after the texts' release: the statement is reset first
    StatementUse use{st, true};
    bind(st, sql, params, testi ? &testiLegati_ : nullptr);
    // The columns as the statement's first run described them, while the
    // library has not prepared it again since: each value is read as
    // exec() reads it, by the column's declared type.
    DescrizioneColonne& nota = t->colonne;
    for (size_t i = 0;; ++i) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail(rc, sql);
        if (i == 0)
            describeColumns(st, nota);
        if (rc == SQLITE_DONE)
            return;
        // each value made in its place, as step() makes them (a value made
        // first and moved over the old one costs two destructions)
        const size_t n = nota.columns.size();
        valori.clear();
        valori.reserve(n);
        for (size_t c = 0; c < n; ++c)
            leggiValore(st, int(c), nota.columns[c],
                        [&valori](auto&&... parti) { valori.emplace_back(std::forward<decltype(parti)>(parti)...); });
        if (!riga(i, valori))
            return;
    }
}

ResultSet SqliteConnection::exec(const QString& sql, const std::vector<QVariant>& params)
{
    if (!db_)
        throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("Database non connesso"));
    monitor(sql, params);
    // Whether a table exists, asked hundreds of times while tables are
    // created, each time after a change of structure that would make the
    // statement be prepared again, and by every start for every table: the
    // library answers from the structure it holds, checked against the file's.
    if (ResultSet r; tabellaInMemoria(sql, params, r))
        return r;
    return eseguiPreparata(sql, params);
}

ResultSet SqliteConnection::eseguiPreparata(const QString& sql, const std::vector<QVariant>& params)
{
    registra(sql, params);
    // A statement comes again (with other values, or the same row read at
    // every save): it is prepared once and kept. SQLite prepares a kept
    // statement again by itself when a table it uses changes; a change of
    // structure made here lets them all go (such a text is never kept: the
    // kept ones need not be asked).
    ResultSet result;
    if (IstruzioneTenuta* t = statements_.find(sql)) {
        const bool testi = !std::exchange(testiInUso_, true);
        const Rilascio rilascio{testiInUso_, testi};
        // declared after the texts' release: the statement is reset first
        StatementUse use{t->st, true};
        bind(t->st, sql, params, testi ? &testiLegati_ : nullptr);
        step(t->st, sql, result, t->colonne);
        return result;
    }
    const bool structure = changesSchema(sql);
    if (structure) {
        statements_.clear();
        schemaChanged();
    }
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = utf8.constData();
    const char* end = tail + utf8.size();
    bool first = true;
    while (tail < end) {
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v3(db_, tail, int(end - tail), first ? SQLITE_PREPARE_PERSISTENT : 0, &st, &tail);
        if (rc != SQLITE_OK)
            fail(rc, sql);
        if (!st)
            continue;  // blanks or a comment
        // Only a text of one statement is kept (a script runs statement by
        // statement), with parameters or seen before: a text with its values
        // written in comes once as often as not.
        const bool keep = first && !structure && onlyBlanks(tail, end) && (!params.empty() || seenBefore(sql));
        // a statement run once is described for its run alone
        DescrizioneColonne propria;
        DescrizioneColonne& colonne =
            keep ? statements_.insert(sql, IstruzioneTenuta{st, {}}, sqlite3_stmt_status(st, SQLITE_STMTSTATUS_MEMUSED, 0))
                       .colonne
                 : propria;
        StatementUse use{st, keep};
        if (first)
            bind(st, sql, params);
        else if (sqlite3_bind_parameter_count(st) > 0)
            throw DbError(DbErrorKind::Usage, QStringLiteral("Parametri in uno script\nSQL: ") + sql);
        first = false;
        step(st, sql, result, colonne);
    }
    return result;
}

void SqliteConnection::begin()
{
    exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void SqliteConnection::commit()
{
    exec(QStringLiteral("COMMIT"));
}

void SqliteConnection::rollback()
{
    if (inTransaction())
        exec(QStringLiteral("ROLLBACK"));
}

bool SqliteConnection::reconnect()
{
    statements_.clear();
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    try {
        params_.create = false;
        openDb();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace qrv
