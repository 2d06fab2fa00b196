#pragma once
// One native connection to an engine (libsqlite3 or libpq): statements in the
// engine's own SQL, results fetched whole, errors as DbError. The database
// object and the lock manager are built on it; nothing above them sees it.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <exception>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <type_traits>
#include <utility>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "database/dberror.h"
#include "database/dialetto.h"
#include "database/sqltranslate.h"

namespace qrv {

// How a column arrives, after the field kinds of the data-access library the
// program was written for: decimal columns of scale up to 4 (and precision up
// to 14) as BCD, wider ones as FMTBCD.
enum class FieldKind { Unknown, String, Memo, BCD, FMTBCD, Integer, Float, Date, DateTime, Boolean, Bytes };

QString fieldKindName(FieldKind k);

struct ColumnInfo {
    QString name;
    FieldKind kind = FieldKind::Unknown;
    int size = 0;       // characters of a String; scale of BCD/FMTBCD
    int precision = 0;  // digits of a decimal
    int scale = -1;     // decimals of a decimal (-1: not a decimal)
    bool rowId = false; // the engine's row identity, added for editing
};

using Row = std::vector<QVariant>;

// A function handed to a routine that calls it before it returns, referred
// to without a copy of it: the calls made for every statement of a batch
// allocate nothing and erase no type. The function must outlive the call it
// is given to.
template <class Firma>
class RifFunzione;

template <class R, class... A>
class RifFunzione<R(A...)> {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, RifFunzione> && std::is_invocable_r_v<R, F&, A...>)
    RifFunzione(F&& f)  // NOLINT(google-explicit-constructor): a function is handed as it is
        : f_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          chiama_([](void* g, A... a) -> R {
              return static_cast<R>((*static_cast<std::remove_reference_t<F>*>(g))(std::forward<A>(a)...));
          })
    {
    }
    R operator()(A... a) const { return chiama_(f_, std::forward<A>(a)...); }

private:
    void* f_;
    R (*chiama_)(void*, A...);
};

// Who reads a select's rows one by one: called with each row's index (from
// 0) and values, which sit in storage that serves again for the next row;
// returns false when it wants no more rows.
using LettoreRiga = RifFunzione<bool(size_t, const Row&)>;

// An operation handed to a routine that runs it, perhaps more than once,
// before it returns (the retries after a lock time-out or a lost connection).
using RifOperazione = RifFunzione<void()>;

struct ResultSet {
    std::vector<ColumnInfo> columns;
    std::vector<Row> rows;
    qint64 rowsAffected = 0;
    // The description the columns are a copy of, when the connection keeps
    // one for the statement (a kept statement's on SQLite): a number given
    // by NuovaDescrizioneColonne() to that description alone, so that two
    // results with the same number have the same columns. 0: none.
    quint64 descrizione = 0;
    int columnIndex(const QString& name) const;
};

// A number no description of columns in this process has had (the kept
// statements' descriptions and the fields of datasets draw from the same).
quint64 NuovaDescrizioneColonne();

// The rows of a select with each value as text, as testoValore() writes the
// value exec() gives (a null as a null text): for readers that want nothing
// but texts, without a typed value made and dropped for each of them.
struct TextResult {
    std::vector<ColumnInfo> columns;
    std::vector<QStringList> rows;
};

// The same rows and texts packed: the values' text one after the other in
// one buffer, with where each ends and which are null. Many rows cost a few
// allocations instead of one for each value, and another thread takes them
// from a few places in memory instead of one for each value.
class PackedText {
public:
    std::vector<ColumnInfo> columns;

    size_t rowCount() const { return columns.empty() ? 0 : ends_.size() / columns.size(); }
    bool isNull(size_t row, size_t column) const { return nulls_[cell(row, column)] != 0; }
    // The text where it is (empty for a null).
    QStringView view(size_t row, size_t column) const
    {
        const size_t i = cell(row, column);
        const quint32 start = i ? ends_[i - 1] : 0;
        return QStringView(text_.data() + start, qsizetype(ends_[i] - start));
    }
    // The text as TextResult gives it: null for a null, else its own copy.
    QString value(size_t row, size_t column) const;

    // Values are added row by row, each row's in column order.
    void appendNull();
    void append(QStringView text);
    void append(const QString& text);  // a null text as a null value
    // A value given as UTF-8, converted in place as QString::fromUtf8()
    // converts it.
    void appendUtf8(const char* utf8, qsizetype bytes);
    // A result's rows packed.
    static PackedText from(TextResult&& rows);

private:
    size_t cell(size_t row, size_t column) const { return row * columns.size() + column; }
    void endValue();  // the text appended last is a value
    std::vector<char16_t> text_;
    std::vector<quint32> ends_;  // per value, in row order
    std::vector<quint8> nulls_;
};

