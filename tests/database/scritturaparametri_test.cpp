// Writes with bound values (EseguiSQLParametri), on both engines: values
// that an inlined text would spoil, a statement run many times, failures
// reported as EseguiSQL reports them, and the prepared statement kept or let
// go across a change of the table.
#include "database/dbvalue.h"
#include "framework/importo.h"
#include "tests/database/dbfixture.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

// Writes rows with EseguiSQLParametri, the values bound to question marks, and reads them back
// with EseguiSelectParametri. SetUp makes the table t for each test, and riga fetches the columns
// rf001, rf002 and rf004 of one key pair for comparison. Amounts are compared as TImporto and the
// rest as text. The failure test counts the dialogs around each call, while the last test runs the
// same two statement texts before and after t changes shape.
class ScritturaParametriTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it has to
        // be checked here before the table is created.
        if (IsSkipped() || HasFailure())
            return;
        creaTabellaSezione(QStringLiteral("t"));
    }
    // The row of a key as the engine gives it back.
    qrv::Row riga(const QString& key1, int key2)
    {
        qrv::ResultSet r;
        EXPECT_TRUE(EseguiSelectParametri(QStringLiteral("select rf001, rf002, rf004 from t where key1 = ? and key2 = ?"),
                                          {key1, key2}, r));
        // A key that is not found gives an empty row, so a caller that indexes the result relies
        // on the row being there.
        return r.rows.empty() ? qrv::Row() : r.rows.front();
    }
};
QRV_DB_SUITE(ScritturaParametriTest);

TEST_P(ScritturaParametriTest, ValuesAreWrittenAndReadBackExactly)
{
    const QString insert = QStringLiteral("insert into t (key1, key2, rf001, rf002, rf004) values (?, ?, ?, ?, ?)");
    // The texts hold what would upset a statement built by pasting: apostrophes, double quotes, a
    // question mark that is not a placeholder, accented letters. 9999999999.99999 has 15
    // significant digits, ten before the point and five after.
    struct Caso {
        const char* importo;  // the decimal's text; null for a null
        QVariant testo;
        QVariant memo;
    } casi[] = {
        {"1234567.89", QStringLiteral("l'anno \"x\""), QStringLiteral("a ? b")},
        {"-0.01", QStringLiteral("''"), QStringLiteral("\"")},
        {"9999999999.99999", QStringLiteral(""), QVariant()},
        {nullptr, QVariant(), QStringLiteral("è € ü")},
    };
    int k = 0;
    for (const Caso& c : casi) {
        ++k;
        // The amount is bound as its decimal text and not as a double, so no binary rounding comes
        // in on the way.
        const QVariant importo = c.importo ? QVariant(TImporto::Da(QString::fromLatin1(c.importo)).Testo()) : QVariant();
        ASSERT_TRUE(EseguiSQLParametri(insert, {QStringLiteral("CF"), k, importo, c.testo, c.memo})) << k;
        const qrv::Row r = riga(QStringLiteral("CF"), k);
        // Stops the test before r[0] to r[2] are read if the row did not come back.
        ASSERT_EQ(r.size(), 3u);
        if (c.importo)
            EXPECT_EQ(TImporto::DaValore(r[0]), TImporto::Da(QString::fromLatin1(c.importo))) << k;
        else
            EXPECT_TRUE(r[0].isNull()) << k;
        // Nullness is compared apart from the text, so a null that came back as a value, or the
        // reverse, fails even where testoValore gives equal strings.
        EXPECT_EQ(r[1].isNull(), c.testo.isNull()) << k;
        EXPECT_EQ(qrv::testoValore(r[1]), qrv::testoValore(c.testo)) << k;
        EXPECT_EQ(qrv::testoValore(r[2]), qrv::testoValore(c.memo)) << k;
    }
    // an update and a delete with the key bound
    ASSERT_TRUE(EseguiSQLParametri(QStringLiteral("update t set rf002 = ? where key1 = ? and key2 > ?"),
                                   {QStringLiteral("n'uovo"), QStringLiteral("CF"), 2}));
    // key2 > 2 takes in rows 3 and 4; row 2, just outside the bound, must keep its two
    // apostrophes.
    EXPECT_EQ(qrv::testoValore(riga(QStringLiteral("CF"), 3)[1]), QStringLiteral("n'uovo"));
    EXPECT_EQ(qrv::testoValore(riga(QStringLiteral("CF"), 2)[1]), QStringLiteral("''"));
    // A quoted literal and a bound value stand side by side in one statement. It removes the two
    // rows just updated, which leaves 2 of the 4.
    ASSERT_TRUE(EseguiSQLParametri(QStringLiteral("delete from t where key1 = ? and rf002 = \"n'uovo\""), {QStringLiteral("CF")}));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("t")), 2);
}

