// Fields read and written by key, aggregates, and the record routines, on
// both engines.
#include <QDate>
#include <QDateTime>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "database/dbvalue.h"
#include "tests/database/dbfixture.h"

using namespace qrvtest;
using qrv::DbEngine;

namespace {

// Exercises the routines that read, write, sum, copy and renumber rows by key, and compares the
// outcome with literal values or with a second route to the same data. FieldApiTest tests start
// from table t holding two rows of key CF1, while RecordsTest tests create their own t. A notice
// or failure report that a call should raise is announced to the dialog service first, then the
// call is made, then its return value and the stored rows are checked. Queries and tables opened
// by a test are closed through their own closing routines. The SqlValues tests convert values and
// need no database.
class FieldApiTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal assertion or a skip inside the base SetUp leaves just that function, so control
        // comes back here. Without this check the table would be created on a fixture that is not
        // ready.
        if (IsSkipped() || HasFailure())
            return;
        // In the tests below key1 is a text key, key2 a whole number, rf001 a decimal, rf002 a
        // text, rf003 a date and rf004 a memo.
        creaTabellaSezione(QStringLiteral("t"));
        // rf002 is a text that reads as a number here and one that does not in the next row, so
        // one column serves both a conversion that works and one that fails. rf001, rf003 and
        // rf004 are left out and stay empty, which the tests of defaults and sums rely on. Counts,
        // maxima and sums elsewhere depend on exactly these rows: 2 records, highest key2 2, sum
        // of key2 1 + 2 = 3.
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("t"), {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("rf002")},
                                      {QStringLiteral("CF1"), 1, QStringLiteral("12")}));
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("t"), {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("rf002")},
                                      {QStringLiteral("CF1"), 2, QStringLiteral("abc")}));
    }
    // Reads one field of the CF1 row whose key2 is the given text. The default is the visible word
    // DEF, so a result that fell back to it cannot be mistaken for an empty field. Rows under
    // another key1 are out of its reach and are read with SQLGetValoreCampo directly.
    QVariant leggi(const QString& key, const QString& field, const QVariant& def = QStringLiteral("DEF"), int tipo = varVariant)
    {
        // The false keeps a missing row silent; with true in that place the routine shows a
        // "Record non trovato" notice, as the next test does.
        return SQLGetValoreCampo(QStringLiteral("t"), {QStringLiteral("key1"), QStringLiteral("key2")}, {QStringLiteral("CF1"), key},
                                 field, def, false, tipo);
    }
};
QRV_DB_SUITE(FieldApiTest);

// Goes from an empty field to a missing row to a malformed call. In these cases the caller gets
// its own default back, and what varies is whether a message is shown on the way.
TEST_P(FieldApiTest, ReadingGivesTheDefaultForEmptyValues)
{
    EXPECT_EQ(leggi(QStringLiteral("1"), QStringLiteral("rf004")), QVariant(QStringLiteral("DEF")));  // empty memo
    EXPECT_EQ(leggi(QStringLiteral("1"), QStringLiteral("rf003")), QVariant(QStringLiteral("DEF")));  // no date
    // The stored value is the text 12; asking for varInteger turns it into the number 12, and
    // asking for varString gives the text again.
    EXPECT_EQ(leggi(QStringLiteral("1"), QStringLiteral("rf002"), 0, varInteger), QVariant(12));
    EXPECT_EQ(leggi(QStringLiteral("1"), QStringLiteral("rf002"), QVariant(), varString).toString(), QStringLiteral("12"));
    expectReport(QStringLiteral("GetValoreCampo"));
    // The row exists and its field is not empty, but abc has no integer form. The failure is
    // reported and the default -1 returned, so the caller does not see an exception.
    EXPECT_EQ(leggi(QStringLiteral("2"), QStringLiteral("rf002"), -1, varInteger), QVariant(-1));
    // no key value: no statement, the default
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QString(), QStringLiteral("rf002"), 7), QVariant(7));
    // no row: silent, or "Record non trovato" when asked
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("NO"), QStringLiteral("rf002"), 7), QVariant(7));
    // Same missing row as the line above, now with the notice asked for. The message does not
    // change the result: the default 7 still comes back.
    dialogs().expect(QStringLiteral("Record non trovato"));
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("NO"), QStringLiteral("rf002"), 7, true),
              QVariant(7));
    // An empty list of key names is refused before the sizes are compared: names and values are
    // both of size 0 here, yet the message is about the missing name.
    dialogs().expect(QStringLiteral("Nome campo chiave non assegnato"));
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), QStringList(), QVariantList(), QStringLiteral("rf002"), 7), QVariant(7));
    // One key name against no value. A condition cannot be paired up from lists of different
    // length, so the call stops at the default.
    dialogs().expect(QStringLiteral("Size nome campi <> Valori"));
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), QStringList{QStringLiteral("key1")}, QVariantList(), QStringLiteral("rf002"), 7),
              QVariant(7));
    // a name that is not a plain name never reaches a statement
    expectReport(QStringLiteral("Nome tabella non valido"));
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t; drop table t"), QStringLiteral("key1"), QStringLiteral("CF1"),
                                QStringLiteral("rf002"), 7),
              QVariant(7));
    // The default alone would not prove that nothing ran, so the table is looked up as well.
    EXPECT_TRUE(EsisteTabella(QStringLiteral("t")));
}