struct ConnectParams {
    DbEngine engine = DbEngine::SQLite;
    // SQLite: the database file ("" or ":memory:" for a private memory database).
    QString file;
    bool create = false;  // SQLite: create the file when missing
    // PostgreSQL.
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    bool osAuthentication = false;  // no user/password: the operating-system user
    QString applicationName;
    int connectTimeoutSeconds = 60;
    // PostgreSQL: the session reads the program's tables, so it learns the
    // server's types it describes their columns with. A session that only
    // takes locks skips that first look at the catalogue, which a new server
    // process answers slowly, and which the start would wait for.
    bool tipiColonne = true;
};

// Values found by the address of the characters of a text the caller keeps.
// A caller that keeps its text hands the same string again and again: while
// a slot holds a shared copy of it, its characters can be neither freed nor
// changed, so the same characters are the same text, found without hashing
// it (statements run thousands of times are hundreds of characters long).
// Only strings that own their characters: a raw one's may change under it.
// Sets of a few slots, the address mixed to choose the set: the twenty-odd
// texts a batch runs for each return all stay, wherever the allocator put
// them.
template <class V, size_t Insiemi = 32, size_t Vie = 4>
class PostiPerIndirizzo {
public:
    // The value kept for a text, or null (always for a raw string).
    V* trova(const QString& testo)
    {
        if (!testo.data_ptr().isMutable())
            return nullptr;
        Posto* s = insieme(testo);
        for (size_t i = 0; i < Vie; ++i)
            if (s[i].chiave.constData() == testo.constData() && s[i].chiave.size() == testo.size())
                return &s[i].valore;
        return nullptr;
    }
    // Keeps the value of a text (nothing for a raw string): in a free slot
    // of its set, else in one whose text only the slot still holds (a text
    // its caller made for one call and let go: its characters stay the
    // slot's, so no string will have them again), else in the slots' turn.
    // The texts built anew for every call thus take one another's slots,
    // not those of the texts their callers keep.
    void metti(const QString& testo, V valore)
    {
        if (!testo.data_ptr().isMutable())
            return;
        Posto* s = insieme(testo);
        Posto* p = nullptr;
        for (size_t i = 0; i < Vie && !p; ++i)
            if (s[i].chiave.isNull())
                p = &s[i];
        for (size_t i = 0; i < Vie && !p; ++i)
            if (s[i].chiave.isDetached())
                p = &s[i];
        if (!p)
            p = &s[turno_++ % Vie];
        *p = Posto{testo, std::move(valore)};
    }
    // Empties the slots whose value the predicate names.
    template <class F>
    void togliSe(F&& togli)
    {
        for (Posto& p : posti_)
            if (!p.chiave.isNull() && togli(p.valore))
                p = Posto{};
    }
    void svuota()
    {
        for (Posto& p : posti_)
            p = Posto{};
    }

private:
    struct Posto {
        QString chiave;
        V valore{};
    };
    Posto* insieme(const QString& testo)
    {
        const quint64 a = quint64(quintptr(testo.constData())) * 0x9E3779B97F4A7C15ull;
        return posti_ + (a >> 40) % Insiemi * Vie;
    }
    Posto posti_[Insiemi * Vie];
    unsigned turno_ = 0;
};

