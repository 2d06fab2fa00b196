// Batches written in blocks, on both engines: a block commits its returns
// together, a return that fails inside it (its own failure, or a statement
// the engine refused) leaves nothing of itself and the others stand, and the
// statements recorded for the benchmarks' replay are those the engine ran.
#include "database/bloccotransazioni.h"
#include "database/dbconnection.h"
#include "platform/dialogs.h"
#include "tests/database/dbfixture.h"

using namespace qrvtest;

namespace {

class BloccoTransazioniTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        creaTabellaSezione(QStringLiteral("t"));
    }
    static bool scrivi(int k)
    {
        return EseguiSQLParametri(QStringLiteral("insert into t (key1, key2) values (?, ?)"), {QStringLiteral("CF"), k},
                                  {}, QString(), false);
    }
    static QList<int> chiavi()
    {
        qrv::ResultSet r;
        EXPECT_TRUE(EseguiSelectParametri(QStringLiteral("select key2 from t where key1 = ? order by key2"),
                                          {QStringLiteral("CF")}, r));
        QList<int> out;
        for (const qrv::Row& riga : r.rows)
            out << riga.at(0).toInt();
        return out;
    }
};
QRV_DB_SUITE(BloccoTransazioniTest);

// Each return writes its row, then either commits its level, gives up
// (its caller's failure) or runs a statement the engine refuses (on the
// server that spoils the transaction until the level goes back).
TEST_P(BloccoTransazioniTest, AFailedReturnLeavesNothingAndTheOthersStand)
{
    enum Esito { Riesce, Rinuncia, Rifiutata };
    const Esito casi[] = {Riesce, Rinuncia, Riesce, Rifiutata, Riesce, Riesce, Rinuncia};
    {
        TBloccoTransazioni blocco(false, 3);
        for (int k = 0; k < int(std::size(casi)); ++k) {
            ASSERT_TRUE(blocco.Avanza(QString::number(k)));
            ASSERT_TRUE(InizioTransazioneRipristinabile());
            bool ok = scrivi(k);
            if (casi[k] == Rifiutata)
                ok = EseguiSQL(QStringLiteral("insert into tabella_che_non_esiste (x) values (1)"), {}, QString(), false);
            if (casi[k] == Rinuncia)
                ok = false;
            EXPECT_EQ(ok && ConsolidaTransazione(), casi[k] == Riesce) << k;
            ASSERT_TRUE(FineTransazione());
        }
        // The block still open is committed by Chiudi, as by the end of the object.
    }
    EXPECT_EQ(GetUniDB()->ProfonditaTransazione(), 0);
    EXPECT_EQ(chiavi(), (QList<int>{0, 2, 4, 5}));
    // The connection is as before the block: a statement refused in an
    // ordinary transaction spoils only itself.
    ASSERT_TRUE(InizioTransazione());
    EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into tabella_che_non_esiste (x) values (1)"), {}, QString(), false));
    EXPECT_TRUE(scrivi(10));
    EXPECT_TRUE(ConsolidaTransazione());
    FineTransazione();
    EXPECT_EQ(chiavi(), (QList<int>{0, 2, 4, 5, 10}));
}

// Outside a block a level that can fail alone is an ordinary transaction, and
// inside an ordinary transaction an ordinary level: its failure undoes all.
TEST_P(BloccoTransazioniTest, OutsideABlockALevelIsAnOrdinaryOne)
{
    ASSERT_TRUE(InizioTransazioneRipristinabile());
    ASSERT_TRUE(scrivi(1));
    ASSERT_TRUE(ConsolidaTransazione());
    FineTransazione();
    ASSERT_TRUE(InizioTransazione());
    ASSERT_TRUE(scrivi(2));
    ASSERT_TRUE(InizioTransazioneRipristinabile());
    ASSERT_TRUE(scrivi(3));
    FineTransazione();  // without its commit
    qrv::DialogService::instance().expect("Transazione annullata");
    EXPECT_FALSE(ConsolidaTransazione());
    FineTransazione();
    EXPECT_EQ(chiavi(), (QList<int>{1}));
}

TEST_P(BloccoTransazioniTest, TheRecorderSeesTheStatementsWithTheirValues)
{
    QStringList visti;
    qrv::DbConnection::setRegistratore([&](const QString& sql, const std::vector<QVariant>& valori) {
        QStringList v;
        for (const QVariant& x : valori)
            v << x.toString();
        visti << sql.simplified().toUpper() + QLatin1Char('|') + v.join(QLatin1Char(','));
    });
    InizioTransazione();
    scrivi(7);
    ConsolidaTransazione();
    FineTransazione();
    qrv::DbConnection::setRegistratore({});
    scrivi(8);
    ASSERT_EQ(visti.size(), 3) << visti.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(visti[0].startsWith(QStringLiteral("BEGIN"))) << visti[0].toStdString();
    EXPECT_TRUE(visti[1].startsWith(QStringLiteral("INSERT INTO"))) << visti[1].toStdString();
    EXPECT_TRUE(visti[1].endsWith(QStringLiteral("|CF,7"))) << visti[1].toStdString();
    EXPECT_EQ(visti[2], QStringLiteral("COMMIT|"));
}

} // namespace