// Every notice of a wrong call, a missing row or a missing field: its kind
// and its lines, exactly.
TEST_P(FieldApiTest, NoticesNameTheRoutineAndTheirContextLineByLine)
{
    const QString t = QStringLiteral("t");
    const QString k1 = QStringLiteral("key1"), k2 = QStringLiteral("key2"), f2 = QStringLiteral("rf002");
    // Shared by the cases below that take a dataset. The notices call it t, the name of the table
    // it selects from, although it was opened as a query.
    TUniQuery* q = EseguiQuery(QStringLiteral("select * from t order by key2"));
    ASSERT_NE(q, nullptr);
    // Serves as the open table that is written by key and as the destination of the CopiaRecord
    // cases; its notices name it t as well.
    TUniTable* tab = ApriTabella(t, QString(), true, false, false, true);
    ASSERT_NE(tab, nullptr);
    // One wrong call with the notice it must raise. Lists are shown one item to a line, so the
    // names key1 and key2 appear as "Nome campo chiave: key1" followed by a line holding just
    // key2. An empty list or an empty name leaves nothing after the colon.
    struct Case {
        // The lambdas capture by reference, so q and tab must stay open until the loop has run
        // them. Result lists are created inside each lambda, which keeps one case from changing
        // the input of the next.
        std::function<void()> call;
        const char* kind;
        const char* text;  // lines separated by \n
    } cases[] = {
        {[&] { SQLGetValoreCampo(t, k1, QStringLiteral("NO"), f2, 7, true); }, "Attenzione",
         "Funzione: SQLGetValoreCampo\nRecord non trovato\nTabella: t\nNome campo chiave: key1\nValore campo chiave: NO\n"
         "Nome campo: rf002"},
        {[&] { SQLGetValoreCampo(t, QStringList(), QVariantList(), f2, 7); }, "Errore",
         "Funzione: SQLGetValoreCampo\nNome campo chiave non assegnato\nNome tabella: t\nNome campo: rf002\n"
         "Nome campo chiave: \nValore campo chiave: "},
        {[&] { SQLGetValoreCampo(t, {k1, k2}, {QStringLiteral("CF1")}, f2, 7); }, "Errore",
         "Funzione: SQLGetValoreCampo\nSize nome campi <> Valori\nNome tabella: t\nNome campo: rf002\n"
         "Nome campo chiave: key1\nkey2\nValore campo chiave: CF1"},
        {[&] { SQLGetValoreCampo(t, {k1, k2}, {QStringLiteral("NO"), 1}, f2, 7, true); }, "Attenzione",
         "Funzione: SQLGetValoreCampo\nRecord non trovato\nTabella: t\nNome campo: rf002\nNome campo chiave: key1\nkey2\n"
         "Valore campo chiave: NO\n1"},
        {[&] { QVariantList v{5}; GetValoreCampi(t, k1, QStringLiteral("CF1"), {k2, f2}, v); }, "Errore",
         "Funzione: GetValoreCampi\nSize campi <> valori\nNome tabella: t\nValore campo chiave: CF1\nNome campi: key2\nrf002\n"
         "Valore campi: 5"},
        {[&] { QVariantList v{5}; GetValoreCampi(t, k1, QStringLiteral("NO"), {k2}, v, true); }, "Attenzione",
         "Funzione: GetValoreCampi\nDato inesistente in tabella: t\nNome tabella: t\nValore campo chiave: NO\nNome campi: key2\n"
         "Valore campi: \nSQL: select * from t where key1=\"NO\""},
        {[&] { QVariantList v{5}; SQLGetValoreCampi(t, {}, {}, {k2}, v); }, "Errore",
         "Funzione: SQLGetValoreCampi\nNome campo chiave non assegnato\nNome tabella: t\nNome campo chiave: \n"
         "Valore campo chiave: \nNome campi: key2"},
        {[&] { QVariantList v{5}; SQLGetValoreCampi(t, {k1}, {}, {k2}, v); }, "Errore",
         "Funzione: SQLGetValoreCampi\nSize nome campo chiave <> Valore campo chiave\nNome tabella: t\nNome campo chiave: key1\n"
         "Valore campo chiave: \nNome campi: key2"},
        {[&] { QVariantList v; SQLGetValoreCampi(t, {k1}, {QStringLiteral("CF1")}, {k2}, v); }, "Errore",
         "Funzione: SQLGetValoreCampi\nSize campi <> valori\nNome tabella: t\nValore campo chiave: CF1\nNome campi: key2\n"
         "Valore campi: "},
        {[&] { QVariantList v{5}; SQLGetValoreCampi(t, {k1, k2}, {QStringLiteral("NO"), 1}, {k2}, v, true); }, "Attenzione",
         "Funzione: SQLGetValoreCampi\nDato inesistente in tabella: t\nNome tabella: t\nValore campo chiave: NO\n1\n"
         "Nome campi: key2\nValore campi: \nSQL: select * from t where (key1 = \"NO\") and (key2 = \"1\") "},
        {[&] { SetValoreCampo(q, {f2, QStringLiteral("rf001")}, {QStringLiteral("x")}); }, "Informazione",
         "Funzione: SetValoreCampo\nNumero campi differente da numero valori\nDataset: t\nNome campo: rf002\nrf001\n"
         "Valore campo: x"},
        {[&] {
             // This form of SetValoreCampo gets no key and no mode, so the test puts the current
             // record in edit state itself. Cancel then discards the edit, including anything
             // assigned to rf002, which comes before the missing field in the list, and leaves q
             // in browse state for the cases that follow.
             q->Edit();
             SetValoreCampo(q, {f2, QStringLiteral("manca")}, {QStringLiteral("x"), 1}, true);
             q->Cancel();
         },
         "Informazione", "Funzione: SetValoreCampo\nNome campo non trovato\nDataset: t\nNome campo: rf002\nmanca"},
        {[&] { SetValoreCampo(tab, {k1, QString()}, {QStringLiteral("CF1"), 1}, {f2}, {QStringLiteral("x")}, 2); },
         "Informazione",
         "Funzione: SetValoreCampo\nNome campo chiave non assegnato\nDataSet: t\nNome campo chiave: key1\n\n"
         "Valore campo chiave: CF1\n1\nNome campo: rf002\nValore campo: x"},
        {[&] { SetValoreCampo(t, {QString()}, {1}, {f2}, {QStringLiteral("x")}, 2); }, "Informazione",
         "Funzione: SetValoreCampo\nNome tabella: t\nNome campo chiave non assegnato\nNome campo chiave: \n"
         "Valore campo chiave: 1\nNome campo: rf002\nValore campo: x"},
        {[&] { UpdateValoreCampo(t, k1, QStringLiteral("CF1"), {}, {}); }, "Errore",
         "Funzione: UpdateValoreCampo\nNomeCampo non assegnato\nNome tabella: t\nNome campo chiave: key1\n"
         "Valore campo chiave: CF1\nNome campo: \nValore campo: "},
        {[&] { UpdateValoreCampo(t, k1, QStringLiteral("CF1"), {f2}, {}); }, "Errore",
         "Funzione: UpdateValoreCampo\nSize NomeCampi <> Valori\nNome tabella: t\nNome campo chiave: key1\n"
         "Valore campo chiave: CF1\nNome campo: rf002\nValore campo: "},
        {[&] { InsertValoreCampo(t, {k1}, {}); }, "Errore",
         "Funzione: InsertValoreCampo\nSize NomeCampi <> Valori\nNome tabella: t\nNome campo: key1\nValore campo: "},
        {[&] { QVariantList r(3); EseguiSQLSum(t, {k2, QStringLiteral("rf001")}, QString(), r); }, "Errore",
         "Funzione: EseguiSQLSum\nSize campi <> Size Risultato\nNome tabella: t\nNome campi: key2\nrf001"},
        {[&] { GetValoreCampo(q, QStringLiteral("manca"), 0, true); }, "Informazione",
         "Nome campo non trovato\nNome campo: manca\nNome tabella: t"},
        {[&] { GetValoreCampo(q, 1, 9, 0, true); }, "Informazione", "Numero campo non trovato\nNumero campo: 9\nNome tabella: t"},
        {[&] { DeleteRecords(t, {}, {}, QStringLiteral("or")); }, "Errore",
         "Funzione: DeleteRecords\nNome campo non assegnato\nNome tabella: t\nNome campo: \nValore campo: \nOperatore: or"},
        {[&] { DeleteRecords(t, {k1, k2}, {QStringLiteral("ABC")}, QStringLiteral("and")); }, "Errore",
         "Funzione: DeleteRecords\nNumero nome campi <>  valore campi: DeleteRecords\nNome tabella: t\nNome campo: key1\nkey2\n"
         "Valore campo: ABC\nOperatore: and"},
        {[&] { DeleteRecords(t, {k1}, {QStringLiteral("ABC")}, QStringLiteral("xor")); }, "Errore",
         "Funzione: DeleteRecords\nOperatore non valido\nValori ammessi: \"or\", \"and\"\nNome tabella: t\nNome campo: key1\n"
         "Valore campo: ABC\nOperatore: xor"},
        {[&] { CopiaRecord(q, {QString()}, {1}, tab, 2); }, "Informazione",
         "Funzione: CopiaRecord\nNome campo chiave non assegnato\nDataSet source: t\nNome campo chiave: \n"
         "Valore campo chiave: 1\nDataSet dest: t"},
        {[&] { CopiaRecord(q, {k1}, {QString()}, tab, 2); }, "Informazione",
         "Funzione: CopiaRecord\nValore campo chiave non assegnato\nDataSet source: t\nNome campo chiave: key1\n"
         "Valore campo chiave: \nDataSet dest: t"},
        {[&] { TDataSet* d = q; ChiudiTabella(d); EXPECT_EQ(d, q); }, "Informazione",
         "Errore UnlockTabella: Oggetto sconosciuto (TUniQuery)"},
    };
    // Turns the word used in the table of cases into the icon the dialog must carry. at() throws
    // on a word that is not listed, so a misspelt kind fails the test instead of matching some
    // default icon.
    const std::map<std::string, qrv::DialogIcon> icone{{"Attenzione", qrv::DialogIcon::Warning},
                                                        {"Errore", qrv::DialogIcon::Error},
                                                        {"Informazione", qrv::DialogIcon::Information}};
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Announcing the first line is enough for the dialog to be accepted, for example
        // "Funzione: SQLGetValoreCampo". The whole text is compared after the call.
        dialogs().expect(text.section(QLatin1Char('\n'), 0, 0));
        const size_t before = dialogs().shown().size();
        c.call();
        // Exactly one dialog per call. The assertion is fatal because the lines below look at the
        // last dialog, which would be that of an earlier case if this call had shown none.
        ASSERT_EQ(dialogs().shown().size(), before + 1) << c.text;
        const auto& r = dialogs().shown().back();
        // Both icons are cast to int so that a mismatch prints as two numbers.
        EXPECT_EQ(int(r.icon), int(icone.at(c.kind))) << c.text;
        // The expected texts are written with \n and the dialogs use \r\n, hence the replacement.
        // It works on a copy because replace() changes the string it is called on and text is
        // const.
        EXPECT_EQ(r.text.toStdString(), QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n")).toStdString());
    }
    // Closed after the loop, since the lambdas still use both. The last case hands q to
    // ChiudiTabella, which refuses a query and leaves the pointer as it was, so q has to be closed
    // here with the routine meant for queries.
    ChiudiTabella(tab);
    ChiudiQuery(q);
}

// A failure inside a routine is reported under its name with its context lines.
TEST_P(FieldApiTest, FailuresAreReportedWithTheirContextLines)
{
    // The space makes this no valid table name, so the routines given it fail and return what they
    // return on failure: the default 7, false, or 0 for GetNumeroRecord.
    const QString bad = QStringLiteral("t x");
    const QString k1 = QStringLiteral("key1"), k2 = QStringLiteral("key2"), f2 = QStringLiteral("rf002");
    // Two columns in a fixed order: field 2 is rf002 and record 2 holds abc. The GetValoreCampo
    // cases ask for that value as an integer, once by field name and once by number, to make the
    // conversion fail.
    TUniQuery* q = EseguiQuery(QStringLiteral("select key2, rf002 from t order by key2"));
    ASSERT_NE(q, nullptr);
    // The routine whose name the report must carry, and the context lines it must add. Those lines
    // can include the statement with its values written in between double quotes, even for
    // numbers: key2 given as 1 appears as key2 = "1".
    struct Case {
        std::function<void()> call;
        const char* routine;
        const char* lines;  // separated by \n
    } cases[] = {
        {[&] { EXPECT_EQ(SQLGetValoreCampo(bad, k1, QStringLiteral("CF1"), f2, 7), QVariant(7)); }, "SQLGetValoreCampo",
         "NomeTabella: t x\nCampoChiave: key1\nValoreCampoChiave: CF1\nNomeCampo: rf002\n"
         "SQL Text: select rf002 from t x where ( key1 = \"CF1\" )  "},
        {[&] { EXPECT_EQ(SQLGetValoreCampo(bad, {k1, k2}, {QStringLiteral("CF1"), 1}, f2, 7), QVariant(7)); },
         "SQLGetValoreCampo",
         "Tabella: t x\nNome campo: rf002\nNome Campo chiave: key1\nkey2\nValore campo chiave: CF1\n1\n"
         "SQL Text: select rf002 from t x where (key1 = \"CF1\") and (key2 = \"1\") "},
        {[&] { QVariantList v{5}; EXPECT_FALSE(GetValoreCampi(bad, k1, QStringLiteral("CF1"), {f2}, v)); }, "GetValoreCampi",
         "Nome tabella: t x\nValore campo chiave: CF1\nNome campi: rf002\nValore campi: \nSQL: select * from t x where key1=\"CF1\""},
        {[&] { EXPECT_EQ(GetValoreCampo(q, 2, f2, -1, false, varInteger), QVariant(-1)); }, "GetValoreCampo",
         "Numero record: 2\nNome campo: rf002\nNome tabella: t"},
        {[&] { EXPECT_EQ(GetValoreCampo(q, 2, 2, -1, false, varInteger), QVariant(-1)); }, "GetValoreCampo",
         "Numero records: 2\nNumero campo: 2\nNome tabella: t"},
        {[&] { EXPECT_FALSE(SetValoreCampo(bad, {k1}, {QStringLiteral("CF1")}, {f2}, {QStringLiteral("x")}, 2)); },
         "SetValoreCampo", "Nome tabella: t x\nNome campo chiave: key1\nValore campo chiave: CF1\nNome campo: rf002\nValore Campo: x"},
        {[&] { EXPECT_EQ(GetNumeroRecord(bad), 0); }, "GetNumeroRecord", "Nome tabella: t x\nSQL: select count(*) cnt from t x"},
    };
    for (const auto& c : cases) {
        const QString routine = QString::fromLatin1(c.routine);
        // Failures are announced by routine name and not by first line, because the report wraps
        // the context in a fixed layout around the name and the message.
        expectReport(routine);
        const size_t before = dialogs().shown().size();
        c.call();
        ASSERT_EQ(dialogs().shown().size(), before + 1) << c.lines;
        const QString text = dialogs().shown().back().text;
        // The label before the name and the line break after it enclose the name, so a report made
        // by SQLGetValoreCampo cannot pass for one of GetValoreCampo.
        EXPECT_TRUE(text.contains(QStringLiteral("Eccezione catturata dalla funzione: ") + routine + QStringLiteral("\r\n")))
            << text.toStdString();
        const QString lines = QString::fromUtf8(c.lines).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        // The context must sit exactly between its label and the suggestion that follows, so an
        // additional or missing line fails the check. The engine's own message is outside this
        // stretch and may differ between the two engines.
        EXPECT_TRUE(text.contains(QStringLiteral("Messaggio supp.: ") + lines + QStringLiteral("\r\nSuggerimento")))
            << text.toStdString();
    }
    ChiudiQuery(q);
}

