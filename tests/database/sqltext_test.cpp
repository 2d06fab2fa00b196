// Statement texts: the translation of the program's SQL for each engine, the
// literal rule, the builders and the exact statements of the field routines.
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/sqltranslate.h"

using qrv::DbEngine;

namespace {

// Decodes the text as UTF-8 and lets a DbError from the translator pass through, so a row of the
// table below that cannot be translated ends its test instead of being compared with a wrong text.
QString tr(const char* sql, DbEngine e)
{
    return qrv::translateSql(QString::fromUtf8(sql), e);
}

// The comparison is exact, blanks included. A "top" count has to move behind "order by", where
// "limit" belongs, but stays inside the parentheses of its own subquery: "in (select top 1 c from
// u)" becomes "in (select c from u limit 1)". Bracketed names become quoted ones, which keep their
// case for SQLite and are lowered for PostgreSQL, so [Key1] gives "Key1" and "key1".
TEST(SqlTranslate, IdiomsBecomeEachEnginesSql)
{
    // One statement and the text expected for each engine. Some rows hold a distinction: "+"
    // becomes "||" beside a literal, while a + b stays since nothing there shows a text; one "#"
    // makes a temporary table and two an ordinary one; brackets inside a literal are left alone,
    // but a date literal with slashes gets dashes. Dropping "on t" from a "drop index" leaves the
    // blank before it, hence the trailing blank expected.
    struct Case {
        const char* in;
        const char* sqlite;
        const char* pg;
    } cases[] = {
        {"select * from t", "select * from t", "select * from t"},
        {"select top 1 * from t where a = 'x' order by b",
         "select * from t where a = 'x' order by b limit 1", "select * from t where a = 'x' order by b limit 1"},
        {"select distinct top (5) key1 from t", "select distinct key1 from t limit 5", "select distinct key1 from t limit 5"},
        {"select a from t where b in (select top 1 c from u)", "select a from t where b in (select c from u limit 1)",
         "select a from t where b in (select c from u limit 1)"},
        {"drop table [2024]", "drop table \"2024\"", "drop table \"2024\""},
        {"select [Key1] from [Tab]", "select \"Key1\" from \"Tab\"", "select \"key1\" from \"tab\""},
        {"create table #Tmp (a int)", "create temp table \"#Tmp\" (a int)", "create temp table \"#tmp\" (a int)"},
        {"create table ##glob (a int)", "create table \"##glob\" (a int)", "create table \"##glob\" (a int)"},
        {"select * from tempdb..#x", "select * from \"#x\"", "select * from \"#x\""},
        {"select * from dbo.t", "select * from t", "select * from t"},
        {"select isnull(a, 0) from t", "select coalesce(a, 0) from t", "select coalesce(a, 0) from t"},
        {"select len(a) from t", "select length(rtrim(a)) from t", "select length(rtrim(a)) from t"},
        {"select charindex('x', a) from t", "select instr(lower(a), lower('x')) from t", "select strpos(a, 'x') from t"},
        {"select getdate()", "select datetime('now','localtime')", "select localtimestamp(0)"},
        {"select year(d) from t", "select cast(strftime('%Y', d) as integer) from t",
         "select cast(extract(year from d) as integer) from t"},
        {"select 'a' + b from t", "select 'a' || b from t", "select 'a' || b from t"},
        {"select a + b from t", "select a + b from t", "select a + b from t"},
        {"select N'x'", "select 'x'", "select 'x'"},
        {"select * into #x from t where a = 1", "create temp table \"#x\" as select * from t where a = 1",
         "create temp table \"#x\" as select * from t where a = 1"},
        {"delete t where a = 1", "delete from t where a = 1", "delete from t where a = 1"},
        {"create unique clustered index t_idx on t (key1 asc)", "create unique index t_idx on t (key1 asc)",
         "create unique index t_idx on t (key1 asc)"},
        {"drop index t_idx on t", "drop index t_idx ", "drop index t_idx "},
        {"select * from t where d = '2025/03/05'", "select * from t where d = '2025-03-05'",
         "select * from t where d = '2025-03-05'"},
        {"select 'it''s [x]' from t", "select 'it''s [x]' from t", "select 'it''s [x]' from t"},
    };
    // Both engines are checked for each row even after a mismatch, and the input is printed since
    // the two outputs are often the same text.
    for (const auto& c : cases) {
        EXPECT_EQ(tr(c.in, DbEngine::SQLite).toStdString(), c.sqlite) << c.in;
        EXPECT_EQ(tr(c.in, DbEngine::PostgreSQL).toStdString(), c.pg) << c.in;
    }
}

// A statement outside the known idioms must be refused on both engines, not sent on half
// translated with another meaning.
TEST(SqlTranslate, RefusesWhatItCannotTranslate)
{
    // Several entries are close to accepted ones. A "top" before a "union" limits just the first
    // select, while a "limit" put at the end would cut the whole union; "limit" has no percentage;
    // "charindex" is translated with two arguments and refused with three; a set such as [A-C] in
    // a "like" pattern has no counterpart in the "like" of the two engines. The last two entries
    // are malformed: an open literal and an open parenthesis.
    const char* refused[] = {
        "exec sp_rename a, b",
        "select @@spid",
        "select * from t with (nolock)",
        "select convert(varchar, d, 103) from t",
        "select top 10 percent * from t",
        "select top 1 a from t union select b from u",
        "delete top (1) from t",
        "update t set a = 1 from t join u on t.k = u.k",
        "select * from t where a like '[A-C]%'",
        "begin transaction",
        "select datediff(day, a, b) from t",
        "select charindex('a', b, 3) from t",
        "select * from t where a = 'open",
        "select (a from t",
    };
    for (const char* sql : refused) {
        for (DbEngine e : {DbEngine::SQLite, DbEngine::PostgreSQL}) {
            // Returning at all is the failure here, so the result is ignored and the line after
            // the call reports it. The report is not fatal, and the remaining statements are still
            // tried.
            try {
                qrv::translateSql(QString::fromUtf8(sql), e);
                ADD_FAILURE() << "translated: " << sql;
            } catch (const qrv::DbError& err) {
                // The kind is what code can branch on; of the message just the beginning is fixed,
                // leaving the rest free to describe the statement.
                EXPECT_EQ(err.kind(), qrv::DbErrorKind::Untranslatable) << sql;
                EXPECT_TRUE(err.message().startsWith(QStringLiteral("Istruzione SQL non traducibile"))) << sql;
            }
        }
    }
}

// The table's name comes back bare, without owner, brackets or quotes and in the case it was
// written. A select that can be edited gets the engine's row identifier as a first column named
// qrv_rid, so that a row read can be found again.
TEST(SqlTranslate, TableOfAStatementAndEditableSelects)
{
    EXPECT_EQ(qrv::tableOfStatement(QStringLiteral("select * from dbo.[Rf_Sez] where a = 1")), QStringLiteral("Rf_Sez"));
    EXPECT_EQ(qrv::tableOfStatement(QStringLiteral("update t1 set a = 1")), QStringLiteral("t1"));
    EXPECT_EQ(qrv::tableOfStatement(QStringLiteral("insert into t2 (a) values (1)")), QStringLiteral("t2"));
    // A derived table is not looked into: the answer is empty, not t3.
    EXPECT_EQ(qrv::tableOfStatement(QStringLiteral("select a from (select b from t3) x")), QString());
    // Shared by the calls below on purpose: it still holds "#x" when the read-only selects begin,
    // so the first of them also proves that the name is cleared and not just left unset.
    QString table;
    // SQLite's identifier is rowid, qualified with the table's own name because the statement
    // gives no alias.
    EXPECT_EQ(qrv::editableSelect(QStringLiteral("select * from t where a = 1"), DbEngine::SQLite, &table),
              QStringLiteral("select t.rowid as qrv_rid, * from t where a = 1"));
    EXPECT_EQ(table, QStringLiteral("t"));
    // PostgreSQL's identifier is ctid. It must be qualified with the alias y, since an aliased
    // table can no longer be referred to by its own name in the select; the name reported is still
    // the table's, unquoted.
    EXPECT_EQ(qrv::editableSelect(QStringLiteral("select a from \"#x\" y order by a"), DbEngine::PostgreSQL, &table),
              QStringLiteral("select y.ctid as qrv_rid, a from \"#x\" y order by a"));
    EXPECT_EQ(table, QStringLiteral("#x"));
    // In these a result row does not stand for one row of one table: it is counted, grouped, made
    // distinct or joined. The text must come back unchanged, with an empty table name as the sign
    // that it cannot be edited.
    for (const char* ro : {"select count(*) from t", "select distinct a from t", "select a from t, u",
                           "select a from t join u on t.k = u.k", "select a, sum(b) from t group by a"}) {
        EXPECT_EQ(qrv::editableSelect(QString::fromLatin1(ro), DbEngine::SQLite, &table), QString::fromLatin1(ro));
        EXPECT_TRUE(table.isEmpty()) << ro;
    }
}

// A literal between double quotes is rewritten between apostrophes: each pair of double quotes
// inside becomes one, and each apostrophe is doubled. So "say ""hi""" gives 'say "hi"' and
// "l'anno" gives 'l''anno'. Apostrophes outside double quotes are doubled too, so callers have to
// write their literals with double quotes.
TEST(LiteralRule, DoubleQuotedLiteralsBecomeApostropheLiterals)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"select * from t", "select * from t"},
        {"select * from t where a = \"l'anno\"", "select * from t where a = 'l''anno'"},
        {"select * from t where a = 'x'", "select * from t where a = ''x''"},  // a caller's apostrophe is doubled
        {"where a = \"\"", "where a = ''"},
        {"where a = \"say \"\"hi\"\"\"", "where a = 'say \"hi\"'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreparaSQL(QString::fromUtf8(c.in)).toStdString(), c.out);
    // Virgolette writes the form PreparaSQL reads: it doubles the inner double quotes and leaves
    // apostrophes as they are. The next check passes its result through PreparaSQL, so the two
    // have to change together.
    EXPECT_EQ(Virgolette(QStringLiteral("l'anno \"x\"")), QStringLiteral("\"l'anno \"\"x\"\"\""));
    EXPECT_EQ(PreparaSQL(Virgolette(QStringLiteral("l'anno \"x\""))), QStringLiteral("'l''anno \"x\"'"));
    // An unclosed literal throws, as its end cannot be known.
    EXPECT_THROW(PreparaSQL(QStringLiteral("where a = \"open")), qrv::DbError);
    // This one just doubles apostrophes and adds none around the text, so the caller supplies the
    // enclosing ones.
    EXPECT_EQ(RaddoppiaApici(QStringLiteral("l'anno d'oro")), QStringLiteral("l''anno d''oro"));
    EXPECT_EQ(RaddoppiaApici(QStringLiteral("''")), QStringLiteral("''''"));
    // A null string compares equal to an empty one in Qt, so this row does not tell which of the
    // two comes back.
    EXPECT_EQ(RaddoppiaApici(QString()), QString());
}

