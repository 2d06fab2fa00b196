// What the connection keeps between statements (statements prepared once,
// translations of statement texts, the fields of a wide row looked up by
// name) must never outlive what it was made from: a table whose structure
// changed, here or in another session, is written with its new columns.
#include "database/sqlparametri.h"
#include "tests/database/dbfixture.h"

using namespace qrvtest;

namespace {

class StatementCacheTest : public DbTest {
protected:
    // Reads the row of a key and writes rf001 (a new row when missing), as
    // the section form does: the same statement texts every time.
    void scrivi(const QString& key, double valore)
    {
        TUniQuery* q = EseguiQuery(QStringLiteral("select * from t where key1 = ") + Virgolette(key));
        ASSERT_NE(q, nullptr);
        if (q->IsEmpty()) {
            q->Append();
            q->FieldByName(QStringLiteral("key1"))->SetValue(key);
        } else {
            q->Edit();
        }
        q->FieldByName(QStringLiteral("rf001"))->SetValue(valore);
        EXPECT_NO_THROW(q->Post()) << key.toStdString();
        // the row came back whole, the columns added meanwhile included
        for (const QString& extra : {QStringLiteral("extra1"), QStringLiteral("extra2"), QStringLiteral("extra3")})
            if (TField* f = q->FindField(extra)) {
                EXPECT_EQ(f->AsFloat(), 7.0) << extra.toStdString();
            }
        ChiudiQuery(q);
    }
    double letto(const QString& key)
    {
        return SQLGetValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), key, QStringLiteral("rf001"), -1.0).toDouble();
    }
};
QRV_DB_SUITE(StatementCacheTest);

TEST_P(StatementCacheTest, KeptStatementsFollowChangesOfStructure)
{
    creaTabellaSezione(QStringLiteral("t"));
    scrivi(QStringLiteral("A"), 1);
    scrivi(QStringLiteral("A"), 2);

    // Another session adds a column: the statements kept here were prepared
    // for the old row.
    TUniDB altra;
    ASSERT_TRUE(altra.ConnettiServer(tdb_->params()));
    ASSERT_TRUE(altra.ConnettiDatabase(tdb_->name()));
    altra.connection().exec(QStringLiteral("alter table t add column extra1 decimal(15,2) default 7"));
    scrivi(QStringLiteral("B"), 3);
    scrivi(QStringLiteral("A"), 4);

    // The same inside a transaction, which the repeat must not spoil.
    altra.connection().exec(QStringLiteral("alter table t add column extra2 decimal(15,2) default 7"));
    ASSERT_TRUE(InizioTransazione());
    scrivi(QStringLiteral("C"), 5);
    scrivi(QStringLiteral("B"), 6);
    EXPECT_TRUE(ConsolidaTransazione());
    FineTransazione();
    altra.DisconnettiServer();

    // And when this session changes the structure itself.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("alter table t add extra3 decimal(15,2) default 7")));
    scrivi(QStringLiteral("D"), 7);
    scrivi(QStringLiteral("C"), 8);

    EXPECT_EQ(letto(QStringLiteral("A")), 4);
    EXPECT_EQ(letto(QStringLiteral("B")), 6);
    EXPECT_EQ(letto(QStringLiteral("C")), 8);
    EXPECT_EQ(letto(QStringLiteral("D")), 7);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("t")), 4);
}