// Records and fields are both counted from 1 here, and reading a numbered record moves the dataset
// to it. A caller that loops over the dataset while reading by number must expect its position to
// change.
TEST_P(FieldApiTest, ReadingADatasetByRecordAndFieldNumber)
{
    TUniQuery* q = EseguiQuery(QStringLiteral("select key2, rf002 from t order by key2"));
    ASSERT_NE(q, nullptr);
    // Puts the dataset on record 2, so that reading record 0 can be told from reading the first
    // record.
    q->Last();
    EXPECT_EQ(GetValoreCampo(q, int(0), QStringLiteral("key2"), 0).toInt(), 2);  // 0: the current record, not moved
    EXPECT_EQ(q->RecNo(), 2);
    // Record 1, field 2 is rf002 of the first row, 12. The RecNo check that follows shows that the
    // read left the dataset on record 1.
    EXPECT_EQ(GetValoreCampo(q, 1, 2, QString()).toString(), QStringLiteral("12"));
    EXPECT_EQ(q->RecNo(), 1);
    EXPECT_EQ(GetValoreCampo(q, 5, QStringLiteral("key2"), 0).toInt(), 2);  // past the end: the last
    // The query has two columns, so field number 3 does not exist. The final true asks for the
    // notice; the default comes back with it.
    dialogs().expect(QStringLiteral("Numero campo non trovato"));
    EXPECT_EQ(GetValoreCampo(q, 1, 3, QStringLiteral("d"), true).toString(), QStringLiteral("d"));
    dialogs().expect(QStringLiteral("Nome campo non trovato"));
    EXPECT_EQ(GetValoreCampo(q, QStringLiteral("manca"), QStringLiteral("d"), true).toString(), QStringLiteral("d"));
    // This form searches for the record whose key2 is 2 and then reads rf002 from it. The
    // preceding numbered read asked for record 1, whose rf002 is 12, so abc shows that a search
    // took place.
    EXPECT_EQ(GetValoreCampo(q, QStringLiteral("key2"), QVariant(2), QStringLiteral("rf002"), QString()).toString(),
              QStringLiteral("abc"));
    ChiudiQuery(q);
}

TEST_P(FieldApiTest, ReadingSeveralFields)
{
    // Two places for three field names. The call is refused before any value is written, so the
    // list still holds 1 and 2 afterwards.
    QVariantList two{1, 2};
    dialogs().expect(QStringLiteral("Size campi <> valori"));
    EXPECT_FALSE(GetValoreCampi(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("CF1"),
                                {QStringLiteral("key2"), QStringLiteral("rf002"), QStringLiteral("rf004")}, two));
    EXPECT_EQ(two, (QVariantList{1, 2}));
    // The caller sizes the result list beforehand: it must have as many places as there are field
    // names. What the places hold does not matter, here three invalid values.
    QVariantList three(3);
    // The key is given as cf1 and the stored one is CF1: the row is found regardless of case.
    ASSERT_TRUE(SQLGetValoreCampi(QStringLiteral("t"), {QStringLiteral("key1"), QStringLiteral("key2")}, {QStringLiteral("cf1"), 2},
                                  {QStringLiteral("key2"), QStringLiteral("rf002"), QStringLiteral("rf004")}, three));
    EXPECT_EQ(three[0].toInt(), 2);
    EXPECT_EQ(three[1].toString(), QStringLiteral("abc"));
    // There is no default to fall back on in this routine, so the empty memo comes back as a value
    // whose text is empty.
    EXPECT_EQ(three[2].toString(), QString());
    dialogs().expect(QStringLiteral("Dato inesistente in tabella: t"));
    // The assignment inside the call cuts the list to one place, so that the size check passes and
    // the missing row is what stops the call.
    EXPECT_FALSE(GetValoreCampi(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("NO"), {QStringLiteral("key2")}, two = {0}, true));
}

TEST_P(FieldApiTest, WritingByKeyWithTheThreeModes)
{
    const QStringList keys{QStringLiteral("key1"), QStringLiteral("key2")};
    // mode 0: update only
    EXPECT_TRUE(SetValoreCampo(QStringLiteral("t"), keys, {QStringLiteral("CF2"), 1}, {QStringLiteral("rf002")}, {QStringLiteral("x")}, 0));
    // No row CF2/1 exists. Mode 0 returns true all the same and adds nothing, so a true result
    // does not tell that a row was written; the count, still 2, does.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("t")), 2);
    // mode 1: insert only
    EXPECT_TRUE(SetValoreCampo(QStringLiteral("t"), keys, {QStringLiteral("CF1"), 1}, {QStringLiteral("rf002")}, {QStringLiteral("x")}, 1));
    // Row CF1/1 exists already, so mode 1 leaves it alone: rf002 stays 12 and does not become x.
    // Here too the call reports success.
    EXPECT_EQ(leggi(QStringLiteral("1"), QStringLiteral("rf002")).toString(), QStringLiteral("12"));
    // mode 2: update or create, the keys of a new row from the key values
    EXPECT_TRUE(SetValoreCampo(QStringLiteral("t"), keys, {QStringLiteral("cf1"), 1}, {QStringLiteral("rf002"), QStringLiteral("rf001")},
                               {QStringLiteral("y"), QString()}, 2));
    // The key was given as cf1 and the existing row took the new value. Mode 2 therefore matches
    // keys without regard to case, and does not create a second row beside it.
    EXPECT_EQ(leggi(QStringLiteral("1"), QStringLiteral("rf002")).toString(), QStringLiteral("y"));
    // an empty value makes a decimal field 0, not null
    EXPECT_EQ(leggi(QStringLiteral("1"), QStringLiteral("rf001"), -1).toInt(), 0);
    // No row CF3/4 exists, so mode 2 creates one. Its keys are not among the fields to write; they
    // are taken from the key values, which the next read confirms by getting 4 from key2.
    EXPECT_TRUE(SetValoreCampo(QStringLiteral("t"), keys, {QStringLiteral("CF3"), 4}, {QStringLiteral("rf003")},
                               {QStringLiteral("01/04/2025")}, 2));
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("CF3"), QStringLiteral("key2"), 0).toInt(), 4);
    // The date was handed over as text, and reading it back gives the same text, day first.
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("CF3"), QStringLiteral("rf003"), 0).toString(),
              QStringLiteral("01/04/2025"));
    // a field that does not exist: nothing is posted
    dialogs().expect(QStringLiteral("Nome campo non trovato"));
    // rf002 is listed before the missing field, so it would end up as z if the record were posted
    // with what had been assigned so far. Reading y afterwards shows that the write is all or
    // nothing.
    EXPECT_FALSE(SetValoreCampo(QStringLiteral("t"), keys, {QStringLiteral("CF1"), 1},
                                {QStringLiteral("rf002"), QStringLiteral("manca")}, {QStringLiteral("z"), 1}, 2, true));
    EXPECT_EQ(leggi(QStringLiteral("1"), QStringLiteral("rf002")).toString(), QStringLiteral("y"));
    // The list has one name, but the name is empty. That counts as no key at all, and the write is
    // refused in place of running without a condition.
    dialogs().expect(QStringLiteral("Nome campo chiave non assegnato"));
    EXPECT_FALSE(SetValoreCampo(QStringLiteral("t"), {QString()}, {1}, {QStringLiteral("rf002")}, {1}, 2));
    dialogs().expect(QStringLiteral("NomeCampo non assegnato"));
    EXPECT_FALSE(UpdateValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("CF1"), {}, {}));
    // One name and no values: the same size rule as for reading, applied before any statement is
    // run.
    dialogs().expect(QStringLiteral("Size NomeCampi <> Valori"));
    EXPECT_FALSE(InsertValoreCampo(QStringLiteral("t"), {QStringLiteral("key1")}, {}));
}

// A value written into a text column by statement or field by field gets the
// same text: its text form.
TEST_P(FieldApiTest, TextColumnsHoldTheTextFormOfValues)
{
    const QStringList keys{QStringLiteral("key1"), QStringLiteral("key2")};
    // A decimal, a date, a truth value, a whole number and a text with an apostrophe. Their text
    // forms could easily differ between a bound value and a field assignment, which is what the
    // three writes compare.
    const QVariant valori[] = {12.5, QDate(2025, 3, 5), true, 7, QStringLiteral("l'anno")};
    // Raised before use, so the rows get key2 from 11 to 15. Each value has rows of its own under
    // INS and SET, and no earlier one is overwritten.
    int n = 10;
    for (const QVariant& v : valori) {
        ++n;
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("t"), {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("rf002")},
                                      {QStringLiteral("INS"), n, v}));
        // key1 alone selects both CF1 rows, so both memos are rewritten at each turn; the check
        // below reads the one with key2 1.
        ASSERT_TRUE(UpdateValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("CF1"), {QStringLiteral("rf004")}, {v}));
        // Mode 2 is needed here because the row SET/n does not exist yet and has to be created by
        // the field by field route.
        ASSERT_TRUE(SetValoreCampo(QStringLiteral("t"), keys, {QStringLiteral("SET"), n}, {QStringLiteral("rf002")}, {v}, 2));
        // The expected text comes from the conversion function itself, so the test ties the three
        // routes to it and not to a format written out here.
        const QString atteso = qrv::testoValore(v);
        EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), keys, {QStringLiteral("INS"), n}, QStringLiteral("rf002"), QString()).toString(),
                  atteso);
        EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), keys, {QStringLiteral("SET"), n}, QStringLiteral("rf002"), QString()).toString(),
                  atteso);
        EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), keys, {QStringLiteral("CF1"), 1}, QStringLiteral("rf004"), QString()).toString(),
                  atteso);
    }
}