// What was built for a statement text (a prepared statement, a translation),
// kept for when the same text comes again. Past its capacity (a number of
// entries, and a total of their weights, such as the memory they hold) the
// entries used least recently go, handed to `drop` (which frees what the
// engine holds).
template <class V>
class StatementCache {
public:
    using Drop = std::function<void(V&)>;
    explicit StatementCache(qsizetype capacity, Drop drop = {}, qsizetype budget = 0)
        : capacity_(capacity), budget_(budget > 0 ? budget : capacity), drop_(std::move(drop))
    {
    }
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The entry of a text, or null; valid until the next insert or removal.
    V* find(const QString& key)
    {
        // A text the caller keeps is found by its characters' address.
        if (Iter* r = rapidi_.trova(key)) {
            order_.splice(order_.begin(), order_, *r);
            return &order_.front().value;
        }
        auto it = index_.constFind(key);
        if (it == index_.constEnd())
            return nullptr;
        order_.splice(order_.begin(), order_, *it);  // now the most recent
        rapidi_.metti(key, *it);
        return &order_.front().value;
    }
    V& insert(const QString& key, V value, qsizetype weight = 1)
    {
        remove(key);
        while (!order_.empty() && (qsizetype(order_.size()) >= capacity_ || total_ + weight > budget_))
            release(std::prev(order_.end()));
        order_.push_front(Entry{key, std::move(value), weight});
        index_.insert(key, order_.begin());
        total_ += weight;
        return order_.front().value;
    }
    void remove(const QString& key)
    {
        auto it = index_.constFind(key);
        if (it != index_.constEnd())
            release(*it);
    }
    // Drops every entry; forget() only empties the cache, for when the engine
    // has already let go of everything (a new session).
    void clear()
    {
        while (!order_.empty())
            release(order_.begin());
    }
    void forget()
    {
        order_.clear();
        index_.clear();
        total_ = 0;
        rapidi_.svuota();
    }
    qsizetype size() const { return qsizetype(order_.size()); }

private:
    struct Entry {
        QString key;
        V value;
        qsizetype weight = 1;
    };
    using Iter = typename std::list<Entry>::iterator;
    // The texts found last by their characters' address.
    PostiPerIndirizzo<Iter> rapidi_;
    void release(Iter it)
    {
        rapidi_.togliSe([&](const Iter& i) { return i == it; });
        V value = std::move(it->value);
        total_ -= it->weight;
        index_.remove(it->key);
        order_.erase(it);
        if (drop_)
            drop_(value);
    }
    std::list<Entry> order_;  // most recently used first
    QHash<QString, Iter> index_;
    qsizetype total_ = 0;
    qsizetype capacity_;
    qsizetype budget_;
    Drop drop_;
};

class DbConnection {
public:
    virtual ~DbConnection() = default;

    static std::unique_ptr<DbConnection> open(const ConnectParams& params);
    // Keeps an open connection for the next open() with the same server,
    // database and login, which takes it instead of connecting again (the
    // start-up's check of the server hands its connection on). One is kept;
    // an open() with other parameters lets it go.
    static void park(std::unique_ptr<DbConnection> connection);
    // The parked connection when it is on the server and login of `server`,
    // whatever database it sits on; nullptr, and it stays parked, otherwise.
    // The start-up's check of the server is made on the session of the
    // database it will use, which then serves as the server's connection.
    static std::unique_ptr<DbConnection> takeParkedOnServer(const ConnectParams& server);
    // Starts connecting to a server in the background, for a later open()
    // with the same server, database, login and application name, which
    // then waits for it instead of connecting from the start (a server
    // spends a process on each session: the start-up's sessions are made
    // side by side). A connection that failed is made again by that open(),
    // which reports the failure. On the embedded engine, only a database file
    // that exists is opened ahead (opening reads its whole structure), and it
    // is handed on only while its name is still the same file. The
    // statements of `ahead` (reads) are run on the new connection as soon as
    // it is open, for takeAhead().
    // A server that does not answer is given attesaServerMuto() at most.
    static void prepare(const ConnectParams& params, const QStringList& ahead = {});
    // The seconds the start's sessions wait for a server that does not
    // answer: 10, or those of QRV_ATTESA_SERVER (read once, at least 2, the
    // least the server's library waits), which tests of a silent server
    // lower so as not to wait the whole time.
    static int attesaServerMuto();
    // The connection prepare() made for exactly these parameters, taken out of
    // the prepared ones; nullptr when there is none or it failed (with
    // `failureThrown`, its failure is thrown instead, as connecting now would).
    static std::unique_ptr<DbConnection> takePrepared(const ConnectParams& params, bool failureThrown = false);
    // Lets every prepared connection go.
    static void dropPrepared();
    // Whether the connection prepare() is making for exactly these parameters
    // has ended finding its database missing, with no database made by this
    // process since (a start then goes to the service database at once).
    static bool preparedDatabaseMissing(const ConnectParams& params);
    // Told by whoever makes a database, or finds one there that a session
    // may have found missing: such a session is asked for again from now on.
    static void databaseAppeared();

    DbEngine engine() const { return params_.engine; }
    virtual bool isOpen() const = 0;