// The pieces are made to be joined one after the other, so each non-empty one ends with a blank.
// Text values are written between double quotes, the form PreparaSQL turns into SQL literals.
TEST(SqlBuilders, ExactTexts)
{
    // The operator codes are 0 "=", 1 "<>", 2 "<", 3 ">", 4 "<=" and 5 ">=". Floating values are
    // rounded to 15 significant digits, so 0.1 + 0.2 gives 0.3. They are written in plain notation
    // down to 0.00001 and up to 15 integer digits, and with an exponent beyond: 0.000001 gives
    // 1E-6. For "like", 0 matches the beginning, 1 anywhere, 2 the text as given and 3 the end.
    struct Case {
        QString got;
        const char* expected;
    } cases[] = {
        {SQLSelect({}), "select * "},
        {SQLSelect({QStringLiteral("key1"), QStringLiteral("key2")}), "select key1,key2 "},
        {SQLFrom(QStringLiteral("t")), "from t "},
        {SQLWhere(QStringLiteral("a")), "where a "},
        {SQLOrderBy({}, true), ""},
        {SQLOrderBy({}, false), ""},
        {SQLOrderBy({QStringLiteral("key2")}, false), "order by key2 desc "},
        {SQLOrderBy({QStringLiteral("a"), QStringLiteral("b")}, true), "order by a,b asc "},
        {SQLAnd(), "and "},
        {SQLAnd(QStringLiteral("C")), "and ( C) "},
        {SQLOr(), "or "},
        {SQLOr(QStringLiteral("C")), "or ( C) "},
        {SQLCondizione(QStringLiteral("key1"), 1, QStringLiteral("X")), "( key1 <> \"X\" ) "},
        {SQLCondizione(QStringLiteral("a"), 0, QStringLiteral("say \"hi\"")), "( a = \"say \"\"hi\"\"\" ) "},
        {SQLCondizioneInteger(QStringLiteral("key2"), 5, -3), "( key2 >= -3 ) "},
        {SQLCondizioneFloat(QStringLiteral("rf001"), 2, 1.5), "( rf001 < 1.5 ) "},
        {SQLCondizioneFloat(QStringLiteral("rf001"), 3, 100), "( rf001 > 100 ) "},
        {SQLCondizioneFloat(QStringLiteral("rf001"), 4, 1234.5), "( rf001 <= 1234.5 ) "},
        {SQLCondizioneFloat(QStringLiteral("rf001"), 0, 0.25), "( rf001 = 0.25 ) "},
        {SQLCondizioneFloat(QStringLiteral("rf001"), 0, 0.00001), "( rf001 = 0.00001 ) "},
        {SQLCondizioneFloat(QStringLiteral("rf001"), 0, 1e20), "( rf001 = 1E20 ) "},
        {SQLCondizioneFloat(QStringLiteral("rf001"), 0, -2.5e-7), "( rf001 = -2.5E-7 ) "},
        {SQLCondizioneFloat(QStringLiteral("rf001"), 0, 0.1 + 0.2), "( rf001 = 0.3 ) "},
        {SQLCondizioneFloat(QStringLiteral("rf001"), 0, 0.000012345), "( rf001 = 0.000012345 ) "},
        {SQLCondizioneFloat(QStringLiteral("rf001"), 0, 0.000001), "( rf001 = 1E-6 ) "},
        {SQLCondizioneFloat(QStringLiteral("rf001"), 0, 123456789012345.0), "( rf001 = 123456789012345 ) "},
        {SQLCondizioneFloat(QStringLiteral("rf001"), 0, 1234567890123456.0), "( rf001 = 1.23456789012346E15 ) "},
        // rounded to 15 digits it has 16 integer digits: scientific
        {SQLCondizioneFloat(QStringLiteral("rf001"), 0, 999999999999999.9), "( rf001 = 1E15 ) "},
        {SQLCondizioneFloat(QStringLiteral("rf001"), 1, -0.5), "( rf001 <> -0.5 ) "},
        {SQLCondizioneData(QStringLiteral("d"), 0, QStringLiteral("05/03/2025")), "( d = \"2025/03/05\" ) "},
        {SQLCondizioneLike(QStringLiteral("n"), 0, QStringLiteral("ROS")), "( n LIKE  \"ROS%\" ) "},
        {SQLCondizioneLike(QStringLiteral("n"), 1, QStringLiteral("ROS")), "( n LIKE  \"%ROS%\" ) "},
        {SQLCondizioneLike(QStringLiteral("n"), 2, QStringLiteral("ROS")), "( n LIKE  \"ROS\" ) "},
        {SQLCondizioneLike(QStringLiteral("n"), 3, QStringLiteral("ROS")), "( n LIKE  \"%ROS\" ) "},
        {SQLCondizioneLike(QStringLiteral("n"), 9, QStringLiteral("ROS")), "( n LIKE   ) "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got.toStdString(), c.expected);
    // A leading blank and single-digit day and month are accepted and padded. The result has year,
    // month and day with slashes, which the translation later turns into dashes.
    EXPECT_EQ(SQLCondizioneData(QStringLiteral("d"), 5, QStringLiteral(" 5/3/2025")), QStringLiteral("( d >= \"2025/03/05\" ) "));
    // An impossible day, a short year, another order, a time after the date or no date at all
    // throws, so no condition is built on a guessed day.
    for (const char* bad : {"31/02/2025", "05/03/25", "2025-03-05", "05/03/2025 10:00", ""})
        EXPECT_THROW(SQLCondizioneData(QStringLiteral("d"), 0, QString::fromLatin1(bad)), qrv::DbError) << bad;
    // 6 is the first code past the known operators.
    EXPECT_THROW(SQLCondizione(QStringLiteral("d"), 6, QStringLiteral("x")), qrv::DbError);
}

// Values are not written alike by all routines. The lookup by several keys quotes even a number,
// so 1 becomes "1", while the deletes write numbers bare and turn a null into "is null", as "=
// null" would match no row.
TEST(FieldStatements, ExactTexts)
{
    using namespace qrv::testi;
    // The blanks are part of the expected text, doubled and trailing ones included. In the
    // sqlRicompattaVerifica rows, key2 is selected once when it is also the order column, while
    // another order column is added after it.
    struct Case {
        QString got;
        const char* expected;
    } cases[] = {
        {sqlGetValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("X"), QStringLiteral("rf001")),
         "select rf001 from t where ( key1 = \"X\" )  "},
        {sqlGetValoreCampoChiavi(QStringLiteral("t"), {QStringLiteral("key1"), QStringLiteral("key2")},
                                 {QStringLiteral("X"), 1}, QStringLiteral("rf001")),
         "select rf001 from t where (key1 = \"X\") and (key2 = \"1\") "},
        {sqlGetValoreCampi(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("X")),
         "select * from t where key1=\"X\""},
        {sqlGetValoreCampiChiavi(QStringLiteral("t"), {QStringLiteral("key1")}, {QStringLiteral("X")}),
         "select * from t where (key1 = \"X\") "},
        {sqlUpdateValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("X"),
                              {QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("1"), QStringLiteral("B")}),
         "update t set a=\"1\", b=\"B\" where key1=\"X\""},
        {sqlInsertValoreCampo(QStringLiteral("t"), {QStringLiteral("key1"), QStringLiteral("a")},
                              {QStringLiteral("X"), QStringLiteral("Y")}),
         "insert into t (key1, a) values(\"X\", \"Y\")"},
        {sqlGetNumeroRecord(QStringLiteral("t")), "select count(*) cnt from t"},
        {sqlAggregato("count", QStringLiteral("t"), QStringLiteral("a"), QString()), "select count(a) from t "},
        {sqlAggregato("sum", QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("( b = 1 ) ")),
         "select sum(a) from t where ( b = 1 ) "},
        {sqlAggregato("max", QStringLiteral("t"), QStringLiteral("a"), QString()), "select max(a) from t "},
        {sqlEseguiSQLSum(QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b")}, QString()),
         "select sum(a),sum(b) from t "},
        {sqlEliminaRecords(QStringLiteral("t"), QStringLiteral("key2"), 5), "delete from t where key2 = 5"},
        {sqlEliminaRecords(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("ABC")),
         "delete from t where key1 = \"ABC\""},
        {sqlDeleteRecords(QStringLiteral("t"), {QStringLiteral("key1"), QStringLiteral("key2")}, {QStringLiteral("ABC"), 3},
                          QStringLiteral("AND")),
         "delete from t where ( key1 = \"ABC\")  AND (key2 = 3) "},
        {sqlDeleteRecords(QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b")}, {QVariant(), 2},
                          QStringLiteral("or")),
         "delete from t where ( a is null)  or (b = 2) "},
        {sqlRicompattaVerifica(QStringLiteral("t"), QStringLiteral("CF"), QStringLiteral("key2"), QStringLiteral("asc")),
         "select key2 from t where key1 = \"CF\" order by key2 asc"},
        {sqlRicompattaVerifica(QStringLiteral("t"), QStringLiteral("CF"), QStringLiteral("rf001"), QStringLiteral("desc")),
         "select key2 ,rf001 from t where key1 = \"CF\" order by rf001 desc"},
        {sqlRicompattaCopia(QStringLiteral("t"), QStringLiteral("CF"), QStringLiteral("key2"), QStringLiteral("asc")),
         "select * from t where key1 = \"CF\" order by key2 asc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got.toStdString(), c.expected);
}

} // namespace

// A name quoted into a statement, on both engines (one folds names to
// lower case), whatever its characters: appended to a text or alone.
TEST(NomiQuotati, AppendedAsQuotaWritesThem)
{
    const struct {
        const char16_t* nome;
        const char16_t* sqlite;
        const char16_t* pg;
    } casi[] = {
        {u"rn001", u"\"rn001\"", u"\"rn001\""},
        {u"RN001", u"\"RN001\"", u"\"rn001\""},
        {u"Key1", u"\"Key1\"", u"\"key1\""},
        {u"a\"b\"\"c", u"\"a\"\"b\"\"\"\"c\"", u"\"a\"\"b\"\"\"\"c\""},
        {u"", u"\"\"", u"\"\""},
        {u"citt\u00e0", u"\"citt\u00e0\"", u"\"citt\u00e0\""},
        {u"\u00c0B\"c", u"\"\u00c0B\"\"c\"", u"\"\u00e0b\"\"c\""},
        {u"x_Y 9$", u"\"x_Y 9$\"", u"\"x_y 9$\""},
        {u"@[`{Z", u"\"@[`{Z\"", u"\"@[`{z\""},
    };
    for (const auto& c : casi) {
        const QString nome = QString::fromUtf16(c.nome);
        for (const qrv::DbEngine motore : {qrv::DbEngine::SQLite, qrv::DbEngine::PostgreSQL}) {
            const qrv::TDialetto& d = qrv::Dialetto(motore);
            const QString atteso = QString::fromUtf16(motore == qrv::DbEngine::SQLite ? c.sqlite : c.pg);
            // The text starts non-empty to show that the name is added at the end and what was
            // there stays.
            QString testo = QStringLiteral("update ");
            d.AggiungiQuotato(testo, nome);
            EXPECT_EQ(testo, QStringLiteral("update ") + atteso) << nome.toStdString();
            // The name quoted alone must equal the one appended, so a change to either way of
            // quoting has to be made in both.
            EXPECT_EQ(d.Quota(nome), atteso) << nome.toStdString();
        }
    }
}