// InsertValoreCampo and UpdateValoreCampo bind their values: each kind of
// value, into each kind of column, is stored as the statement with the value
// written in stored it (the same value, of the same type), and a key with
// quotes still finds its row.
TEST_P(FieldApiTest, BoundWritesStoreWhatStatementsWithTheValuesStored)
{
    // A table made by a statement: columns the program does not make.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table vv (key1 varchar(24), testo varchar(40), nota text, data date, quando timestamp)")));
    // The same kinds of text, memo and date column as in vv but made by the program's own routine,
    // plus the numeric column types. Having both tables shows that bound writes do not depend on
    // who created the columns.
    ASSERT_TRUE(CreaTabella(QStringLiteral("vt"), {{QStringLiteral("key1"), tcText, 24}, {QStringLiteral("testo"), tcText, 40},
                                                   {QStringLiteral("nota"), tcMemo, 0}, {QStringLiteral("intero"), tcInteger, 0},
                                                   {QStringLiteral("importo"), tcFloat, 0}, {QStringLiteral("quota"), tcPercent, 0},
                                                   {QStringLiteral("grande"), tcExtended, 0}, {QStringLiteral("data"), tcDate, 0}}));
    // 3005 characters with a line break near the end, far longer than the varchar columns here. It
    // goes to the memo column.
    const QString lungo = QString(3000, QLatin1Char('x')) + QStringLiteral("\nfine");
    // One value and the column it is written to. The list covers both tables; the filter in the
    // loop picks the columns that a table has.
    struct Caso {
        const char* campo;
        QVariant valore;
    } casi[] = {
        {"testo", QStringLiteral("l'anno \"x\" c:\\dir\\ ?")},
        {"testo", QStringLiteral("")},
        {"testo", QString()},
        {"testo", QVariant()},
        {"testo", 12.5},
        {"testo", -7},
        {"testo", true},
        {"testo", QDate(2025, 3, 5)},
        {"testo", QDateTime(QDate(2025, 3, 5), QTime(10, 30, 15))},
        {"testo", QStringLiteral("2024/01/31")},
        {"testo", QStringLiteral("àè € Ünï")},
        {"testo", QStringLiteral("0042")},
        {"nota", lungo},
        {"nota", QStringLiteral("a; b -- c /* d */ 'e'")},
        {"intero", 42},
        {"intero", QStringLiteral("17")},
        {"intero", 3.7},
        {"intero", QStringLiteral("")},
        {"intero", QVariant()},
        {"intero", false},
        {"importo", 1234.565},
        {"importo", QStringLiteral("1.234,5")},
        {"importo", -0.1},
        {"importo", 9999999999.5},
        {"quota", 12.3456},
        {"grande", 123456789.123456},
        {"data", QDate(2024, 2, 29)},
        {"data", QStringLiteral("05/03/2025")},
        {"data", QDateTime(QDate(2025, 3, 5), QTime(23, 59))},
        {"data", QVariant()},
        {"data", QStringLiteral("")},
        {"quando", QDateTime(QDate(2025, 3, 5), QTime(10, 30, 15))},
        {"quando", QStringLiteral("2025-03-05 10:30:15")},
    };
    // Returns the row with that key, or an empty row unless exactly one was found. The key is
    // bound, because the keys used here contain both kinds of quote.
    auto riga = [&](const QString& tabella, const QString& chiave) {
        qrv::ResultSet r;
        EXPECT_TRUE(EseguiSelectParametri(QStringLiteral("select * from ") + tabella + QStringLiteral(" where key1 = ?"), {chiave}, r));
        return r.rows.size() == 1 ? r.rows[0] : qrv::Row();
    };
    int n = 0;
    for (const QString& tabella : {QStringLiteral("vv"), QStringLiteral("vt")}) {
        for (const Caso& c : casi) {
            const QString campo = QString::fromLatin1(c.campo);
            // vv has testo, nota, data and quando; vt lacks quando and has the four numeric
            // columns instead. Of the 33 cases, 21 apply to vv and 31 to vt. A new column in
            // either table must be added here, or its cases are silently skipped.
            if (!(tabella == QLatin1String("vv") ? QStringList{QStringLiteral("testo"), QStringLiteral("nota"), QStringLiteral("data"),
                                                                QStringLiteral("quando")}
                                                 : QStringList{QStringLiteral("testo"), QStringLiteral("nota"), QStringLiteral("intero"),
                                                               QStringLiteral("importo"), QStringLiteral("quota"),
                                                               QStringLiteral("grande"), QStringLiteral("data")})
                     .contains(campo))
                continue;
            // Counted after the filter and not reset between tables, so it runs from 1 to 52 and
            // gives each case its own set of keys.
            ++n;
            SCOPED_TRACE(tabella.toStdString() + " " + c.campo + " " + qrv::testoValore(c.valore).left(40).toStdString());
            // The key too has quotes and a backslash.
            const QString vecchia = QStringLiteral("V'\"\\%1").arg(n), nuova = QStringLiteral("N'\"\\%1").arg(n);
            // Five rows are used per case. V is inserted by a statement with the value written in
            // and N by a bound insert; VU, NU and RU are created empty and then updated by
            // statement, by bound update and by the update of many rows. The V and VU rows are the
            // reference for the others.
            const QString vecchiaU = QStringLiteral("VU'\"\\%1").arg(n), nuovaU = QStringLiteral("NU'\"\\%1").arg(n);
            // the same update among other rows' in one statement
            const QString righeU = QStringLiteral("RU'\"\\%1").arg(n);
            const QStringList campi{QStringLiteral("key1"), campo};
            // Builds the statement with the value in its text and runs it as it stands. This is
            // the reference insert; the line below it does the same write with bound values.
            ASSERT_TRUE(EseguiSQL(qrv::testi::sqlInsertValoreCampo(tabella, campi, {vecchia, c.valore}), {tabella}));
            ASSERT_TRUE(InsertValoreCampo(tabella, campi, {nuova, c.valore}));
            // The rows to update start with just their key, so whatever the column holds
            // afterwards was put there by the update under test.
            for (const QString& k : {vecchiaU, nuovaU, righeU})
                ASSERT_TRUE(InsertValoreCampo(tabella, {QStringLiteral("key1")}, {k}));
            // (an invalid value is a field the rows' write leaves as it is)
            const bool perRighe = c.valore.isValid();
            // Three rows go into one statement and just the middle one has a value. The rows on
            // either side are given invalid values, which must leave them untouched: they are the
            // results of the two inserts and are compared further down, so a value spilling over
            // to a neighbour would be noticed there.
            if (perRighe)
                ASSERT_TRUE(UpdateValoreCampoRighe(tabella, {QStringLiteral("key1")}, {{vecchia}, {righeU}, {nuova}},
                                                   {campo}, {QVariantList{QVariant()}, {c.valore}, {QVariant()}}));
            // The reference update, with key and value both written into the statement. The key
            // has quotes and a backslash, so the quoting of keys is tested as well.
            ASSERT_TRUE(EseguiSQL(qrv::testi::sqlUpdateValoreCampo(tabella, QStringLiteral("key1"), vecchiaU, {campo}, {c.valore}),
                                  {tabella}));
            ASSERT_TRUE(UpdateValoreCampo(tabella, QStringLiteral("key1"), nuovaU, {campo}, {c.valore}));
            // The reads by key find the rows by keys with quotes.
            EXPECT_EQ(SQLGetValoreCampo(tabella, QStringLiteral("key1"), nuova, campo, QStringLiteral("<d>")),
                      SQLGetValoreCampo(tabella, QStringLiteral("key1"), vecchia, campo, QStringLiteral("<d>")));
            // The condition has a placeholder and the key is passed apart, so its quotes need no
            // escaping. Exactly one row must match.
            EXPECT_EQ(SQLGetCount(tabella, QStringLiteral("key1"), QStringLiteral("key1 = ?"), 0, {nuovaU}).toInt(), 1);
            // Insert against insert, update against update, and update against the update of many
            // rows. In each pair the reference comes first.
            for (const auto& [v, b] : {std::pair{vecchia, nuova}, std::pair{vecchiaU, nuovaU}, std::pair{vecchiaU, righeU}}) {
                // With an invalid value the statement for many rows was not run, so that row
                // received nothing and there is nothing to compare.
                if (b == righeU && !perRighe)
                    continue;
                const qrv::Row attesa = riga(tabella, v), scritta = riga(tabella, b);
                ASSERT_EQ(scritta.size(), attesa.size());
                // riga gives an empty row when the read finds nothing. Two such rows would agree
                // in size and the loop would have no columns to compare, so the case would pass
                // without having tested anything.
                ASSERT_FALSE(attesa.empty());
                for (size_t i = 1; i < attesa.size(); ++i) {  // the key apart
                    // The type is compared on its own because QVariant treats numbers of different
                    // types as equal: an integer 7 equals a double 7.0. Null is checked apart for
                    // a similar reason, so that an empty text is not taken for a missing value.
                    EXPECT_EQ(scritta[i].typeId(), attesa[i].typeId()) << i;
                    EXPECT_EQ(scritta[i].isNull(), attesa[i].isNull()) << i;
                    EXPECT_EQ(scritta[i], attesa[i]) << i << " " << qrv::testoValore(scritta[i]).left(40).toStdString()
                                                     << " / " << qrv::testoValore(attesa[i]).left(40).toStdString();
                }
            }
        }
    }
    // What the texts are, written either way.
    auto testo = [&](const QString& chiave, const char* campo) {
        // Reads from vt with a default that none of the stored texts equals, so an empty or
        // missing field shows up as <d>.
        return SQLGetValoreCampo(QStringLiteral("vt"), QStringLiteral("key1"), chiave, QString::fromLatin1(campo), QStringLiteral("<d>"));
    };
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("vt"), {QStringLiteral("key1"), QStringLiteral("testo"), QStringLiteral("nota")},
                                  {QStringLiteral("T1"), QStringLiteral("l'anno \"x\" c:\\dir\\ ?"), lungo}));
    // So far the two ways of writing were compared with each other. These lines fix the text
    // itself, in case both changed it in the same manner.
    EXPECT_EQ(testo(QStringLiteral("T1"), "testo"), QStringLiteral("l'anno \"x\" c:\\dir\\ ?"));
    EXPECT_EQ(testo(QStringLiteral("T1"), "nota"), lungo);
    ASSERT_TRUE(UpdateValoreCampo(QStringLiteral("vt"), QStringLiteral("key1"), QStringLiteral("T1"),
                                  {QStringLiteral("testo"), QStringLiteral("nota")}, {QStringLiteral("2024/01/31"), QStringLiteral("")}));
    // The text 2024/01/31 went into a text column and comes back as 2024-01-31: a text that looks
    // like a year-first date is stored with hyphens, even when the column is not a date.
    EXPECT_EQ(testo(QStringLiteral("T1"), "testo"), QStringLiteral("2024-01-31"));
    // Counting with nota = "" finds the row, so the empty text was stored as an empty text. A null
    // would not match this comparison, and the count would be 0.
    EXPECT_EQ(SQLGetCount(QStringLiteral("vt"), QStringLiteral("key1"), QStringLiteral("key1 = \"T1\" and nota = \"\""), 0).toInt(), 1);
}

