#include "tests/support/db/testdb.h"

#include "database/dataapi.h"

namespace qrv {

void PrintTo(DbEngine engine, std::ostream* os)
{
    *os << (engine == DbEngine::SQLite ? "SQLite" : "PostgreSQL");
}

} // namespace qrv

namespace qrvtest {

std::string engineLabel(const ::testing::TestParamInfo<DbEngine>& info)
{
    return ::testing::PrintToString(info.param);
}

bool engineRequired()
{
    return qgetenv("QRV_REQUIRE_PG") == "1";
}

QVariant scalarOf(const QString& sql)
{
    TUniQuery* q = EseguiQuery(sql);
    if (!q)
        return QVariant(QStringLiteral("<query failed>"));
    QVariant v = q->IsEmpty() ? QVariant() : q->Field(0)->Value();
    ChiudiQuery(q);
    return v;
}

} // namespace qrvtest