// A select read as texts, kept, names the columns the table has now once
// another session adds one.
TEST_P(StatementCacheTest, KeptTextReadsFollowANewColumn)
{
    creaTabellaSezione(QStringLiteral("t"));
    scrivi(QStringLiteral("A"), 1);
    const QString sql = QStringLiteral("select * from t where key1 = ?");
    auto colonne = [&] {
        qrv::TextResult testi;
        qrv::PackedText compatti;
        EXPECT_TRUE(EseguiSelectTesto(sql, {QStringLiteral("A")}, testi));
        EXPECT_TRUE(EseguiSelectTestoCompatto(sql, {QStringLiteral("A")}, compatti));
        QStringList nomi, compattiNomi;
        for (const auto& c : testi.columns)
            nomi << c.name;
        for (const auto& c : compatti.columns)
            compattiNomi << c.name;
        EXPECT_EQ(nomi, compattiNomi);
        EXPECT_EQ(qsizetype(testi.rows.size()), 1);
        return nomi.contains(QStringLiteral("extra1")) ? testi.rows.front().at(nomi.indexOf(QStringLiteral("extra1")))
                                                       : QStringLiteral("-");
    };
    EXPECT_EQ(colonne(), "-");
    EXPECT_EQ(colonne(), "-");
    TUniDB altra;
    ASSERT_TRUE(altra.ConnettiServer(tdb_->params()));
    ASSERT_TRUE(altra.ConnettiDatabase(tdb_->name()));
    altra.connection().exec(QStringLiteral("alter table t add column extra1 varchar(5) default 'x'"));
    altra.DisconnettiServer();
    EXPECT_EQ(colonne(), "x");
}

// What a reader gives, written out: the columns (name, kind, size, scale,
// row id) and each value with its type.
QStringList scritto(const std::vector<qrv::ColumnInfo>& colonne)
{
    QStringList t;
    for (const qrv::ColumnInfo& c : colonne)
        t << QStringLiteral("%1 %2 %3 %4 %5").arg(c.name, qrv::fieldKindName(c.kind)).arg(c.size).arg(c.scale).arg(c.rowId);
    return t;
}
QString scritto(const QVariant& v)
{
    return QString::fromLatin1(v.typeName() ? v.typeName() : "null") + QLatin1Char(':') + v.toString();
}
QStringList scritto(const qrv::ResultSet& rs)
{
    QStringList t = scritto(rs.columns);
    for (const qrv::Row& r : rs.rows)
        for (const QVariant& v : r)
            t << scritto(v);
    return t;
}
QStringList scritto(const qrv::TextResult& rs)
{
    QStringList t = scritto(rs.columns);
    for (const QStringList& r : rs.rows)
        for (const QString& v : r)
            t << (v.isNull() ? QStringLiteral("null") : v);
    return t;
}
QStringList scritto(const qrv::PackedText& rs)
{
    QStringList t = scritto(rs.columns);
    for (size_t r = 0; r < rs.rowCount(); ++r)
        for (size_t c = 0; c < rs.columns.size(); ++c)
            t << (rs.isNull(r, c) ? QStringLiteral("null") : rs.value(r, c));
    return t;
}

std::string unito(const QStringList& t)
{
    return t.join(QStringLiteral(" | ")).toStdString();
}