// Rows inserted through one statement for all of them store what the
// insert of each row's own columns stored: a column a row leaves out takes
// its default (a text with an apostrophe, a negative number), or null where
// it has none; a column whose default is an expression still gets it.
TEST_P(FieldApiTest, RowsInsertedTogetherStoreWhatEachRowsOwnInsertStored)
{
    // One column for each kind of default: a text with an apostrophe, a negative number and an
    // expression, then two columns with none. A statement shared by rows that leave out different
    // columns has to supply these values itself or have the engine do it.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table dd (key1 varchar(24), testo varchar(40) default \"l'anno\", "
                                         "numero decimal(15,5) default -3, conto decimal(6,0) default (1+1), "
                                         "vuoto decimal(15,5), data date)")));
    const QStringList campi{QStringLiteral("key1"), QStringLiteral("testo"), QStringLiteral("numero"), QStringLiteral("conto"),
                            QStringLiteral("vuoto"), QStringLiteral("data")};
    // An invalid QVariant marks a column the row leaves out. Row 1 gives everything, row 2 leaves
    // out four columns, row 3 two and row 4 all but key and date. Row 4 alone takes the three
    // defaults with a null vuoto; it is stored once by each route, which is why the final count is
    // 2.
    const QVariantList righe[] = {
        {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("12.5"), 7, QStringLiteral("0.1"), QDate(2024, 2, 29)},
        {QStringLiteral("2"), QVariant(), QVariant(), 8, QVariant(), QVariant()},
        {QStringLiteral("3"), QStringLiteral(""), QStringLiteral("1"), QVariant(), QStringLiteral("2"), QVariant()},
        {QStringLiteral("4"), QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("31/12/2024")},
    };
    {
        // The block ends the life of this object before the stored rows are read. The same object
        // takes rows with different columns left out, in turn with separate inserts into the same
        // table.
        TInsertRighe insieme(QStringLiteral("dd"), campi);
        for (const QVariantList& r : righe) {
            QVariantList v = r;
            // Rows written through the shared statement get a key beginning with N, their
            // counterparts one beginning with V. Row 2 is thus stored as N2 and as V2. The source
            // row is const, hence the copy.
            v[0] = QStringLiteral("N") + r[0].toString();
            ASSERT_TRUE(insieme.Inserisci(v)) << r[0].toString().toStdString();
            QStringList proprie;
            QVariantList valori;
            for (qsizetype i = 0; i < campi.size(); ++i)
                if (r[i].isValid()) {
                    // Builds the insert a row would have had alone: names and values of the
                    // columns it fills, in the same order. For row 4 that leaves key1 and data,
                    // and the engine fills in the rest.
                    proprie << campi[i];
                    valori << (i == 0 ? QVariant(QStringLiteral("V") + r[0].toString()) : r[i]);
                }
            ASSERT_TRUE(InsertValoreCampo(QStringLiteral("dd"), proprie, valori));
        }
    }
    // Has the engine write each value as an SQL literal, with NULL spelled out. Read as plain
    // values, a null and an empty text would both turn into an empty string in the comparison
    // below.
    const QString quota = sqlite() ? QStringLiteral("quote(%1)") : QStringLiteral("quote_nullable(%1)");
    // The key is left out of the comparison because it differs by its first letter on purpose.
    QStringList colonne;
    for (const QString& c : campi.mid(1))
        colonne << quota.arg(c);
    for (const QVariantList& r : righe) {
        SCOPED_TRACE(r[0].toString().toStdString());
        QStringList memorizzate[2];
        // Index 0 holds the N row and index 1 the V row.
        for (int k = 0; k < 2; ++k) {
            qrv::ResultSet rs;
            ASSERT_TRUE(EseguiSelectParametri(QStringLiteral("select ") + colonne.join(QStringLiteral(", ")) +
                                                  QStringLiteral(" from dd where key1 = ?"),
                                              {(k ? QStringLiteral("V") : QStringLiteral("N")) + r[0].toString()}, rs));
            ASSERT_EQ(rs.rows.size(), 1u);
            for (const QVariant& x : rs.rows[0])
                memorizzate[k] << x.toString();
        }
        // Joined into one string per row, so a failure prints both complete rows and shows which
        // column differs.
        EXPECT_EQ(memorizzate[0].join(QLatin1Char('|')).toStdString(), memorizzate[1].join(QLatin1Char('|')).toStdString());
    }
    // The defaults did reach the rows that left their columns out.
    EXPECT_EQ(SQLGetCount(QStringLiteral("dd"), QStringLiteral("key1"),
                          QStringLiteral("testo = \"l'anno\" and numero = -3 and conto = 2 and vuoto is null"), 0)
                  .toInt(),
              2);
    // A row of another number of values is told as InsertValoreCampo tells it.
    TInsertRighe corta(QStringLiteral("dd"), campi);
    // One value for six columns. The refusal comes from Inserisci, which returns false and shows
    // the same notice as the single insert.
    dialogs().expect(QStringLiteral("Size NomeCampi <> Valori"));
    EXPECT_FALSE(corta.Inserisci({QStringLiteral("X")}));
}

// Many rows written by their keys in one statement: each row takes its own
// values, a field a row gives no value keeps its own, rows of other keys
// (one of the same first key) keep theirs; by one key or by two. A
// wrong name or a row of the wrong size writes nothing and says so.
TEST_P(FieldApiTest, ManyRowsWrittenByKeyInOneStatement)
{
    const QString t = QStringLiteral("t");
    const QStringList k12{QStringLiteral("key1"), QStringLiteral("key2")};
    // With the two rows from SetUp the table now holds CF1/1, CF1/2 and CF2/1. CF1/1 shares its
    // first key with one row to be written and its second key with the other, so a statement that
    // matched the keys separately would hit it too.
    ASSERT_TRUE(InsertValoreCampo(t, {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("rf002"), QStringLiteral("rf004")},
                                  {QStringLiteral("CF2"), 1, QStringLiteral("x"), QStringLiteral("nota")}));
    // CF1/2 gets a new rf002 and an invalid rf004, CF2/1 gets both. The rows of values are
    // parallel to the rows of keys, and within a row the values follow the order of the field
    // names.
    ASSERT_TRUE(UpdateValoreCampoRighe(t, k12, {{QStringLiteral("CF1"), 2}, {QStringLiteral("CF2"), 1}},
                                       {QStringLiteral("rf002"), QStringLiteral("rf004")},
                                       {{QStringLiteral("due"), QVariant()}, {QStringLiteral("tre"), QStringLiteral("altra")}}));
    // Returns <d> for a field that is empty or a row that is missing.
    const auto campo = [&](const char* k1, int k2, const char* f) {
        return SQLGetValoreCampo(t, k12, {QString::fromLatin1(k1), k2}, QString::fromLatin1(f), QStringLiteral("<d>")).toString();
    };
    // Not in the list of keys, so still the value from SetUp.
    EXPECT_EQ(campo("CF1", 1, "rf002"), QStringLiteral("12"));
    EXPECT_EQ(campo("CF1", 2, "rf002"), QStringLiteral("due"));
    // The invalid value left the memo as it was, and it was empty. The default shows that neither
    // an empty write nor the other row's text reached it.
    EXPECT_EQ(campo("CF1", 2, "rf004"), QStringLiteral("<d>"));
    EXPECT_EQ(campo("CF2", 1, "rf002"), QStringLiteral("tre"));
    EXPECT_EQ(campo("CF2", 1, "rf004"), QStringLiteral("altra"));
    // by one key: every row of it
    ASSERT_TRUE(UpdateValoreCampoRighe(t, {QStringLiteral("key1")}, {{QStringLiteral("CF1")}}, {QStringLiteral("rf004")},
                                       {{QStringLiteral("uno")}}));
    // With one key name the same routine writes every row of that key: both CF1 rows take the
    // memo, and CF2/1 keeps the one it had.
    EXPECT_EQ(campo("CF1", 1, "rf004"), QStringLiteral("uno"));
    EXPECT_EQ(campo("CF1", 2, "rf004"), QStringLiteral("uno"));
    EXPECT_EQ(campo("CF2", 1, "rf004"), QStringLiteral("altra"));
    // nothing to write: no statement, done
    EXPECT_TRUE(UpdateValoreCampoRighe(t, k12, {}, {QStringLiteral("rf002")}, {}));
    // The row exists, but its one value is invalid, so there is no field to write. This counts as
    // done, just like an empty list of rows.
    EXPECT_TRUE(UpdateValoreCampoRighe(t, k12, {{QStringLiteral("CF1"), 1}}, {QStringLiteral("rf002")}, {{QVariant()}}));
    EXPECT_EQ(campo("CF1", 1, "rf002"), QStringLiteral("12"));
    dialogs().expect(QStringLiteral("Size NomeCampi <> Valori"));
    // Two values for one field name in the row. The check is on each row's values against the
    // names, and the notice is the one the single update gives.
    EXPECT_FALSE(UpdateValoreCampoRighe(t, k12, {{QStringLiteral("CF1"), 1}}, {QStringLiteral("rf002")}, {{1, 2}}));
    expectReport(QStringLiteral("UpdateValoreCampoRighe"));
    // The text after the semicolon makes this no plain field name. The failure is reported under
    // the routine's name and the last check finds the row unchanged.
    EXPECT_FALSE(UpdateValoreCampoRighe(t, k12, {{QStringLiteral("CF1"), 1}}, {QStringLiteral("rf002; drop")}, {{1}}));
    EXPECT_EQ(campo("CF1", 1, "rf002"), QStringLiteral("12"));
}

// A date goes to a statement as yyyy-mm-dd: written digit by digit for
// years of four digits, as the general formatter writes every date; the
// edges of that range, and beyond it.
TEST(SqlValues, DatesGoToStatementsYearFirst)
{
    // A literal anchor for the format, with month and day padded to two digits. The loop after it
    // compares with the general formatter alone.
    EXPECT_EQ(qrv::testoSqlValore(QDate(2025, 3, 7)), QStringLiteral("2025-03-07"));
    // 1000-01-01 and 9999-12-31 are the first and last dates with a year of four digits. Years
    // 999, 1, 10000 and -44 lie outside, and the last entry is an invalid date, for which toString
    // gives an empty text.
    for (const QDate d : {QDate(1000, 1, 1), QDate(1999, 12, 31), QDate(2024, 2, 29), QDate(9999, 12, 31),
                          QDate(999, 10, 5), QDate(1, 1, 1), QDate(10000, 1, 2), QDate(-44, 3, 15), QDate()})
        EXPECT_EQ(qrv::testoSqlValore(d), d.toString(QStringLiteral("yyyy-MM-dd"))) << d.toString(Qt::ISODate).toStdString();
}

// A value is empty exactly when its text is: nulls of every kind, texts,
// numbers of any size or none, truth values, dates and bytes.
TEST(SqlValues, AValueIsEmptyExactlyWhenItsTextIs)
{
    // Entries chosen where the two notions could part: typed nulls, a null and an empty string, a
    // single space, both zeros, not-a-number and infinity, false, invalid dates, and bytes with
    // and without content.
    const QVariant valori[] = {QVariant(),
                               QVariant(QMetaType(QMetaType::Double)),
                               QVariant(QMetaType(QMetaType::QString)),
                               QVariant(QString()),
                               QVariant(QStringLiteral("")),
                               QVariant(QStringLiteral(" ")),
                               QVariant(0.0),
                               QVariant(-0.0),
                               QVariant(std::nan("")),
                               QVariant(std::numeric_limits<double>::infinity()),
                               QVariant(1e300),
                               QVariant(0.5f),
                               QVariant(0),
                               QVariant(qlonglong(-7)),
                               QVariant(false),
                               QVariant(QDate()),
                               QVariant(QDate(2025, 1, 31)),
                               QVariant(QDateTime()),
                               QVariant(QByteArray()),
                               QVariant(QByteArray("x"))};
    // isValoreVuoto must give the answer that building the text and testing it would give. A new
    // kind of value handled in one function needs the same treatment in the other, and an entry in
    // the list above.
    for (const QVariant& v : valori)
        EXPECT_EQ(qrv::isValoreVuoto(v), qrv::testoValore(v).isEmpty()) << v.typeName();
    // Agreement alone would also hold if both functions were wrong in the same way, so two answers
    // are fixed: a null text is empty and the number 0 is not.
    EXPECT_TRUE(qrv::isValoreVuoto(QVariant(QString())));
    EXPECT_FALSE(qrv::isValoreVuoto(QVariant(0.0)));
}

