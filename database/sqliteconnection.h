#pragma once
#include "database/dbconnection.h"

struct sqlite3;

namespace qrv {

class SqliteConnection : public DbConnection {
public:
    explicit SqliteConnection(const ConnectParams& params);
    ~SqliteConnection() override;

    DbEngine engine() const override { return DbEngine::SQLite; }
    bool isOpen() const override { return db_ != nullptr; }
    ResultSet exec(const QString& sql, const std::vector<QVariant>& params = {}) override;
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

    const QString& file() const { return params_.file; }

private:
    void openDb();
    [[noreturn]] void fail(int rc, const QString& sql);

    ConnectParams params_;
    sqlite3* db_ = nullptr;
    int lockTimeoutMs_ = 2000;
};

} // namespace qrv