    // Runs one statement (or, without parameters, a script) in the engine's
    // SQL; placeholders are ? on SQLite and $1.. on PostgreSQL.
    virtual ResultSet exec(const QString& sql, const std::vector<QVariant>& params = {}) = 0;
    // One select with its values as texts; the same rows and texts as exec()
    // and testoValore() give. Here made from exec(); an engine that can hand
    // its texts over directly does so.
    virtual TextResult execText(const QString& sql, const std::vector<QVariant>& params = {});
    // The same rows and texts packed. Here made from execText().
    virtual PackedText execPacked(const QString& sql, const std::vector<QVariant>& params = {});
    // One select whose rows go one by one to `riga`, with the values exec()
    // gives, without a result set; `riga` runs no statement of this
    // connection. Here made from exec(); an engine that can read its rows
    // in place does so.
    virtual void execRighe(const QString& sql, const std::vector<QVariant>& params, const LettoreRiga& riga);
    // Runs a statement for the number of rows it returns, none of them
    // read (an update whose returned row nobody looks at). Here made from
    // exec(); an engine that can step without reading does so.
    virtual size_t execConta(const QString& sql, const std::vector<QVariant>& params);

    // Appends rows[done...] to a table: `columns` quoted already, each row one
    // value per column, converted as statement parameters are; `done` then
    // counts the rows that are in the table. All or nothing inside a
    // transaction: a row that fails takes the rows of the call back out
    // (`done` back where it was) and leaves the transaction usable, so a load
    // tried again after a failure (a lock timeout) starts over. Here one
    // statement prepared once and run for each row, under a savepoint; a
    // server may load them in one bulk copy.
    virtual void insertRows(const QString& table, const QStringList& columns, const std::vector<Row>& rows,
                            size_t& done);
    // The failure of a load the engine took short (a row a trigger passed
    // over): it counts as a row that failed.
    static QString caricoIncompleto(size_t caricati, size_t righe);
    // insertRows of every row in two halves, so that a server can load them
    // while the caller goes on with its own work: iniziaInserimento hands
    // the rows over, concludiInserimento waits for the load and ends as
    // insertRows would (`done` the rows in the table, or its failure thrown).
    // Between the two the connection runs other statements as usual (the
    // first one waits for the load), but no other load. Here the rows are
    // loaded at once and the outcome kept for concludiInserimento.
    virtual void iniziaInserimento(const QString& table, const QStringList& columns, const std::vector<Row>& rows);
    virtual void concludiInserimento(size_t& done);

private:
    size_t caricati_ = 0;
    std::exception_ptr caricoFallito_;

protected:
    // insertRows' loop: runs `sql` (one insert) for rows[done...], moving
    // `done` on; returns the rows the engine says it inserted.
    virtual size_t insertEach(const QString& sql, const std::vector<Row>& rows, size_t& done);

public:

    // Transactions of the connection (no nesting here: the database object counts).
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    // No other connection can write to this database now: the embedded
    // engine inside a write transaction of this connection. A row read
    // then, with nothing written by this process since (writeGeneration)
    // and this still so, is the row the table holds.
    virtual bool scrittureAltruiEscluse() const { return false; }

    // Whether each statement inside a transaction runs under a savepoint of
    // its own, so that its failure leaves the transaction usable (an engine
    // whose failed statement spoils the transaction does so; others have
    // nothing to do).
    virtual void setStatementSavepoints(bool) {}

    // Time a statement waits for a lock held by another connection before it
    // fails with a LockTimeout error.
    virtual void setLockTimeout(int ms) = 0;

    virtual QString serverVersion() const = 0;
    virtual QString clientVersion() const = 0;
    virtual QString currentDatabase() const = 0;
    virtual int sessionId() const = 0;

    // Tries to reconnect after a lost connection.
    virtual bool reconnect() = 0;

    // Placeholder of the n-th parameter (1-based).
    QString placeholder(int n) const { return Dialetto(engine()).Segnaposto(n); }
    QString quote(const QString& ident) const { return Dialetto(engine()).Quota(ident); }
    const TDialetto& dialetto() const { return Dialetto(engine()); }

    // A statement that only makes something new (a table that hides none, an
    // index, a domain): the statements prepared before it read as they did.
    static bool onlyCreates(const QString& sql);
    // The statement makes one of the program's domains (changing no table).
    static bool makesDomain(const QString& sql);
    // True for a statement that changes the structure of the database
    // (create, alter, drop): what was kept about tables goes with it.
    static bool changesSchema(const QString& sql);