// A select read as texts gives, row by row and column by column, the texts
// of the values the general read gives: nulls, numbers stored in a text
// column, decimals, dates, whole numbers and memos; the same again when the
// statement comes back prepared.
TEST_P(FieldApiTest, ReadingAsTextGivesTheTextsOfTheValues)
{
    TListaCampiDef defs{{QStringLiteral("key1"), tcText, 16},      {QStringLiteral("key2"), tcInteger, 0},
                        {QStringLiteral("importo"), tcFloat, 0},   {QStringLiteral("quota"), tcPercent, 0},
                        {QStringLiteral("grande"), tcExtended, 0}, {QStringLiteral("testo"), tcText, 20},
                        {QStringLiteral("data"), tcDate, 0},       {QStringLiteral("nota"), tcMemo, 0}};
    ASSERT_TRUE(CreaTabella(QStringLiteral("tt"), defs));
    const QStringList campi{QStringLiteral("key1"), QStringLiteral("key2"),  QStringLiteral("importo"),
                            QStringLiteral("quota"), QStringLiteral("grande"), QStringLiteral("testo"),
                            QStringLiteral("data"),  QStringLiteral("nota")};
    // Row 2 has nulls in all columns but the keys. Row 3 puts the number 42 into a text column and
    // a null string into the memo, and row 4 an empty string into the text column, so that nulls
    // and empty texts can be compared across the ways of reading.
    const QVariantList righe[] = {
        {QStringLiteral("K1"), 1, 1234.5, 12.25, 1e12, QStringLiteral("àè l'anno"), QDate(2024, 12, 31), QStringLiteral("una\nnota")},
        {QStringLiteral("K1"), 2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {QStringLiteral("K2"), 3, -0.1, 0, 7, 42, QDate(2025, 1, 1), QString()},
        {QStringLiteral("K2"), 4, 100, 99.99, -3.5, QStringLiteral(""), QVariant(), QStringLiteral("x")},
    };
    for (const QVariantList& r : righe)
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("tt"), campi, r));
    // Ordering by both keys fixes the position of each row, which the comparison by row and column
    // index needs. The two placeholders take the two values of chiavi.
    const QString sql = QStringLiteral("select * from tt where ( key1 in (?, ?) ) order by key1, key2");
    const QVariantList chiavi{QStringLiteral("K1"), QStringLiteral("K2")};
    qrv::ResultSet valori;
    // The reference: the same select read as values. What the other two reads return is compared
    // with the text of these.
    ASSERT_TRUE(EseguiSelectParametri(sql, chiavi, valori));
    ASSERT_EQ(valori.rows.size(), std::size(righe));
    // The first turn runs the text reads for the first time and the second runs them again, when
    // the statement may already be prepared.
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta);
        qrv::TextResult testi;
        ASSERT_TRUE(EseguiSelectTesto(sql, chiavi, testi));
        ASSERT_EQ(testi.columns.size(), valori.columns.size());
        for (size_t c = 0; c < valori.columns.size(); ++c) {
            EXPECT_EQ(testi.columns[c].name, valori.columns[c].name);
            EXPECT_EQ(testi.columns[c].kind, valori.columns[c].kind);
        }
        ASSERT_EQ(testi.rows.size(), valori.rows.size());
        // The same texts packed, nulls and empty texts apart.
        qrv::PackedText compatti;
        // The packed form has no separate string for each cell to look at; it is read through
        // value, view and isNull with a row and a column number.
        ASSERT_TRUE(EseguiSelectTestoCompatto(sql, chiavi, compatti));
        ASSERT_EQ(compatti.columns.size(), valori.columns.size());
        ASSERT_EQ(compatti.rowCount(), valori.rows.size());
        for (size_t r = 0; r < valori.rows.size(); ++r)
            for (size_t c = 0; c < valori.columns.size(); ++c) {
                SCOPED_TRACE(valori.columns[c].name.toStdString() + " " + std::to_string(r));
                // The text of the value from the general read. Its null state matters as much as
                // its content.
                const QString atteso = qrv::testoValore(valori.rows[r][c]);
                EXPECT_EQ(testi.rows[r].at(qsizetype(c)), atteso);
                // QString compares a null string equal to an empty one, so the comparison above
                // cannot tell them apart and the state is checked by itself. The packed result is
                // asked twice, through the string it gives and through its own isNull.
                EXPECT_EQ(testi.rows[r].at(qsizetype(c)).isNull(), atteso.isNull());
                EXPECT_EQ(compatti.value(r, c), atteso);
                EXPECT_EQ(compatti.value(r, c).isNull(), atteso.isNull());
                EXPECT_EQ(compatti.isNull(r, c), atteso.isNull());
                EXPECT_EQ(compatti.view(r, c), atteso);
            }
    }
    // A statement that cannot run fails as the general read does, told or not.
    qrv::TextResult nessuno;
    // The table does not exist. mid(0, 1) passes one value for the one placeholder, and the final
    // false asks for no message, so none is announced.
    EXPECT_FALSE(EseguiSelectTesto(QStringLiteral("select * from manca where key1 = ?"), chiavi.mid(0, 1), nessuno, false));
    EXPECT_TRUE(nessuno.rows.empty());
    qrv::PackedText nessunoCompatto;
    EXPECT_FALSE(EseguiSelectTestoCompatto(QStringLiteral("select * from manca where key1 = ?"), chiavi.mid(0, 1),
                                           nessunoCompatto, false));
    EXPECT_EQ(nessunoCompatto.rowCount(), 0u);
}

// A select read row by row hands each row the values the general read gives
// (same types, nulls, decimals, dates, texts and aggregates), the first
// time its text is run and when it comes back kept; a reader that wants no
// more rows gets no more, and a statement that cannot run fails.
TEST_P(FieldApiTest, ReadingRowByRowGivesTheValuesOfTheGeneralRead)
{
    TListaCampiDef defs{{QStringLiteral("key1"), tcText, 16},     {QStringLiteral("key2"), tcInteger, 0},
                        {QStringLiteral("importo"), tcFloat, 0},  {QStringLiteral("quota"), tcPercent, 0},
                        {QStringLiteral("testo"), tcText, 20},    {QStringLiteral("data"), tcDate, 0},
                        {QStringLiteral("nota"), tcMemo, 0}};
    ASSERT_TRUE(CreaTabella(QStringLiteral("tr"), defs));
    const QStringList campi{QStringLiteral("key1"),  QStringLiteral("key2"), QStringLiteral("importo"), QStringLiteral("quota"),
                            QStringLiteral("testo"), QStringLiteral("data"), QStringLiteral("nota")};
    // Row 2 has nulls beyond its keys; row 3 has a number in the text column and a null string in
    // the memo. Three rows are also what the early stop at the end needs.
    const QVariantList righe[] = {
        {QStringLiteral("K1"), 1, 1234.5, 12.25, QStringLiteral("àè l'anno"), QDate(2024, 12, 31), QStringLiteral("una\nnota")},
        {QStringLiteral("K1"), 2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {QStringLiteral("K1"), 3, -0.1, 0, 42, QDate(2025, 1, 1), QString()},
    };
    for (const QVariantList& r : righe)
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("tr"), campi, r));
    // The second select leaves out the row of nulls through key2 <> 2. It works on rows 1 and 3:
    // importo 1234.5 - 0.1 = 1234.4, key2 1 + 3 = 4, count 2, latest date 2025-01-01, quota 12.25
    // + 0 = 12.25. Aggregates have no declared column type of their own, which makes their type
    // worth comparing.
    const QString testi[] = {
        QStringLiteral("select * from tr where key1 = ? order by key2"),
        QStringLiteral("select sum(importo), sum(key2), count(*), max(data), sum(quota) from tr where key1 = ? and key2 <> ?"),
    };
    // Parallel to the selects above: one value for the first and two for the second, in the order
    // of the placeholders.
    const std::vector<QVariant> valori[] = {{QStringLiteral("K1")}, {QStringLiteral("K1"), 2}};
    for (size_t t = 0; t < std::size(testi); ++t) {
        SCOPED_TRACE(testi[t].toStdString());
        // read row by row first, so that the first run is the statement's first
        std::vector<qrv::Row> lette[2];
        // Two runs of the same text: the first time it is seen and once more when it may have been
        // kept. Both results are compared with the general read.
        for (auto& l : lette) {
            size_t atteso = 0;
            // The reader is called once per row with the row's index, counted from 0, and returns
            // true to be given the next one.
            ASSERT_TRUE(EseguiSelectRighe(testi[t], valori[t], [&](size_t i, const qrv::Row& r) {
                EXPECT_EQ(i, atteso++);
                // Stores a copy, since the row is lent to the reader by reference.
                l.push_back(r);
                return true;
            }));
        }
        qrv::ResultSet generale;
        // Runs after the two row by row reads, so it cannot have prepared the statement for them.
        ASSERT_TRUE(EseguiSelectParametri(testi[t], QVariantList(valori[t].begin(), valori[t].end()), generale));
        for (const auto& l : lette) {
            ASSERT_EQ(l.size(), generale.rows.size());
            for (size_t r = 0; r < l.size(); ++r) {
                ASSERT_EQ(l[r].size(), generale.rows[r].size());
                for (size_t c = 0; c < l[r].size(); ++c) {
                    SCOPED_TRACE(std::to_string(r) + " " + std::to_string(c));
                    // As QVariant considers equal numbers of different types equal, the type is
                    // compared separately; otherwise a sum returned as an integer in one read and
                    // as a double in the other would go unnoticed.
                    EXPECT_EQ(l[r][c].typeId(), generale.rows[r][c].typeId());
                    EXPECT_EQ(l[r][c].isNull(), generale.rows[r][c].isNull());
                    EXPECT_EQ(l[r][c], generale.rows[r][c]);
                }
            }
        }
    }
    // Two rows asked of three.
    size_t viste = 0;
    ASSERT_TRUE(EseguiSelectRighe(testi[0], valori[0], [&](size_t i, const qrv::Row&) {
        ++viste;
        // For index 0 this is 1 < 2 and asks for another row; for index 1 it is 2 < 2 and stops.
        // Two of the three rows are seen, and stopping early still counts as success.
        return i + 1 < 2;
    }));
    EXPECT_EQ(viste, 2u);
    // The statement cannot run, so the call returns false; the last argument keeps it from showing
    // a message.
    EXPECT_FALSE(EseguiSelectRighe(QStringLiteral("select * from manca where key1 = ?"), valori[0],
                                   [&](size_t, const qrv::Row&) { return true; }, false));
}

