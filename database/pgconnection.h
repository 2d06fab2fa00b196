#pragma once
#include <QHash>
#include <QSet>
#include <exception>
#include <functional>

#include "database/dbconnection.h"
#include "database/dialetto.h"

struct pg_conn;
struct pg_result;

namespace qrv {

class PgConnection : public DbConnection {
public:
    explicit PgConnection(const ConnectParams& params);
    // How this engine's SQL differs from the others'.
    static const TDialetto& dialetto();
    ~PgConnection() override;

    bool isOpen() const override;
    ResultSet exec(const QString& sql, const std::vector<QVariant>& params = {}) override;
    // The rows in one COPY, under the statement's savepoint.
    void insertRows(const QString& table, const QStringList& columns, const std::vector<Row>& rows, size_t& done) override;
    // The COPY sent whole and ended, not waited for: the server loads the
    // rows while the caller goes on.
    void iniziaInserimento(const QString& table, const QStringList& columns, const std::vector<Row>& rows) override;
    void concludiInserimento(size_t& done) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void setLockTimeout(int ms) override;
    QString serverVersion() const override;
    QString clientVersion() const override;
    QString currentDatabase() const override;
    int sessionId() const override;
    bool reconnect() override;

    // Inside a transaction every statement runs under a savepoint, so that a
    // failed statement does not abort the statements that follow it.
    void setStatementSavepoints(bool on) override { savepoints_ = on; }
    void readBeside(const QString& sql, const std::vector<QVariant>& params) override;
    void forgetBeside() override;

    // Runs a text of several statements (no parameters) in one round trip and
    // gives each statement's result, in order. The first error is thrown and
    // the statements after it are not run.
    std::vector<ResultSet> execBatch(const QString& sql);
    // Groups of statements (no parameters) sent at once in a pipeline, each
    // group run by the server as one transaction whose end it reports as
    // soon as it is there, while the next groups are still under way.
    void inviaGruppi(const std::vector<QStringList>& gruppi);
    // The end of the next group sent, awaited: true when all of it was done
    // (a group that fails leaves nothing of itself, the next ones still run).
    // Throws when the session is lost.
    bool esitoGruppo();
    // A value as a text literal of this server, for execBatch.
    QString literal(const QString& value) const;

    // Server-side keepalives: a workstation that vanishes is noticed in seconds.
    void setKeepalives(int idleSeconds, int intervalSeconds, int count);

    void clearMetadata() { tableTypes_.clear(); }
    // A column as a result set of this server describes it, from its type
    // (the base type of a domain), its type modifier, its table and number.
    void describeColumn(ColumnInfo& ci, unsigned type, int mod, unsigned table, int column);
    // Where the lengths of the program's text columns of a table are known
    // already (the database object's catalogue): column number -> length.
    // False when the table is not known there: the server is asked.
    void setVarcharSource(std::function<bool(unsigned table, QHash<int, int>& sizes)> source)
    {
        varcharSource_ = std::move(source);
    }
    unsigned citextOid() const { return citextOid_; }
    void refreshTypes();

private:
    void connectDb();
    void setupSession();
    void endTransaction();
    // Sends a statement (with parameters: as a statement prepared once and
    // kept, `kept` true) and reads its results; gives the first error, if any.
    // `prefix`: statements sent before `sql` in its round trip (without parameters only).
    // `savepoint`: the guarding savepoint set first (1) or moved (2), in the
    // same round trip when `sql` is a kept statement with parameters.
    // `accanto`: selects sent after it in the same pipeline (readBeside).
    struct DaLeggere {
        QString sql;
        std::vector<QVariant> params;
    };
    pg_result* run(const QString& sql, const std::vector<QVariant>& params, ResultSet* into, bool* kept,
                   const char* prefix = nullptr, int savepoint = 0, const std::vector<DaLeggere>* accanto = nullptr);
    // The values of a statement's parameters as the server takes them (null: a null value).
    static void testiParametri(const std::vector<QVariant>& params, std::vector<QByteArray>& values,
                               std::vector<const char*>& ptrs);
    // Sends the kept statement `name` and the selects `accanto` in one
    // pipeline and reads the results of all: the statement's into
    // `results`, each select's rows kept for takeBeside() when it ran. False
    // when the connection could not take a pipeline now.
    bool inviaConAccanto(const QByteArray& name, const std::vector<const char*>& values, std::vector<pg_result*>& results,
                         const std::vector<DaLeggere>& accanto);
    std::vector<DaLeggere> daLeggereAccanto_;
    // Sends the savepoint's statements and the kept statement `name` in one
    // pipeline; false when the connection could not take a pipeline now.
    bool inviaInCoda(const QByteArray& name, const std::vector<const char*>& values, int savepoint,
                     std::vector<pg_result*>& results, const QString& sql);
    // Reads the results of a statement: rows into `into`, the first error given back.
    pg_result* leggiRisultati(std::vector<pg_result*>& results, ResultSet* into);
    void readRows(pg_result* r, ResultSet& into);
    void dropPrepared(QByteArray& name);
    // The kept statements go (after a change of structure).
    void forgetPrepared();
    [[noreturn]] void fail(pg_result* res, const QString& sql);
    void simple(const char* sql);
    void describe(pg_result* res, ResultSet& rs);
    // The length of a text column of the program's own type (-1 for any other).
    int varcharSize(unsigned tableOid, int column);
    // Whether a column type is the case-insensitive text the program's text
    // type is made of.
    bool isCitext(unsigned type);

    // Sends rows[da...] in one COPY and ends it; its result is read by
    // attendiCarico. A failure before the rows could be sent is thrown here.
    void inviaCopia(const QString& table, const QStringList& columns, const std::vector<Row>& rows, size_t da);
    // Reads the result of a COPY sent and not yet read (every statement does
    // so first): its failure, the statement's savepoint rolled back, is kept
    // for concludiInserimento.
    void attendiCarico();
    struct TCarico {
        bool inCorso = false;  // sent, its result not read yet
        bool inviato = true;   // every row reached the server
        bool guard = false;    // under the statement's savepoint
        QString sql;
        size_t attese = 0, copiate = 0;
        std::exception_ptr errore;
    } carico_;

    pg_conn* conn_ = nullptr;
    bool savepoints_ = true;
    bool savepointOpen_ = false;
    bool schemaInTransaction_ = false;  // a change of structure waits for the end of its transaction
    unsigned citextOid_ = 0;
    QHash<unsigned, QHash<int, int>> tableTypes_;
    QSet<unsigned> otherTypes_;  // types of the database's own asked for that are not that text
    std::function<bool(unsigned, QHash<int, int>&)> varcharSource_;  // table oid -> column number -> length of its text type
    static constexpr int kPreparedKept = 64;
    StatementCache<QByteArray> prepared_;  // statement text -> name on the server
    quint64 preparedSeq_ = 0;
};

} // namespace qrv