// A kept select, read every way (a result, row by row, as texts, packed),
// gives each run what its first run on a new connection gives: the columns
// the table has then (another session adds one), and the kinds its own
// first row tells of a column no declaration names (an expression's; text
// when no row tells it), whatever the runs before it told.
TEST_P(StatementCacheTest, AKeptReadGivesWhatAFirstRunGives)
{
    creaTabellaSezione(QStringLiteral("t"));
    scrivi(QStringLiteral("A"), 1.5);
    exec(QStringLiteral("insert into t (key1, rf002) values (\"B\", \"b\")"));
    const QString sql = QStringLiteral("select *, case when key1 = \"A\" then rf001 * 2 else null end as v, "
                                       "count(*) over () as n from t where key1 = ?");
    const QString nativo = TestoSQLParametri(sql);
    auto confronta = [&](const QString& chiave) {
        SCOPED_TRACE(chiave.toStdString());
        TUniDB nuovo;
        ASSERT_TRUE(nuovo.ConnettiServer(tdb_->params()));
        ASSERT_TRUE(nuovo.ConnettiDatabase(tdb_->name()));
        const qrv::ResultSet atteso = nuovo.connection().exec(nativo, {chiave});
        const QStringList attesoTesti = scritto(nuovo.connection().execText(nativo, {chiave}));
        const QStringList attesoCompatti = scritto(nuovo.connection().execPacked(nativo, {chiave}));
        nuovo.DisconnettiServer();
        for (int volta = 0; volta < 2; ++volta) {
            qrv::ResultSet rs;
            ASSERT_TRUE(EseguiSelectParametri(sql, {chiave}, rs));
            EXPECT_EQ(unito(scritto(rs)), unito(scritto(atteso)));
            QStringList righe;
            std::vector<QVariant> valori{chiave};
            ASSERT_TRUE(EseguiSelectRighe(sql, valori, [&](size_t, const qrv::Row& r) {
                for (const QVariant& v : r)
                    righe << scritto(v);
                return true;
            }));
            QStringList attesoRighe;
            for (const qrv::Row& r : atteso.rows)
                for (const QVariant& v : r)
                    attesoRighe << scritto(v);
            EXPECT_EQ(unito(righe), unito(attesoRighe));
            qrv::TextResult testi;
            ASSERT_TRUE(EseguiSelectTesto(sql, {chiave}, testi));
            EXPECT_EQ(unito(scritto(testi)), unito(attesoTesti));
            qrv::PackedText compatti;
            ASSERT_TRUE(EseguiSelectTestoCompatto(sql, {chiave}, compatti));
            EXPECT_EQ(unito(scritto(compatti)), unito(attesoCompatti));
        }
    };
    for (const QString& chiave : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Z"), QStringLiteral("A")})
        confronta(chiave);
    TUniDB altra;
    ASSERT_TRUE(altra.ConnettiServer(tdb_->params()));
    ASSERT_TRUE(altra.ConnettiDatabase(tdb_->name()));
    altra.connection().exec(QStringLiteral("alter table t add column extra1 decimal(15,2) default 7"));
    altra.DisconnettiServer();
    for (const QString& chiave : {QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("Z")})
        confronta(chiave);
}

// A dropped and recreated table with other columns under the same name.
TEST_P(StatementCacheTest, ATableMadeAgainIsWrittenWithItsNewColumns)
{
    creaTabellaSezione(QStringLiteral("t"));
    scrivi(QStringLiteral("A"), 1);
    ASSERT_TRUE(EliminaTabella(QStringLiteral("t")));
    ASSERT_TRUE(CreaTabella(QStringLiteral("t"), {{QStringLiteral("key1"), tcText, 16},
                                                 {QStringLiteral("extra1"), tcText, 5},
                                                 {QStringLiteral("rf001"), tcFloat, 0}}));
    TUniQuery* q = EseguiQuery(QStringLiteral("select * from t where key1 = \"A\""));
    ASSERT_NE(q, nullptr);
    q->Append();
    q->FieldByName(QStringLiteral("key1"))->SetValue(QStringLiteral("A"));
    q->FieldByName(QStringLiteral("rf001"))->SetValue(2.5);
    q->FieldByName(QStringLiteral("extra1"))->SetValue(QStringLiteral("x"));
    ASSERT_NO_THROW(q->Post());
    EXPECT_EQ(q->FieldCount(), 3);
    EXPECT_EQ(q->FieldByName(QStringLiteral("extra1"))->AsString(), QStringLiteral("x"));
    ChiudiQuery(q);
    EXPECT_EQ(letto(QStringLiteral("A")), 2.5);
}

// The same text read twice gives a dataset that can be written both times
// (its translation, kept, still names the table it writes to).
TEST_P(StatementCacheTest, TheSameTextTwiceIsWritableBothTimes)
{
    creaTabellaSezione(QStringLiteral("t"));
    for (double v : {1.0, 2.0, 3.0}) {
        scrivi(QStringLiteral("A"), v);
        EXPECT_EQ(letto(QStringLiteral("A")), v);
    }
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("t")), 1);
}