// A decimal comes back rounded to its column's scale, whatever the engine
// stored (a whole number as an integer, a value with binary noise as a
// real): the value arrotondaScala() gives, at the edges of the digits a
// double holds exactly too, every way a select is read.
TEST_P(FieldApiTest, DecimalsComeBackRoundedToTheirScale)
{
    // One column per scale, named after it. The key holds the index of the row in the list below,
    // as text.
    exec(QStringLiteral("create table scale_prova (key1 varchar(8), s0 decimal(18,0), s2 decimal(18,2), "
                        "s5 decimal(18,5), s9 decimal(20,9))"));
    // In the order of the columns s0, s2, s5 and s9, so that the same index serves the values, the
    // scales and the columns read.
    const int scale[] = {0, 2, 5, 9};
    // Row 2 holds numbers that use 15 digits with their decimals: 15 + 0, 13 + 2, 10 + 5 and 6 +
    // 9. Row 3 is one unit above each of them, and rows 4 and 5 are their negatives. Row 6 has
    // values that need rounding, such as 0.1 + 0.2, which a double holds as slightly more than 0.3
    // and which must come back as 0.3 at scale 2.
    const std::vector<std::array<double, 4>> valori = {
        {0, 0, 0, 0},
        {1, -1, 0.5, -0.25},
        {999999999999999, 9999999999999, 9999999999, 999999},
        {1e15, 1e13, 1e10, 1e6},
        {-999999999999999, -9999999999999, -9999999999, -999999},
        {-1e15, -1e13, -1e10, -1e6},
        {123456789, 0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0},
        {42, 1234.5, 0.1, 1e-9},
    };
    for (size_t r = 0; r < valori.size(); ++r)
        ASSERT_TRUE(EseguiSQLParametri(QStringLiteral("insert into scale_prova values (?, ?, ?, ?, ?)"),
                                       {QString::number(r), valori[r][0], valori[r][1], valori[r][2], valori[r][3]}));
    const QString sql = QStringLiteral("select s0, s2, s5, s9 from scale_prova where key1 = ?");
    // The text stays the same and the key changes, so from the second row on the statement has
    // been run before. The second turn repeats all the rows in that condition.
    for (int volta = 0; volta < 2; ++volta)
        for (size_t r = 0; r < valori.size(); ++r) {
            qrv::ResultSet rs;
            ASSERT_TRUE(EseguiSelectParametri(sql, {QString::number(r)}, rs));
            ASSERT_EQ(rs.rows.size(), 1u);
            std::vector<qrv::Row> righe;
            ASSERT_TRUE(EseguiSelectRighe(sql, {QString::number(r)}, [&](size_t, const qrv::Row& riga) {
                righe.push_back(riga);
                return true;
            }));
            ASSERT_EQ(righe.size(), 1u);
            for (size_t c = 0; c < 4; ++c) {
                SCOPED_TRACE(std::to_string(r) + " " + std::to_string(c));
                // The expected value is rounded from the number that was sent, not from what was
                // stored. In row 6 this means 1/3 becomes 0.33333 at scale 5 and 2/3 becomes
                // 0.666666667 at scale 9.
                const double atteso = qrv::arrotondaScala(valori[r][c], scale[c]);
                // A double even at scale 0 and for whole numbers, which the engine may have stored
                // as integers. The equality below is exact, with no tolerance, so both reads must
                // round as arrotondaScala does.
                EXPECT_EQ(rs.rows[0][c].typeId(), QMetaType::Double);
                EXPECT_EQ(rs.rows[0][c].toDouble(), atteso);
                EXPECT_EQ(righe[0][c].toDouble(), atteso);
            }
        }
}

TEST_P(FieldApiTest, WritingByKeyOnAnOpenTable)
{
    // Same three modes as in the test by table name, but the writes go through a table the caller
    // opened and closes, and RecordCount shows their effect at once.
    TUniTable* t = ApriTabella(QStringLiteral("t"), QString(), true, false, false, true);
    ASSERT_NE(t, nullptr);
    const QStringList keys{QStringLiteral("key1"), QStringLiteral("key2")};
    // The key is again given in lower case and finds CF1/2. The count of 2 after the next call
    // shows that no row was added here either.
    EXPECT_TRUE(SetValoreCampo(t, keys, {QStringLiteral("cf1"), 2}, {QStringLiteral("rf002"), QStringLiteral("rf001")},
                               {QStringLiteral("due"), QString()}, 2));
    // Mode 0 with a key that is not there: true is returned and the count stays at 2.
    EXPECT_TRUE(SetValoreCampo(t, keys, {QStringLiteral("CF9"), 9}, {QStringLiteral("rf002")}, {QStringLiteral("nove")}, 0));
    EXPECT_EQ(t->RecordCount(), 2);
    // The same call with mode 2 appends the row, and the count goes to 3.
    EXPECT_TRUE(SetValoreCampo(t, keys, {QStringLiteral("CF9"), 9}, {QStringLiteral("rf002")}, {QStringLiteral("nove")}, 2));
    EXPECT_EQ(t->RecordCount(), 3);
    // a value that cannot be assigned: nothing is posted, and the call says so
    dialogs().expect(QStringLiteral("Nome campo non trovato"));
    // rf002 comes first and could have been assigned before the missing field is met. The read
    // after closing still finds 12, so the change was not posted.
    EXPECT_FALSE(SetValoreCampo(t, keys, {QStringLiteral("CF1"), 1}, {QStringLiteral("rf002"), QStringLiteral("manca")},
                                {QStringLiteral("x"), 1}, 2, true));
    // Closed first; the checks after it read with separate statements, so they see what reached
    // the database and not what the open table holds in memory.
    ChiudiTabella(t);
    EXPECT_EQ(leggi(QStringLiteral("2"), QStringLiteral("rf002")).toString(), QStringLiteral("due"));
    EXPECT_EQ(leggi(QStringLiteral("1"), QStringLiteral("rf002")).toString(), QStringLiteral("12"));
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("CF9"), QStringLiteral("rf002"), QString())
                  .toString(),
              QStringLiteral("nove"));
}

TEST_P(FieldApiTest, CountsSumsAndMaxima)
{
    // A count over no rows is a real answer, 0, and the default -1 is not used. The sum below is
    // null in the same situation, and there the default does come back.
    EXPECT_EQ(SQLGetCount(QStringLiteral("t"), QStringLiteral("key1"), SQLCondizione(QStringLiteral("key1"), 0, QStringLiteral("NO")), -1)
                  .toInt(),
              0);
    EXPECT_EQ(SQLGetSum(QStringLiteral("t"), QStringLiteral("rf001"), SQLCondizione(QStringLiteral("key1"), 0, QStringLiteral("NO")), -1)
                  .toInt(),
              -1);
    EXPECT_EQ(SQLGetMax(QStringLiteral("t"), QStringLiteral("key2"), QString(), -1).toInt(), 2);
    // Neither key2 1 nor 2 meets the condition, so there is no maximum and the default is
    // returned.
    EXPECT_EQ(SQLGetMax(QStringLiteral("t"), QStringLiteral("key2"), SQLCondizioneInteger(QStringLiteral("key2"), 3, 5), -1).toInt(), -1);
    // Three places for two fields. Unlike GetValoreCampi, which leaves the caller's list alone
    // when sizes differ, this routine clears it: the three 9s are gone and each place is invalid.
    QVariantList three{9, 9, 9};
    dialogs().expect(QStringLiteral("Size campi <> Size Risultato"));
    EXPECT_FALSE(EseguiSQLSum(QStringLiteral("t"), {QStringLiteral("key2"), QStringLiteral("rf001")}, QString(), three));
    for (const auto& v : three)
        EXPECT_FALSE(v.isValid());
    // a failure is reported under the routine's own name
    for (const char* routine : {"SQLGetCount", "SQLGetSum", "SQLGetMax"}) {
        expectReport(QString::fromLatin1(routine));
        const QString bad = QStringLiteral("t x");
        // Index 6 is the first letter after SQLGet, which tells the three names apart: C for
        // Count, S for Sum, M for Max.
        const QVariant got = routine[6] == 'C'   ? SQLGetCount(bad, QStringLiteral("key2"), QString(), -5)
                             : routine[6] == 'S' ? SQLGetSum(bad, QStringLiteral("key2"), QString(), -5)
                                                 : SQLGetMax(bad, QStringLiteral("key2"), QString(), -5);
        EXPECT_EQ(got.toInt(), -5) << routine;
        // Fatal, because the next line takes the last dialog from the list and must not do so on
        // an empty one.
        ASSERT_FALSE(dialogs().shown().empty());
        EXPECT_TRUE(dialogs().shown().back().text.contains(QString::fromLatin1(routine))) << routine;
    }
    QVariantList two(2);
    ASSERT_TRUE(EseguiSQLSum(QStringLiteral("t"), {QStringLiteral("key2"), QStringLiteral("rf001")}, QString(), two));
    // key2 is 1 and 2 in the rows from SetUp, so the sum is 3. Both sums come from one call, in
    // the order of the field names.
    EXPECT_EQ(two[0].toInt(), 3);
    EXPECT_EQ(two[1].toDouble(), 0.0);
}

// ---------------------------------------------------------------- records

class RecordsTest : public DbTest {
protected:
    // Adds rows under one key. rf001 grows with the position in the list and rf002 is named after
    // the key: for {1, 3, 4} the rows get 10.5/e1, 21/e3 and 31.5/e4. After a renumbering rf002
    // still tells which row it was. A failed insert leaves this helper but not the test that
    // called it.
    void elementi(const QString& cf, const QList<int>& keys2)
    {
        int n = 0;
        for (int k : keys2)
            ASSERT_TRUE(InsertValoreCampo(QStringLiteral("t"),
                                          {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("rf001"), QStringLiteral("rf002")},
                                          {cf, k, 10.5 * ++n, QStringLiteral("e%1").arg(k)}));
    }
    // Sums up the rows of one key in a line such as "1:e1 3:e3", current key2 before the colon and
    // original one after it, in order of key2. It reads by statement, so it shows what is stored.
    QString stato(const QString& cf)
    {
        QStringList out;
        TUniQuery* q = EseguiQuery(QStringLiteral("select key2, rf002 from t where key1 = ") + Virgolette(cf) +
                                   QStringLiteral(" order by key2"));
        // A text no set of rows can produce, so a query that fails is not mistaken for a key
        // without rows, which gives an empty string.
        if (!q)
            return QStringLiteral("<query>");
        for (q->First(); !q->Eof(); q->Next())
            out << q->Field(0)->AsString() + QLatin1Char(':') + q->Field(1)->AsString();
        ChiudiQuery(q);
        return out.join(QLatin1Char(' '));
    }
};
QRV_DB_SUITE(RecordsTest);

