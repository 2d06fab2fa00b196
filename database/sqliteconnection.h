#pragma once
#include "database/dbconnection.h"
#include "database/dialetto.h"

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qrv {

// The columns of a statement as a run described them (each kind as its
// declaration gives it), and the count of the statement's preparations then.
struct DescrizioneColonne {
    int preparazioni = -1;
    std::vector<ColumnInfo> columns;
    // Some column's kind is not declared (an expression's): a run's first
    // row tells it.
    bool senzaTipo = false;
    // This description's number (NuovaDescrizioneColonne), given to the
    // results that take its columns as they are.
    quint64 numero = 0;
};

// A statement kept for its text, with its columns as its last described
// run found them: a run after which the library has not prepared it again
// takes them as they are.
struct IstruzioneTenuta {
    sqlite3_stmt* st = nullptr;
    DescrizioneColonne colonne;
};

class SqliteConnection : public DbConnection {
public:
    explicit SqliteConnection(const ConnectParams& params);
    // Opens an existing file and reads its structure without writing to it
    // (a damaged file is left as it is for the start's check to find): the
    // settings that may write wait for completaApertura().
    struct SenzaScritture {};
    SqliteConnection(const ConnectParams& params, SenzaScritture);
    void completaApertura();
    // The library's process-wide settings, made once before its first use;
    // a connection opened on another thread needs them made beforehand.
    static void configuraLibreria();
    // How this engine's SQL differs from the others'.
    static const TDialetto& dialetto();
    // Whether another connection, of this process or another, has the
    // database `file` open (the program keeps its databases in WAL mode,
    // whose connections hold a shared lock for as long as they are open).
    // Asked without waiting and through the engine only; nothing is kept.
    static bool fileInUso(const QString& file);
    ~SqliteConnection() override;

    bool isOpen() const override { return db_ != nullptr; }
    ResultSet exec(const QString& sql, const std::vector<QVariant>& params = {}) override;
    TextResult execText(const QString& sql, const std::vector<QVariant>& params = {}) override;
    PackedText execPacked(const QString& sql, const std::vector<QVariant>& params = {}) override;
    void execRighe(const QString& sql, const std::vector<QVariant>& params, const LettoreRiga& riga) override;
    size_t execConta(const QString& sql, const std::vector<QVariant>& params) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    bool scrittureAltruiEscluse() const override;
    void setLockTimeout(int ms) override;
    QString serverVersion() const override;
    QString clientVersion() const override;
    QString currentDatabase() const override;
    int sessionId() const override;
    bool reconnect() override;
    void insertRows(const QString& table, const QStringList& columns, const std::vector<Row>& rows,
                    size_t& done) override;

protected:
    size_t insertEach(const QString& sql, const std::vector<Row>& rows, size_t& done) override;

    const QString& file() const { return params_.file; }

private:
    // The statement kept for `sql`, echoed and recorded as run; null when
    // none is kept yet (or the text changes the schema): exec() runs it then.
    IstruzioneTenuta* tenuta(const QString& sql, const std::vector<QVariant>& params);
    // With `impostazioni`, a file's settings are made at once (see impostaFile).
    void openDb(bool impostazioni = true);
    // The journal kept beside the file, and how often it waits for the disk.
    void impostaFile();
    [[noreturn]] void fail(int rc, const QString& sql);
    // True when the text was run lately (it is noted otherwise).
    bool seenBefore(const QString& sql);
    // With `testi`, the texts bound are kept there (see bindValue).
    void bind(sqlite3_stmt* st, const QString& sql, const std::vector<QVariant>& params,
              std::vector<QByteArray>* testi = nullptr);
    // Steps `st` to its end; `colonne` is the description of its columns
    // (a kept statement's, or a new one for a statement run once).
    void step(sqlite3_stmt* st, const QString& sql, ResultSet& result, DescrizioneColonne& colonne);
    // exec() past the monitor: the statement prepared, or kept, and run.
    ResultSet eseguiPreparata(const QString& sql, const std::vector<QVariant>& params);
    // The dialect's question whether a table exists, answered in `result`
    // without the statement inside a write transaction in which it was
    // asked once (the library's structure is then the file's, and stays so
    // until the transaction ends); false to run the statement.
    bool tabellaInMemoria(const QString& sql, const std::vector<QVariant>& params, ResultSet& result);
    // Runs one prepared insert for rows[done...]; returns the rows inserted.
    size_t insertLoop(const QString& sql, const std::vector<Row>& rows, size_t& done);
    // For a load of many rows into an empty table whose only triggers are
    // the program's date triggers: the select that finds the dates of a row
    // that would have made an insert trigger act; empty when the load runs
    // with its triggers.
    QString differibile(const QString& table);

    // Statements kept: how many, and the memory they may hold together (the
    // insert of a row of 300 columns with its checks takes about a megabyte).
    static constexpr int kStatementsKept = 64;
    static constexpr qsizetype kStatementsMemory = 16 * 1024 * 1024;

    // Loads at least this long go with their date triggers checked once at the end.
    static constexpr size_t kRigheDifferite = 64;

    sqlite3* db_ = nullptr;
    // While insertRows runs: differibile()'s select for its load.
    QString controlloDifferito_;
    // Transactions ended (committed or rolled back), and the one in which
    // the structure was last read by a statement under the write lock.
    quint64 transazioni_ = 1;
    quint64 schemaVerificato_ = 0;
    StatementCache<IstruzioneTenuta> statements_;
    StatementCache<bool> seen_{4 * kStatementsKept};
    // The texts bound to the kept statement that runs (until its reset): a
    // run over many rows binds without a copy of each value. Taken by one
    // statement at a time; one run inside another copies its values.
    std::vector<QByteArray> testiLegati_;
    bool testiInUso_ = false;
    // The values of the row execRighe() hands over, their storage kept from
    // one statement to the next (a read inside another's has its own).
    Row rigaLetta_;
    bool rigaInUso_ = false;
};

} // namespace qrv