TEST_P(ScritturaParametriTest, OneStatementRunAThousandTimesWithOtherValues)
{
    ASSERT_TRUE(InizioTransazione());
    TImporto totale;
    for (int i = 1; i <= 1000; ++i) {
        // In millionths, 10000 is one cent, so the amount is i cents plus 0 to 6 whole units. For
        // i = 1 it is 1010000, or 1.01; for i = 777, a multiple of 7, it is 7.77.
        const TImporto importo = TImporto::DaMilionesimi(std::int64_t(i) * 10000 + 1000000 * (i % 7));  // cents
        totale += importo;
        // The text is the same on every turn and only the values change. key2 is i itself, so no
        // key pair repeats.
        ASSERT_TRUE(EseguiSQLParametri(QStringLiteral("insert into t (key1, key2, rf001, rf002) values (?, ?, ?, ?)"),
                                       {QStringLiteral("CF%1").arg(i % 10), i, importo.Testo(),
                                        QStringLiteral("riga %1'").arg(i)}))
            << i;
    }
    ASSERT_TRUE(ConsolidaTransazione());
    ASSERT_TRUE(FineTransazione());
    qrv::ResultSet r;
    // The percent sign still works as a wildcard when it arrives in a bound value, and the pattern
    // takes in all the rows.
    ASSERT_TRUE(EseguiSelectParametri(QStringLiteral("select count(*), sum(rf001) from t where rf002 like ?"),
                                      {QStringLiteral("riga %")}, r));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toInt(), 1000);
    // The engine's sum must equal the total added up here in decimals, so a single amount rounded
    // on writing would show.
    EXPECT_EQ(TImporto::DaValore(r.rows[0][1]), totale);
    // 777 % 10 is 7, hence the key CF7.
    EXPECT_EQ(qrv::testoValore(riga(QStringLiteral("CF7"), 777)[1]), QStringLiteral("riga 777'"));
}

TEST_P(ScritturaParametriTest, FailuresAreReportedAsEseguiSQLReportsThem)
{
    // The four failures are a table that does not exist, one value for two placeholders, a literal
    // left open, and words where key2 takes a number.
    struct Caso {
        QString sql;
        QVariantList valori;
        const char* riga;  // a line of the report
    } casi[] = {
        {QStringLiteral("insert into manca (key1) values (?)"), {QStringLiteral("CF")},
         "SQL: insert into manca (key1) values (?)"},
        {QStringLiteral("insert into t (key1, key2) values (?, ?)"), {QStringLiteral("CF")}, "Parametri: CF"},
        {QStringLiteral("update t set rf002 = \"aperto where key1 = ?"), {QStringLiteral("CF")}, "SQL: update t set rf002"},
        {QStringLiteral("insert into t (key1, key2) values (?, ?)"), {QStringLiteral("CF"), QStringLiteral("non un numero")},
         "Parametri: CF"},
    };
    for (const Caso& c : casi) {
        // The report bears the name EseguiSQL although EseguiSQLParametri was called.
        expectReport(QStringLiteral("EseguiSQL"));
        const size_t prima = dialogs().shown().size();
        EXPECT_FALSE(EseguiSQLParametri(c.sql, c.valori)) << c.sql.toStdString();
        // Exactly one more dialog, which also makes back() below the report of this call.
        ASSERT_EQ(dialogs().shown().size(), prima + 1) << c.sql.toStdString();
        const QString testo = dialogs().shown().back().text;
        // The line end is part of the check: without it a report naming EseguiSQLParametri would
        // match too.
        EXPECT_TRUE(testo.contains(QStringLiteral("Eccezione catturata dalla funzione: EseguiSQL\r\n"))) << testo.toStdString();
        EXPECT_TRUE(testo.contains(QString::fromUtf8(c.riga))) << testo.toStdString();
        // silent when asked
        EXPECT_FALSE(EseguiSQLParametri(c.sql, c.valori, {}, QString(), false));
        // The silent call returns false as well, but the count stays where the first call left it.
        EXPECT_EQ(dialogs().shown().size(), prima + 1);
    }
    // the connection is still usable
    ASSERT_TRUE(EseguiSQLParametri(QStringLiteral("insert into t (key1, key2) values (?, ?)"), {QStringLiteral("OK"), 1}));
    // One row in all, so none of the failed inserts, run twice each, left anything behind.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("t")), 1);
}