TEST_P(RecordsTest, DeletingByValue)
{
    creaTabellaSezione(QStringLiteral("t"));
    elementi(QStringLiteral("ABC"), {1, 2, 3, 5});
    // An empty or null value is refused with false and deletes nothing. The rows listed after the
    // later deletions show that these two calls took none away.
    EXPECT_FALSE(EliminaRecords(QStringLiteral("t"), QStringLiteral("key1"), QString()));
    EXPECT_FALSE(EliminaRecords(QStringLiteral("t"), QStringLiteral("key1"), QVariant()));
    // Deletes by key2 across the whole table, whatever the key1; here that is the one row with 5.
    EXPECT_TRUE(EliminaRecords(QStringLiteral("t"), QStringLiteral("key2"), 5));
    // The value abc matches ABC and the operator is accepted in capitals. Both conditions must
    // hold, so the row with key2 3 goes and the others of ABC remain.
    EXPECT_TRUE(DeleteRecords(QStringLiteral("t"), {QStringLiteral("key1"), QStringLiteral("key2")}, {QStringLiteral("abc"), 3},
                              QStringLiteral("AND")));
    EXPECT_EQ(stato(QStringLiteral("ABC")), QStringLiteral("1:e1 2:e2"));
    dialogs().expect(QStringLiteral("Operatore non valido"));
    EXPECT_FALSE(DeleteRecords(QStringLiteral("t"), {QStringLiteral("key1")}, {QStringLiteral("ABC")}, QStringLiteral("xor")));
    dialogs().expect(QStringLiteral("Numero nome campi <>  valore campi: DeleteRecords"));
    // One name and no value. An unpaired condition is refused, so the remaining two rows are still
    // there for the next deletion.
    EXPECT_FALSE(DeleteRecords(QStringLiteral("t"), {QStringLiteral("key1")}, {}, QStringLiteral("or")));
    EXPECT_TRUE(EliminaRecords(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("ABC")));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("t")), 0);
}

TEST_P(RecordsTest, CopyingRowsUnderAnotherKey)
{
    creaTabellaSezione(QStringLiteral("t"));
    elementi(QStringLiteral("SRC"), {1, 2});
    elementi(QStringLiteral("ALTRO"), {1});
    // Selects the rows of both keys, so the copy has to pick those of SRC by itself. The row of
    // ALTRO is there to be left behind.
    TUniQuery* src = EseguiQuery(QStringLiteral("select * from t order by key1, key2"));
    // Matches no row on purpose: the destination starts empty and its RecordCount counts just what
    // was copied into it.
    TUniQuery* dst = EseguiQuery(QStringLiteral("select * from t where key1 = \"\""));
    // The callback is asked about a record before it is copied. Returning 1 here and -1 in the
    // next call both leave the destination empty, while both calls return true.
    EXPECT_TRUE(CopiaRecords(QStringLiteral("src"), src, QStringLiteral("DST"), dst,
                             [](const QString&, TDataSet*, const QString&, TDataSet*) { return 1; }));
    EXPECT_TRUE(CopiaRecords(QStringLiteral("src"), src, QStringLiteral("DST"), dst,
                             [](const QString&, TDataSet*, const QString&, TDataSet*) { return -1; }));
    EXPECT_EQ(dst->RecordCount(), 0);
    // Without a callback the rows are copied: two of them, as the row of ALTRO does not belong to
    // the key src, which matches SRC without regard to case.
    EXPECT_TRUE(CopiaRecords(QStringLiteral("src"), src, QStringLiteral("DST"), dst, nullptr));
    EXPECT_EQ(dst->RecordCount(), 2);
    ChiudiQuery(src);
    ChiudiQuery(dst);
    // The copies have the new key1 and keep their key2 and rf002. The check after this one shows
    // that the source rows were not moved.
    EXPECT_EQ(stato(QStringLiteral("DST")), QStringLiteral("1:e1 2:e2"));
    EXPECT_EQ(stato(QStringLiteral("SRC")), QStringLiteral("1:e1 2:e2"));
    // one record into the destination's matching record
    src = EseguiQuery(QStringLiteral("select * from t where key1 = \"SRC\" and key2 = 2"));
    dst = EseguiQuery(QStringLiteral("select * from t where key1 = \"DST\""));
    // Mode 0 updates a matching record and does not create one. No record NO/9 exists in the
    // destination, so the call succeeds and the count stays at 2.
    EXPECT_TRUE(CopiaRecord(src, {QStringLiteral("key1"), QStringLiteral("key2")}, {QStringLiteral("NO"), 9}, dst, 0));
    EXPECT_EQ(dst->RecordCount(), 2);
    dialogs().expect(QStringLiteral("Valore campo chiave non assegnato"));
    // The key has a name but an empty value, which is refused even in mode 2, where a missing
    // record would otherwise be created.
    EXPECT_FALSE(CopiaRecord(src, {QStringLiteral("key1")}, {QString()}, dst, 2));
    ChiudiQuery(src);
    ChiudiQuery(dst);
}

TEST_P(RecordsTest, RenumberingElements)
{
    creaTabellaSezione(QStringLiteral("t"));
    // A key without rows is nothing to do, not a failure.
    EXPECT_TRUE(RicompattaElementi(QStringLiteral("t"), QStringLiteral("NESSUNO")));
    elementi(QStringLiteral("OK"), {1, 2, 3});
    elementi(QStringLiteral("BUCHI"), {1, 3, 4});
    // Already numbered from 1 without gaps, so the rows must come out as they went in.
    EXPECT_TRUE(RicompattaElementi(QStringLiteral("t"), QStringLiteral("OK")));
    EXPECT_EQ(stato(QStringLiteral("OK")), QStringLiteral("1:e1 2:e2 3:e3"));
    EXPECT_TRUE(RicompattaElementi(QStringLiteral("t"), QStringLiteral("BUCHI")));
    // Rows 3 and 4 move down to 2 and 3, in the same order. rf002 still says e3 and e4, so they
    // are the original rows under new numbers.
    EXPECT_EQ(stato(QStringLiteral("BUCHI")), QStringLiteral("1:e1 2:e3 3:e4"));
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), {QStringLiteral("key1"), QStringLiteral("key2")}, {QStringLiteral("BUCHI"), 3},
                                QStringLiteral("rf001"), 0)
                  .toDouble(),
              31.5);  // every other field carried over
    // Three rows of each key: renumbering neither lost a row nor left a copy behind.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("t")), 6);
    // by descending rf001
    EXPECT_TRUE(RicompattaElementi(QStringLiteral("t"), QStringLiteral("BUCHI"), QStringLiteral("rf001"), QStringLiteral("desc")));
    // rf001 is 10.5, 21 and 31.5 for e1, e3 and e4, so in descending order e4 becomes 1 and e1
    // becomes 3. The numbers were already without gaps, so an order asked for is applied even
    // then.
    EXPECT_EQ(stato(QStringLiteral("BUCHI")), QStringLiteral("1:e4 2:e3 3:e1"));
}

TEST_P(RecordsTest, RenumberingThatFailsHalfWayLeavesTheOriginalRows)
{
    creaTabellaSezione(QStringLiteral("t"));
    elementi(QStringLiteral("CFFAIL"), {1, 3, 4});
    // the last step (the key given back) is refused by the table
    if (sqlite()) {
        // Refuses updates that set key1 to CFFAIL, and does not act on inserts. The earlier steps
        // of the renumbering can therefore go through before the last one fails, which is the
        // situation the test needs.
        db()->run(QStringLiteral("create trigger rifiuta before update on t when NEW.key1 = 'CFFAIL' "
                                 "begin select raise(abort, 'rifiutato'); end"),
                  {});
    } else {
        // The same refusal for the server, where a trigger calls a function: the function is
        // created first, as the trigger names it.
        db()->run(QStringLiteral("create function rifiuta() returns trigger language plpgsql as $$ begin "
                                 "if NEW.key1 = 'CFFAIL' then raise exception 'rifiutato'; end if; return NEW; end $$"),
                  {});
        db()->run(QStringLiteral("create trigger rifiuta before update on t for each row execute function rifiuta()"), {});
    }
    // Two reports in this order: the refused statement is reported by EseguiSQL, then the
    // renumbering reports its own failure.
    expectReport(QStringLiteral("EseguiSQL"));
    expectReport(QStringLiteral("RicompattaElementi"));
    EXPECT_FALSE(RicompattaElementi(QStringLiteral("t"), QStringLiteral("CFFAIL")));
    // Number and content as before, the gap after 1 included: the steps already done were undone
    // together with the refused one.
    EXPECT_EQ(stato(QStringLiteral("CFFAIL")), QStringLiteral("1:e1 3:e3 4:e4"));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("t")), 3);  // no copies left under a temporary key
    // The failure path has to close each level it opened. A transaction left open here would take
    // in whatever the connection is used for next.
    EXPECT_EQ(db()->ProfonditaTransazione(), 0);
}

TEST_P(RecordsTest, RenumberingStopsOnAKeyThatIsNotANumber)
{
    // key2 is a text column in this table, so that it can hold keys which are not numbers.
    ASSERT_TRUE(CreaTabella(QStringLiteral("t"), {{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("key2"), tcText, 5},
                                                  {QStringLiteral("rf002"), tcText, 5}}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("t"), {QStringLiteral("key1"), QStringLiteral("key2")}, {QStringLiteral("X"), QStringLiteral("1")}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("t"), {QStringLiteral("key1"), QStringLiteral("key2")}, {QStringLiteral("X"), QStringLiteral("a")}));
    // A row numbered a cannot be put in sequence. The routine returns true without renumbering, so
    // the result alone does not tell a caller that the rows are now in order.
    EXPECT_TRUE(RicompattaElementi(QStringLiteral("t"), QStringLiteral("X")));
    // a number written with decimals is no element number either: nothing moves
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("t"), {QStringLiteral("key1"), QStringLiteral("key2")}, {QStringLiteral("Y"), QStringLiteral("1.0")}));
    // If 1.0 were taken as element 1, the row with 3 would become 2. The count of rows with key2 3
    // is still 1 afterwards, so it was not moved.
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("t"), {QStringLiteral("key1"), QStringLiteral("key2")}, {QStringLiteral("Y"), QStringLiteral("3")}));
    EXPECT_TRUE(RicompattaElementi(QStringLiteral("t"), QStringLiteral("Y")));
    EXPECT_EQ(SQLGetCount(QStringLiteral("t"), QStringLiteral("key2"), SQLCondizione(QStringLiteral("key2"), 0, QStringLiteral("3")), 0)
                  .toInt(),
              1);
    EXPECT_EQ(SQLGetCount(QStringLiteral("t"), QStringLiteral("key2"), SQLCondizione(QStringLiteral("key2"), 0, QStringLiteral("a")), 0)
                  .toInt(),
              1);
}

} // namespace