// A text found again by the address of its characters is the entry's only
// while the entry lasts: one dropped for room, removed or cleared is not
// found again through its string, and a copy changed since is another text.
TEST(StatementCacheEntries, ATextFoundByItsStringGoesWithItsEntry)
{
    std::vector<int> lasciati;
    qrv::StatementCache<int> cache(2, [&lasciati](int& v) { lasciati.push_back(v); });
    const QString a = QStringLiteral("select a from t where key1 = ?").toLower();  // owns its characters
    const QString b = QStringLiteral("select b from t where key1 = ?").toLower();
    cache.insert(a, 1);
    ASSERT_NE(cache.find(a), nullptr);
    EXPECT_EQ(*cache.find(a), 1);  // the second time by the address
    QString cambiato = a;
    cambiato[7] = QLatin1Char('z');
    EXPECT_EQ(cache.find(cambiato), nullptr);
    cache.insert(b, 2);
    cache.insert(QStringLiteral("select c"), 3);  // room for two: `a` goes
    EXPECT_EQ(lasciati, std::vector<int>{1});
    EXPECT_EQ(cache.find(a), nullptr);
    ASSERT_NE(cache.find(b), nullptr);
    cache.remove(b);
    EXPECT_EQ(cache.find(b), nullptr);
    cache.insert(a, 4);
    ASSERT_NE(cache.find(a), nullptr);
    cache.forget();
    EXPECT_EQ(cache.find(a), nullptr);
    EXPECT_EQ(cache.size(), 0);
}

// A text kept by its caller keeps its slot when texts made for one call
// come after it: the slot of one that nobody holds any more goes first.
TEST(StatementCacheEntries, TextsMadeForOneCallTakeTheirOwnSlots)
{
    qrv::PostiPerIndirizzo<int, 1, 2> posti;  // one set of two slots
    // texts that own their characters
    const QString tenuto = QString::fromLatin1("select a from t where key1 = ?");
    posti.metti(tenuto, 1);
    for (int i = 0; i < 4; ++i) {
        const QString perUnaVolta = QString::fromLatin1("select b from t where key1 = ?");
        posti.metti(perUnaVolta, 2 + i);
        ASSERT_NE(posti.trova(perUnaVolta), nullptr);
        EXPECT_EQ(*posti.trova(perUnaVolta), 2 + i);
        ASSERT_NE(posti.trova(tenuto), nullptr) << i;
        EXPECT_EQ(*posti.trova(tenuto), 1);
    }
    // with both texts still held, the slots' turn decides
    const QString altro = QString::fromLatin1("select c from t where key1 = ?");
    const QString ancora = QString::fromLatin1("select d from t where key1 = ?");
    posti.metti(altro, 7);
    posti.metti(ancora, 8);
    EXPECT_EQ(posti.trova(tenuto), nullptr);
    ASSERT_NE(posti.trova(altro), nullptr);
    ASSERT_NE(posti.trova(ancora), nullptr);
}

// Fields of a wide row are found by name without regard to case, the first
// of two of the same name, and an unknown name is none.
TEST(WideDataset, FieldsAreFoundByName)
{
    TVirtualTable v;
    for (int i = 1; i <= 40; ++i)
        v.AddField(QStringLiteral("rf%1").arg(i, 3, 10, QLatin1Char('0')), qrv::FieldKind::String, 10);
    v.AddField(QStringLiteral("RF001"), qrv::FieldKind::String, 10);
    v.Open();
    ASSERT_NE(v.FindField(QStringLiteral("Rf031")), nullptr);
    EXPECT_EQ(v.FindField(QStringLiteral("Rf031"))->FieldNo(), 31);
    EXPECT_EQ(v.FindField(QStringLiteral("rf001"))->FieldNo(), 1);
    EXPECT_EQ(v.FindField(QStringLiteral("rf041")), nullptr);
    EXPECT_THROW(v.FieldByName(QStringLiteral("rf041")), qrv::DbError);
}

} // namespace