TEST_P(ScritturaParametriTest, AKeptStatementFollowsAChangeOfTheTable)
{
    // The insert names its columns, so its text stays valid through each change below. The select
    // uses a star, so its set of columns must follow the table.
    const QString insert = QStringLiteral("insert into t (key1, key2, rf002) values (?, ?, ?)");
    const QString select = QStringLiteral("select * from t where key1 = ?");
    ASSERT_TRUE(EseguiSQLParametri(insert, {QStringLiteral("A"), 1, QStringLiteral("uno")}));
    qrv::ResultSet prima;
    ASSERT_TRUE(EseguiSelectParametri(select, {QStringLiteral("A")}, prima));
    // another column, then one fewer: the kept statements read and write the
    // table as it is now
    ASSERT_TRUE(EseguiSQL(QStringLiteral("alter table t add rf005 varchar(10)")));
    ASSERT_TRUE(EseguiSQLParametri(insert, {QStringLiteral("A"), 2, QStringLiteral("due")}));
    // Writes to the column that has just been added.
    ASSERT_TRUE(EseguiSQLParametri(QStringLiteral("update t set rf005 = ? where key1 = ? and key2 = ?"),
                                   {QStringLiteral("cinque"), QStringLiteral("A"), 2}));
    qrv::ResultSet dopo;
    ASSERT_TRUE(EseguiSelectParametri(select, {QStringLiteral("A")}, dopo));
    EXPECT_EQ(dopo.columns.size(), prima.columns.size() + 1);
    ASSERT_EQ(dopo.rows.size(), 2u);
    EXPECT_TRUE(dopo.columnIndex(QStringLiteral("rf005")) >= 0);
    ASSERT_TRUE(EseguiSQL(QStringLiteral("alter table t drop column rf004")));
    ASSERT_TRUE(EseguiSQLParametri(insert, {QStringLiteral("A"), 3, QStringLiteral("tre")}));
    qrv::ResultSet ancora;
    ASSERT_TRUE(EseguiSelectParametri(select, {QStringLiteral("A")}, ancora));
    EXPECT_EQ(ancora.columns.size(), prima.columns.size());
    EXPECT_EQ(ancora.rows.size(), 3u);
    // One column came and one went, so the equal count above proves little; the missing rf004
    // shows that the columns are the present ones.
    EXPECT_LT(ancora.columnIndex(QStringLiteral("rf004")), 0);
    // a table dropped and made again with another shape under the same name
    ASSERT_TRUE(EliminaTabella(QStringLiteral("t")));
    // key2 now comes after rf002, while the insert still lists it before. 9 and "nove" must go by
    // column name and not by the old position.
    ASSERT_TRUE(CreaTabella(QStringLiteral("t"), {{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("rf002"), tcText, 20},
                                                  {QStringLiteral("key2"), tcInteger, 0}}));
    ASSERT_TRUE(EseguiSQLParametri(insert, {QStringLiteral("B"), 9, QStringLiteral("nove")}));
    qrv::ResultSet nuova;
    ASSERT_TRUE(EseguiSelectParametri(select, {QStringLiteral("B")}, nuova));
    ASSERT_EQ(nuova.rows.size(), 1u);
    // The position is looked up by name because the order has changed; columnIndex is negative for
    // a column that is not there.
    EXPECT_EQ(qrv::testoValore(nuova.rows[0][size_t(nuova.columnIndex(QStringLiteral("rf002")))]), QStringLiteral("nove"));
}

} // namespace
