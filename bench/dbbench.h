#pragma once
// A database of each engine for the database benchmarks: an SQLite file in a
// temporary folder, or a database of its own on the PostgreSQL server named
// by QRV_TEST_PG (absent: the PostgreSQL benchmarks are skipped).

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <libpq-fe.h>
#include <memory>

#include "bench/rawpg.h"
#include "database/dataapi.h"
#include "platform/dialogs.h"

namespace qrvbench {

class Database {
public:
    explicit Database(qrv::DbEngine e) : engine_(e)
    {
        params_.Engine = e;
        if (e == qrv::DbEngine::SQLite) {
            params_.Server = dir_.path();
        } else {
            const QByteArray ci = qgetenv("QRV_TEST_PG");
            if (ci.isEmpty())
                return;
            char* err = nullptr;
            PQconninfoOption* opts = PQconninfoParse(ci.constData(), &err);
            if (!opts)
                return;
            for (PQconninfoOption* o = opts; o->keyword; ++o) {
                if (!o->val)
                    continue;
                const QString v = QString::fromUtf8(o->val);
                if (qstrcmp(o->keyword, "host") == 0) params_.Server = v;
                else if (qstrcmp(o->keyword, "port") == 0) params_.Port = v.toInt();
                else if (qstrcmp(o->keyword, "user") == 0) params_.Utente = v;
                else if (qstrcmp(o->keyword, "password") == 0) params_.Password = v;
            }
            PQconninfoFree(opts);
        }
        db_ = std::make_unique<TUniDB>();
        name_ = QStringLiteral("qrv_b_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
        ok_ = db_->ConnettiServer(params_) && db_->CreaDatabase(name_) && db_->ConnettiDatabase(name_);
        if (ok_)
            SetUniDB(db_.get());
    }
    ~Database()
    {
        DoneLocks();
        if (GetUniDB() == db_.get())
            SetUniDB(nullptr);
        if (!db_)
            return;
        db_->DisconnettiServer();
        if (engine_ == qrv::DbEngine::PostgreSQL && ok_) {
            TUniDB admin;
            if (admin.ConnettiServer(params_))
                admin.connection().exec(QStringLiteral("drop database if exists \"%1\" with (force)").arg(name_));
        }
    }
    bool ok() const { return ok_; }
    TUniDB* db() const { return db_.get(); }
    const QString& name() const { return name_; }

private:
    qrv::DbEngine engine_;
    QTemporaryDir dir_;
    TServerParams params_;
    std::unique_ptr<TUniDB> db_;
    QString name_;
    bool ok_ = false;
};

inline const char* engineName(qrv::DbEngine e)
{
    return e == qrv::DbEngine::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace qrvbench
