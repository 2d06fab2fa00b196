/*
 * Gives each test its own database through SetUniDB, and checks for unshown dialogs and open
 * datasets before destroying it.
 */
#include "tests/database/dbfixture.h"

namespace qrvtest {

void DbTest::SetUp()
{
    QRV_REQUIRE_ENGINE(GetParam());
    tdb_ = std::make_unique<TestDatabase>(GetParam());
    ASSERT_TRUE(tdb_->ok()) << tdb_->why().toStdString();
    SetUniDB(tdb_->db());
}

// Also runs when SetUp stopped early, so tdb_ may still be null here.
void DbTest::TearDown()
{
    EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0) << "an expected dialog was not shown";
    if (tdb_ && tdb_->db()) {
        EXPECT_TRUE(tdb_->db()->ListaElementi().empty()) << "datasets left open";
    }
    tdb_.reset();
}

void DbTest::exec(const QString& sql)
{
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(EseguiSQL(sql)) << sql.toStdString();
}

void DbTest::creaTabellaSezione(const QString& name)
{
    // The third value is the text width, 0 for the other kinds.
    TListaCampiDef defs{{QStringLiteral("key1"), tcText, 16},  {QStringLiteral("key2"), tcInteger, 0},
                        {QStringLiteral("rf001"), tcFloat, 0}, {QStringLiteral("rf002"), tcText, 20},
                        {QStringLiteral("rf003"), tcDate, 0},  {QStringLiteral("rf004"), tcMemo, 0}};
    ASSERT_TRUE(CreaTabella(name, defs));
}

} // namespace qrvtest
