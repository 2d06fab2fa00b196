#include "database/dbconnection.h"

#include "database/pgconnection.h"
#include "database/sqliteconnection.h"

namespace qrv {

namespace {
std::function<void(const QString&)>& monitorSink()
{
    static std::function<void(const QString&)> sink;
    return sink;
}
} // namespace

QString fieldKindName(FieldKind k)
{
    static const char* names[] = {"ftUnknown", "ftString", "ftMemo", "ftBCD", "ftFMTBcd", "ftLargeint",
                                  "ftFloat", "ftDate", "ftDateTime", "ftBoolean", "ftBlob"};
    return QString::fromLatin1(names[int(k)]);
}

int ResultSet::columnIndex(const QString& name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

std::unique_ptr<DbConnection> DbConnection::open(const ConnectParams& params)
{
    if (params.engine == DbEngine::SQLite)
        return std::make_unique<SqliteConnection>(params);
    return std::make_unique<PgConnection>(params);
}

void DbConnection::setMonitor(std::function<void(const QString&)> sink)
{
    monitorSink() = std::move(sink);
}

void DbConnection::monitor(const QString& sql)
{
    if (monitorSink())
        monitorSink()(sql);
}

} // namespace qrv
