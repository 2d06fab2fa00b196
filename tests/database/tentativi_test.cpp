// The retries of a statement on both engines, through the program's own
// statement routines: what meets a lock is run again once the lock is gone.
#include <functional>

#include "database/dbconnection.h"
#include "database/dbui.h"
#include "framework/services.h"
#include "framework/waitform.h"
#include "tests/database/dbfixture.h"

using namespace qrvtest;

namespace {

class TentativiTest : public DbTest {};
QRV_DB_SUITE(TentativiTest);

// A statement that meets a lock another connection holds is run again, whole,
// once the lock is gone, and its work is done once: a statement of its own
// (whose result is read through the retry) and a dataset's post (whose count
// of rows is). The other connection gives the lock up at the first wait.
TEST_P(TentativiTest, AStatementThatMeetsALockIsRunAgainWhenItIsGone)
{
    creaTabellaSezione(QStringLiteral("t"));
    exec(QStringLiteral("insert into t (key1, key2) values (\"A\", 1)"));
    auto altro = qrv::DbConnection::open(ParametriConnessione(tdb_->params(), db()->GetDatabase()));
    const int lockTimeout = db()->LockTimeout();
    db()->SetLockTimeout(100);
    struct Caso {
        const char* nome;
        std::function<bool()> scrivi;
        QString atteso;
    } casi[] = {
        {"statement", [] { return EseguiSQL(QStringLiteral("update t set rf002 = \"sql\" where key1 = \"A\"")); },
         QStringLiteral("sql")},
        {"post",
         [] {
             TUniTable* t = ApriTabella(QStringLiteral("t"), QString(), true, false, false, true);
             if (!t)
                 return false;
             t->Edit();
             t->FieldByName(QStringLiteral("rf002"))->SetValue(QStringLiteral("post"));
             t->Post();
             ChiudiTabella(t);
             return true;
         },
         QStringLiteral("post")},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        altro->begin();
        altro->exec(QStringLiteral("update t set key2 = 2 where key1 = 'A'"));
        int attese = 0;
        qrv::services().CreaWaitForm = [] { return new TWaitForm; };
        qrv::dbUi().attendi = [&](int) {
            if (attese++ == 0)
                altro->rollback();
        };
        const bool fatto = c.scrivi();
        qrv::services().CreaWaitForm = nullptr;
        qrv::dbUi().attendi = nullptr;
        if (altro->inTransaction())
            altro->rollback();
        EXPECT_TRUE(fatto);
        EXPECT_EQ(attese, 1);
        EXPECT_EQ(scalar(QStringLiteral("select rf002 from t where key1 = \"A\"")).toString(), c.atteso);
        EXPECT_EQ(scalar(QStringLiteral("select key2 from t where key1 = \"A\"")).toInt(), 1) << "the other's change stays undone";
    }
    db()->SetLockTimeout(lockTimeout);
}

} // namespace
