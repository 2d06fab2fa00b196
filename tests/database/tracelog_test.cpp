// The trace table and the named locks, on both engines.
#include "database/resinfo.h"
#include "database/systables_trace.h"
#include "database/tablecreate.h"
#include "tests/database/systables_fixture.h"

using namespace qrvtest;

// Each test starts with table 495 just created, so the row counts and the reads of identifiers not
// yet written rest on no earlier rows.
class TraceLog : public DefTest {
protected:
    void SetUp() override
    {
        DefTest::SetUp();
        // A skip or a fatal failure in the base set-up only returns from that function, so without
        // this check the steps below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        caricaDaMemoria();
        ASSERT_TRUE(CreaTabellaDiPartenza(495, false, nullptr, 0));
    }
};
QRV_DB_SUITE(TraceLog);

TEST_P(TraceLog, OneRowPerIdentifierWithTheLastText)
{
    QString d;
    LeggiTraceLog("ImportaDati_tbgen_x", d);
    EXPECT_TRUE(d.isEmpty());
    EXPECT_FALSE(EsisteTraceLog("ImportaDati_tbgen_x"));
    ASSERT_TRUE(ScriviTraceLog("ImportaDati_tbgen_x", "20250101080000"));
    // The second write under the same identifier must replace the first text, and its two kinds of
    // quote must come back unchanged.
    ASSERT_TRUE(ScriviTraceLog("ImportaDati_tbgen_x", "l'anno \"x\""));
    EXPECT_TRUE(EsisteTraceLog("IMPORTADATI_TBGEN_X"));  // identifiers compare without regard to case
    LeggiTraceLog("ImportaDati_tbgen_x", d);
    EXPECT_EQ(d, "l'anno \"x\"");
    // The count has no condition on the identifier: two writes that leave 1 row show that the
    // second added none.
    EXPECT_EQ(scalar("select count(*) from " + GetNomeTabellaRes(495, 0)).toInt(), 1);
    EXPECT_TRUE(CancellaTraceLog("ImportaDati_tbgen_x"));
    EXPECT_FALSE(EsisteTraceLog("ImportaDati_tbgen_x"));
}

TEST_P(TraceLog, SeveralIdentifiersAreReadAtOnce)
{
    EXPECT_TRUE(LeggiTraceLog(QStringList{}).isEmpty());
    EXPECT_TRUE(LeggiTraceLog(QStringList{"ImportaDati_a"}).isEmpty());
    ASSERT_TRUE(ScriviTraceLog("ImportaDati_a", "20250101080000"));
    ASSERT_TRUE(ScriviTraceLog("ImportaDati_B", "l'anno \"x\""));
    // This row is not asked for below, so the exact comparison also proves that other identifiers
    // stay out of the result.
    ASSERT_TRUE(ScriviTraceLog("Altro", "z"));
    const QHash<QString, QString> letti = LeggiTraceLog(QStringList{"importadati_A", "ImportaDati_b", "ImportaDati_c"});
    // by the identifiers as asked, compared without regard to case; one without a row is not there
    EXPECT_EQ(letti, (QHash<QString, QString>{{"importadati_A", "20250101080000"}, {"ImportaDati_b", "l'anno \"x\""}}));
}

TEST_P(TraceLog, NamedLocksAreTableLocksOfTheManager)
{
    ASSERT_TRUE(AcquisisciLock("Lock_Trasco_Dati", "Riporto dati in corso", false));
    EXPECT_EQ(GetLocks()->Conteggio(ltTabella, NomeLock("Lock_Trasco_Dati", ltTabella)), 1);
    bool trovato = false;
    // The list shows the name in upper case, whatever case it was acquired with, and carries the
    // text given on acquiring.
    for (const TLockRiga& r : GetLocks()->ListaLocks())
        trovato = trovato || (r.Tipo == "TBL" && r.Nome == "LOCK_TRASCO_DATI" && r.Info == "Riporto dati in corso");
    EXPECT_TRUE(trovato);
    EXPECT_TRUE(RilasciaLock("Lock_Trasco_Dati"));
    EXPECT_EQ(GetLocks()->Conteggio(ltTabella, NomeLock("Lock_Trasco_Dati", ltTabella)), 0);
}
