// The database object on both engines: tables and their types, the text,
// number and date rules, datasets, statements and transactions.
#include <QDate>

#include "database/dbvalue.h"
#include "tests/database/dbfixture.h"

using namespace qrvtest;
using qrv::DbEngine;

namespace {

class EngineTest : public DbTest {};
QRV_DB_SUITE(EngineTest);

TEST_P(EngineTest, TablesKeepTheirColumnTypesAndDefaults)
{
    creaTabellaSezione(QStringLiteral("rf_sez"));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("RF_SEZ")));
    EXPECT_FALSE(CreaTabella(QStringLiteral("rf_sez"), {{QStringLiteral("x"), tcText, 5}}));  // never changed
    const TListaCampiDef defs = GetListaCampiTabella(QStringLiteral("rf_sez"));
    ASSERT_EQ(defs.size(), 6u);
    const std::pair<TTipoCampo, int> expected[] = {{tcText, 16}, {tcInteger, 0}, {tcFloat, 5},
                                                   {tcText, 20}, {tcDate, 0},    {tcMemo, 0}};
    for (size_t i = 0; i < defs.size(); ++i) {
        EXPECT_EQ(defs[i].Tipo, expected[i].first) << defs[i].Nome.toStdString();
        if (expected[i].first == tcText) {
            EXPECT_EQ(defs[i].Size, expected[i].second);
        }
    }
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("rf_sez"), {QStringLiteral("key1")}, {QStringLiteral("A")}));
    // defaults: '' for texts, 0 for numbers, no date
    EXPECT_EQ(scalar(QStringLiteral("select rf002 from rf_sez")).toString(), QString());
    EXPECT_EQ(scalar(QStringLiteral("select rf001 from rf_sez")).toDouble(), 0.0);
    EXPECT_TRUE(scalar(QStringLiteral("select rf003 from rf_sez")).isNull());
}

TEST_P(EngineTest, TextComparesWithoutRegardToCase)
{
    creaTabellaSezione(QStringLiteral("t"));
    exec(QStringLiteral("insert into t (key1, key2) values (\"RSSMRA80A01H501U\", 1)"));
    exec(QStringLiteral("insert into t (key1, key2) values (\"bianchi\", 2)"));
    EXPECT_EQ(scalar(QStringLiteral("select key2 from t where key1 = \"rssmra80a01h501u\"")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from t where key1 like \"BIAN%\"")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select top 1 key1 from t order by key1")).toString(), QStringLiteral("bianchi"));
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("Bianchi"), QStringLiteral("key2"),
                                0, false, varInteger)
                  .toInt(),
              2);
}

TEST_P(EngineTest, AmountsKeepExactCents)
{
    creaTabellaSezione(QStringLiteral("t"));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("t"), {QStringLiteral("key1"), QStringLiteral("rf001")},
                                      {QStringLiteral("K%1").arg(i), 0.1}));
    EXPECT_EQ(qrv::testoValore(SQLGetSum(QStringLiteral("t"), QStringLiteral("rf001"), QString(), 0)), QStringLiteral("1"));
    ASSERT_TRUE(UpdateValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("K1"), {QStringLiteral("rf001")},
                                  {1234567.123456789}));
    // five decimals kept, the rest rounded half away from zero
    EXPECT_EQ(qrv::testoValore(SQLGetValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("K1"),
                                                 QStringLiteral("rf001"), QVariant())),
              QStringLiteral("1234567,12346"));
}

// Values that could break a statement or another row are stored exactly or
// refused with a message; nothing else changes.
TEST_P(EngineTest, BadInputIsStoredExactlyOrRefused)
{
    creaTabellaSezione(QStringLiteral("t"));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("t"), {QStringLiteral("key1")}, {QStringLiteral("A")}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("t"), {QStringLiteral("key1")}, {QStringLiteral("B")}));
    const QString tricky = QStringLiteral("l'anno \"x\"");
    struct Case {
        const char* field;
        QVariant value;
        bool stored;
        QVariant expected;
    } cases[] = {
        {"rf002", tricky, true, tricky},
        {"rf001", QStringLiteral("12,5"), true, 12.5},
        {"rf001", QStringLiteral("1.234,56"), true, 1234.56},
        {"rf003", QStringLiteral("05/03/2025"), true, QDate(2025, 3, 5)},
        {"rf003", QDate(2024, 2, 29), true, QDate(2024, 2, 29)},
        {"key1", QStringLiteral("ABCDEFGHIJKLMNOPQ"), false, QVariant()},  // 17 characters in 16
        {"rf001", QStringLiteral("dodici"), false, QVariant()},
        {"rf003", QStringLiteral("31/02/2025"), false, QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        if (!c.stored)
            expectReport(QStringLiteral("UpdateValoreCampo"));
        const bool ok = UpdateValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("A"),
                                          {QString::fromLatin1(c.field)}, {c.value});
        EXPECT_EQ(ok, c.stored);
        if (c.stored) {
            const QVariant got = SQLGetValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("A"),
                                                   QString::fromLatin1(c.field), QVariant());
            if (c.expected.typeId() == QMetaType::QDate)
                EXPECT_EQ(got.toString(), qrv::testoValore(c.expected));  // dates read back as dd/mm/yyyy
            else if (c.expected.typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(got.toDouble(), c.expected.toDouble());
            else
                EXPECT_EQ(got, c.expected);
        }
    }
    // the statement-level path refuses the same on both engines
    expectReport(QStringLiteral("EseguiSQL"));
    EXPECT_FALSE(EseguiSQL(QStringLiteral("update t set key1 = \"ABCDEFGHIJKLMNOPQ\" where key1 = \"B\"")));
    expectReport(QStringLiteral("EseguiSQL"));
    EXPECT_FALSE(EseguiSQL(QStringLiteral("update t set rf001 = \"12,5\" where key1 = \"B\"")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from t where key1 = \"B\"")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select rf001 from t where key1 = \"B\"")).toDouble(), 0.0);
}

TEST_P(EngineTest, DatesTypedDayMonthYearAreStoredAsDates)
{
    creaTabellaSezione(QStringLiteral("t"));
    exec(QStringLiteral("insert into t (key1, rf003) values (\"A\", \"05/03/2025\")"));
    exec(QStringLiteral("insert into t (key1, rf003) values (\"B\", \"2025/03/06\")"));
    exec(QStringLiteral("insert into t (key1, rf003) values (\"C\", getdate())"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from t where rf003 = \"2025-03-05\"")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select key1 from t where ") + SQLCondizioneData(QStringLiteral("rf003"), 0, QStringLiteral("06/03/2025")))
                  .toString(),
              QStringLiteral("B"));
    EXPECT_EQ(scalar(QStringLiteral("select rf003 from t where key1 = \"C\"")).toDate(), QDate::currentDate());
    EXPECT_EQ(scalar(QStringLiteral("select top 1 key1 from t order by rf003 desc")).toString(), QStringLiteral("C"));
    expectReport(QStringLiteral("EseguiSQL"));
    EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into t (key1, rf003) values (\"D\", \"31/02/2025\")")));
}

} // namespace
