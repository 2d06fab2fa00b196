#include "tests/support/db/testdb.h"

#include <QRandomGenerator>
#include <libpq-fe.h>

#include "database/dataapi.h"
#include "database/locks.h"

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

bool serverParams(DbEngine engine, const QString& dataFolder, TServerParams* out, QString* why)
{
    TServerParams p;
    p.Engine = engine;
    if (engine == DbEngine::SQLite) {
        p.Server = dataFolder;
        *out = p;
        return true;
    }
    const QByteArray conninfo = qgetenv("QRV_TEST_PG");
    if (conninfo.isEmpty()) {
        *why = QStringLiteral("QRV_TEST_PG is not set");
        return false;
    }
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.constData(), &err);
    if (!opts) {
        *why = QStringLiteral("QRV_TEST_PG is not a connection string: ") + QString::fromUtf8(err ? err : "");
        PQfreemem(err);
        return false;
    }
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString v = QString::fromUtf8(o->val);
        if (qstrcmp(o->keyword, "host") == 0)
            p.Server = v;
        else if (qstrcmp(o->keyword, "port") == 0)
            p.Port = v.toInt();
        else if (qstrcmp(o->keyword, "user") == 0)
            p.Utente = v;
        else if (qstrcmp(o->keyword, "password") == 0)
            p.Password = v;
    }
    PQconninfoFree(opts);
    *out = p;
    return true;
}

QString engineMissing(DbEngine engine)
{
    if (engine == DbEngine::PostgreSQL && qgetenv("QRV_TEST_PG").isEmpty())
        return QStringLiteral("QRV_TEST_PG is not set");
    return QString();
}

bool engineRequired()
{
    return qgetenv("QRV_REQUIRE_PG") == "1";
}

TestDatabase::TestDatabase(DbEngine engine) : engine_(engine)
{
    if (!serverParams(engine, dir_.path(), &params_, &why_))
        return;
    db_ = std::make_unique<TUniDB>();
    db_->SetLockTimeout(500);
    db_->SetRetryInterval(50);
    if (!db_->ConnettiServer(params_)) {
        why_ = QStringLiteral("cannot connect to the server");
        return;
    }
    name_ = QStringLiteral("qrv_t_%1").arg(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 0, 16);
    if (!db_->CreaDatabase(name_) || !db_->ConnettiDatabase(name_)) {
        why_ = QStringLiteral("cannot create the test database");
        return;
    }
    ok_ = true;
}

TestDatabase::~TestDatabase()
{
    if (!db_)
        return;
    DoneLocks();
    if (GetUniDB() == db_.get())
        SetUniDB(nullptr);
    db_->DisconnettiServer();
    if (engine_ == DbEngine::PostgreSQL && ok_) {
        TUniDB admin;
        if (admin.ConnettiServer(params_))
            admin.connection().exec(QStringLiteral("drop database if exists \"%1\" with (force)").arg(name_));
    }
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
