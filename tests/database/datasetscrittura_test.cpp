// How a dataset writes an edited row back: the statement it sends and the
// values it binds, on both engines.
#include <QDate>
#include <QScopeGuard>

#include "database/dbconnection.h"
#include "tests/database/dbfixture.h"

using namespace qrvtest;

namespace {

class ScritturaDataset : public DbTest {};
QRV_DB_SUITE(ScritturaDataset);

// An edited row is written by one update of the columns that changed, in
// the columns' order, each with its value, the row named by its identity:
// the same text for every row of that shape, read back or not.
TEST_P(ScritturaDataset, AnEditSendsOneUpdateOfTheChangedColumnsOnly)
{
    creaTabellaSezione(QStringLiteral("t"));
    for (int i = 1; i <= 2; ++i)
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("t"), {QStringLiteral("key1"), QStringLiteral("key2")},
                                      {QStringLiteral("K0%1").arg(i), i}));
    QStringList testi;
    std::vector<std::vector<QVariant>> valori;
    qrv::DbConnection::setRegistratore([&](const QString& sql, const std::vector<QVariant>& v) {
        if (sql.startsWith(QLatin1String("update"))) {
            testi << sql;
            valori.push_back(v);
        }
    });
    const auto fine = qScopeGuard([] { qrv::DbConnection::setRegistratore({}); });
    TUniQuery* q = EseguiQuery(QStringLiteral("select * from t order by key2"));
    ASSERT_NE(q, nullptr);
    q->First();
    q->Edit();
    q->Post();  // nothing changed: nothing sent
    q->Edit();
    q->FieldByName(QStringLiteral("rf003"))->SetValue(QStringLiteral("31/12/2024"));
    q->FieldByName(QStringLiteral("rf001"))->SetValue(12.5);
    q->Post();
    q->Next();
    q->RileggiDopoModifica = false;
    q->Edit();
    q->FieldByName(QStringLiteral("rf002"))->SetValue(QStringLiteral("b"));
    q->Post();
    ChiudiQuery(q);
    const QString atteso1 = sqlite() ? QStringLiteral("update \"t\" set \"rf001\" = ?, \"rf003\" = ? where rowid = ? returning rowid as qrv_rid, *")
                                     : QStringLiteral("update \"t\" set \"rf001\" = $1, \"rf003\" = $2 where ctid = $3::tid returning ctid as qrv_rid, *");
    const QString atteso2 = sqlite() ? QStringLiteral("update \"t\" set \"rf002\" = ? where rowid = ? returning rowid as qrv_rid, *")
                                     : QStringLiteral("update \"t\" set \"rf002\" = $1 where ctid = $2::tid returning ctid as qrv_rid, *");
    ASSERT_EQ(testi, (QStringList{atteso1, atteso2}));
    ASSERT_EQ(valori[0].size(), 3u);
    EXPECT_EQ(valori[0][0].toDouble(), 12.5);
    EXPECT_EQ(valori[0][1].toDate(), QDate(2024, 12, 31));
    ASSERT_EQ(valori[1].size(), 2u);
    EXPECT_EQ(valori[1][0].toString(), QStringLiteral("b"));
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("K01"), QStringLiteral("rf001"), QString())
                  .toDouble(),
              12.5);
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("K02"), QStringLiteral("rf002"), QString())
                  .toString(),
              QStringLiteral("b"));
}

// The saves of rows read by one kept statement send each the columns that
// save changed, whatever the saves before it sent; a table made again with
// its columns in another order sends the names of its own columns.
TEST_P(ScritturaDataset, EachSaveSendsTheColumnsItChangedWhateverTheSavesBefore)
{
    auto crea = [this](const QString& colonne) {
        exec(QStringLiteral("create table u (") + colonne + QStringLiteral(")"));
        exec(QStringLiteral("insert into u (key1) values (\"K\")"));
    };
    QStringList testi;
    qrv::DbConnection::setRegistratore([&](const QString& sql, const std::vector<QVariant>&) {
        if (sql.startsWith(QLatin1String("update")))
            testi << sql;
    });
    const auto fine = qScopeGuard([] { qrv::DbConnection::setRegistratore({}); });
    auto salva = [](const QString& colonna, const QString& valore) {
        TUniQuery* q = EseguiQueryParametri(QStringLiteral("select * from u where key1=?"), {QStringLiteral("K")});
        ASSERT_NE(q, nullptr);
        q->First();
        q->Edit();
        q->FieldByName(colonna)->SetValue(valore);
        q->Post();
        ChiudiQuery(q);
    };
    crea(QStringLiteral("key1 varchar(5), a varchar(5), b varchar(5)"));
    salva(QStringLiteral("a"), QStringLiteral("x"));
    salva(QStringLiteral("b"), QStringLiteral("y"));
    salva(QStringLiteral("a"), QStringLiteral("z"));
    exec(QStringLiteral("drop table u"));
    crea(QStringLiteral("key1 varchar(5), b varchar(5), a varchar(5)"));
    salva(QStringLiteral("b"), QStringLiteral("w"));
    const char* colonne[] = {"a", "b", "a", "b"};
    ASSERT_EQ(testi.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(testi[i].startsWith(QStringLiteral("update \"u\" set \"%1\" = ").arg(QLatin1String(colonne[i])))) << testi[i].toStdString();
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("u"), QStringLiteral("key1"), QStringLiteral("K"), QStringLiteral("b"), QString()).toString(),
              QStringLiteral("w"));
    EXPECT_TRUE(SQLGetValoreCampo(QStringLiteral("u"), QStringLiteral("key1"), QStringLiteral("K"), QStringLiteral("a"), QString()).toString().isEmpty());
}

} // namespace