    // Counts the changes of structure made by any connection of this process
    // (a change inside a transaction counts again when the transaction ends).
    // What was read before a change may no longer hold after it.
    static quint64 schemaGeneration();
    // Counts the statements handed to the engines by any connection of this
    // process that may change something: all but a lone select. The same
    // count before and after means this process wrote nothing in between,
    // so what it read then still holds as far as its own writes go.
    static quint64 writeGeneration();
    // The same, but for the opening and release of a savepoint (a nested
    // level of a transaction begins or ends without changing any row): the
    // same count means no row was changed by this process in between.
    static quint64 dataGeneration();

    // The result of a statement that prepare() ran ahead on this connection,
    // handed once; nothing when it was not run ahead, failed, or this process
    // has changed a structure since it ran.
    std::optional<ResultSet> takeAhead(const QString& sql);
    // Lets every result run ahead go: another program may have changed the
    // structure since they ran.
    void forgetAhead() { ahead_.clear(); }

    // A select (the engine's text and its values) that the caller will run
    // shortly: a server is sent it, with any others asked since, in the
    // round trip of the next lone select this connection runs outside a
    // transaction, and takeBeside() hands its rows once to the caller's run
    // of the same text and values. Other reads may come between; a statement
    // that may write, a change of structure, the next selects sent ahead or
    // forgetBeside() lets them go, so that rows never taken are not handed
    // to a later run, which could then miss another session's writes. Here
    // nothing is sent ahead (an engine in the process has no round trip to
    // save): the caller runs it.
    virtual void readBeside(const QString& sql, const std::vector<QVariant>& params)
    {
        (void)sql;
        (void)params;
    }
    std::optional<ResultSet> takeBeside(const QString& sql, const std::vector<QVariant>& params);
    // Lets the rows read beside go, taken or not, and a select asked to be
    // read beside that was not sent yet: the reads that asked for it are over.
    virtual void forgetBeside() { beside_.clear(); }

    // Statements handed to the engine are echoed here while the SQL monitor is on.
    static void setMonitor(std::function<void(const QString&)> sink);
    static void monitor(const QString& sql);
    // A statement with bound values is echoed with each value written in
    // place of its placeholder, as the statement read before its values were
    // bound; nothing is written while the monitor is off.
    void monitor(const QString& sql, const std::vector<QVariant>& params) const;
    // The engine's text `sql` with each placeholder outside its literals and
    // quoted names ("?", or "$n" where they are numbered) replaced by its
    // value as an SQL literal: texts quoted with their apostrophes doubled,
    // numbers as they are, null as null.
    static QString withValuesWrittenIn(const QString& sql, const std::vector<QVariant>& params, bool numbered);
    // Statements the engine runs, each with its values, and the steps of the
    // transactions ("BEGIN", "COMMIT", "ROLLBACK", "SAVEPOINT ...") while a
    // recorder is set (the benchmarks replay them on the bare engine). The
    // main thread's only; nothing is recorded while none is set.
    using Registratore = std::function<void(const QString& sql, const std::vector<QVariant>& params)>;
    static void setRegistratore(Registratore r);
    void registra(const QString& sql, const std::vector<QVariant>& params = {}) const
    {
        if (registratore()) {
            canaleInRegistrazione() = canale_;
            registratore()(sql, params);
        }
    }
    // The connections of the process's other stores (its lock store's) are
    // told apart from the database's own: the recorder asks, for the
    // statement it is handed, which connection ran it (0 the database's).
    void setCanaleRegistrazione(int canale) { canale_ = canale; }
    static int canaleRegistrato() { return canaleInRegistrazione(); }
    static constexpr int kCanaleBlocchi = 1;

protected:
    DbConnection(const ConnectParams& params, DbEngine engine) : params_(params) { params_.engine = engine; }

    static void schemaChanged();
    // The rows of the selects read beside another (readBeside), those that ran.
    struct Beside {
        QString sql;
        std::vector<QVariant> params;
        quint64 writes = 0, schema = 0;  // the generations when it ran
        ResultSet result;
    };
    std::vector<Beside> beside_;

    ConnectParams params_;
    int lockTimeoutMs_ = 2000;

private:
    static Registratore& registratore();
    static int& canaleInRegistrazione()
    {
        static int canale = 0;
        return canale;
    }
    int canale_ = 0;
    struct Ahead {
        QString sql;
        quint64 generation = 0;  // when it ran
        ResultSet result;
    };
    std::vector<Ahead> ahead_;
    // When prepare() was asked for this connection: a change of structure
    // since then means the session's first look at the types is stale.
    std::optional<quint64> preparedAt_;
    // The embedded engine's file a connection made ahead opened (device, inode).
    std::optional<std::pair<dev_t, ino_t>> fileIdentity_;
};

} // namespace qrv
