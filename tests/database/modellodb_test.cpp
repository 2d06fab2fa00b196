// The tests' databases copied from a template made once per run
// (tests/support/db/modellodb.h): made once per key, each copy a database of
// its own, and a template whose making failed never used.
#include <QUuid>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "tests/support/db/modellodb.h"
#include "tests/support/db/testdb.h"

namespace {

using qrvtest::CreaModello;
using qrvtest::databaseDaModello;
using qrvtest::scalarOf;
using qrvtest::TestDatabase;

class ModelloDb : public ::testing::TestWithParam<qrv::DbEngine> {
protected:
    void SetUp() override { QRV_REQUIRE_ENGINE(GetParam()); }

    // A key of this run alone: its template is made here, whatever an
    // earlier run left in the build tree.
    static QByteArray chiaveNuova() { return "prova " + QUuid::createUuid().toByteArray(); }

    // Makes the one table of the templates and counts the calls.
    CreaModello crea(int* volte, const QString& esito = QString())
    {
        return [volte, esito](TestDatabase&) {
            ++*volte;
            if (!CreaTabella(QStringLiteral("modello_prova"), {{QStringLiteral("key1"), tcText, 16}}))
                return QStringLiteral("table not made");
            return esito;
        };
    }
};

TEST_P(ModelloDb, TheTablesAreMadeOncePerKeyAndEachCopyIsADatabaseOfItsOwn)
{
    const QByteArray chiave = chiaveNuova();
    int volte = 0;
    QString why;
    const auto primo = databaseDaModello(GetParam(), chiave, crea(&volte), &why);
    ASSERT_TRUE(primo) << why.toStdString();
    SetUniDB(primo->db());
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("modello_prova"), {QStringLiteral("key1")}, {QStringLiteral("A")}));
    EXPECT_EQ(scalarOf(QStringLiteral("select count(*) from modello_prova")).toInt(), 1);

    const auto secondo = databaseDaModello(GetParam(), chiave, crea(&volte), &why);
    ASSERT_TRUE(secondo) << why.toStdString();
    EXPECT_EQ(volte, 1);
    EXPECT_NE(secondo->name(), primo->name());
    SetUniDB(secondo->db());
    EXPECT_EQ(scalarOf(QStringLiteral("select count(*) from modello_prova")).toInt(), 0);

    const auto altro = databaseDaModello(GetParam(), chiave + " altro", crea(&volte), &why);
    ASSERT_TRUE(altro) << why.toStdString();
    EXPECT_EQ(volte, 2);
}

TEST_P(ModelloDb, ATemplateWhoseMakingFailedIsNeverUsed)
{
    const QByteArray chiave = chiaveNuova();
    int volte = 0;
    QString why;
    EXPECT_FALSE(databaseDaModello(GetParam(), chiave, crea(&volte, QStringLiteral("interrotto")), &why));
    EXPECT_THAT(why.toStdString(), ::testing::HasSubstr("interrotto"));

    const auto db = databaseDaModello(GetParam(), chiave, crea(&volte), &why);
    ASSERT_TRUE(db) << why.toStdString();
    EXPECT_EQ(volte, 2);
    SetUniDB(db->db());
    EXPECT_TRUE(EsisteTabella(QStringLiteral("modello_prova")));
}

QRV_DB_SUITE(ModelloDb);

// What a fixture's definitions change in the shipped ones keys its template.
TEST(DefinizioniDiverse, OnlyWhatDiffersFromTheShippedFilesCounts)
{
    const QMap<QString, QString> spediti{{QStringLiteral("a.res"), QStringLiteral("uno")},
                                         {QStringLiteral("b.res"), QStringLiteral("due")}};
    auto con = [&spediti](const QString& nome, const QString* testo) {
        QMap<QString, QString> m = spediti;
        if (testo)
            m[nome] = *testo;
        else
            m.remove(nome);
        return qrvtest::definizioniDiverse(spediti, m);
    };
    const QString uno = QStringLiteral("uno"), altro = QStringLiteral("altro");
    EXPECT_TRUE(qrvtest::definizioniDiverse(spediti, spediti).isEmpty());
    EXPECT_TRUE(con(QStringLiteral("a.res"), &uno).isEmpty());  // written again as it was
    const QList<QByteArray> diverse{con(QStringLiteral("a.res"), &altro), con(QStringLiteral("c.res"), &altro),
                                    con(QStringLiteral("c.res"), &uno), con(QStringLiteral("a.res"), nullptr)};
    for (qsizetype i = 0; i < diverse.size(); ++i) {
        EXPECT_FALSE(diverse[i].isEmpty()) << i;
        for (qsizetype j = 0; j < i; ++j)
            EXPECT_NE(diverse[i], diverse[j]) << i << " " << j;
    }
}

} // namespace
