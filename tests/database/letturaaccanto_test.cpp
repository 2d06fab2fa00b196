// A select read beside the next one: a server answers it in that select's
// round trip and the caller's own run of it takes those rows, unless this
// process wrote something since or the opening that asked for it ended; the
// embedded engine runs it when asked.
#include <QStringList>

#include "database/dataapi.h"
#include "database/dbconnection.h"
#include "tests/database/dbfixture.h"

using namespace qrvtest;

namespace {

class LetturaAccanto : public DbTest {};
QRV_DB_SUITE(LetturaAccanto);

TEST_P(LetturaAccanto, TheNextSelectCarriesItUnlessAWriteATransactionOrTheOpeningsEndComesBetween)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    creaTabellaSezione(QStringLiteral("rf_accanto"));
    const QString chiesta = QStringLiteral("select rf002 from rf_accanto where key1 = ?");
    const struct {
        const char* nome;
        const char* accanto;  // the select read beside
        bool transazione;     // the next select runs in a transaction
        const char* scrittura;  // written after the next select
        const char* chiave;   // the caller's value
        bool presa;           // on a server, taken without a statement of its own
        const char* letto;    // the value the caller reads (empty: no row)
        int fine = 0;         // the opening that asked ends: 1 before the next select, 2 after it
    } casi[] = {
        {"taken as read", "select rf002 from rf_accanto where key1 = ?", false, nullptr, "A", true, "uno"},
        {"a write since", "select rf002 from rf_accanto where key1 = ?", false,
         "update rf_accanto set rf002 = \"due\" where key1 = \"A\"", "A", false, "due"},
        {"other values", "select rf002 from rf_accanto where key1 = ?", false, nullptr, "B", false, ""},
        {"in a transaction", "select rf002 from rf_accanto where key1 = ?", true, nullptr, "A", false, "uno"},
        {"one that fails leaves the next select whole", "select rf002 from rf_manca where key1 = ?", false, nullptr,
         "A", false, "uno"},
        {"the opening ended before it was sent", "select rf002 from rf_accanto where key1 = ?", false, nullptr, "A",
         false, "uno", 1},
        {"the opening ended before it was taken", "select rf002 from rf_accanto where key1 = ?", false, nullptr, "A",
         false, "uno", 2},
    };
    // How the server chooses its plans is the session's own: a read beside
    // (its plan chosen once for any values) leaves it as it found it.
    const auto sceltaPiani = [this] {
        qrv::ResultSet r;
        if (sqlite() || !EseguiSelectParametri(QStringLiteral("select current_setting(\"plan_cache_mode\")"), {}, r) ||
            r.rows.empty())
            return QString();
        return r.rows[0][0].toString();
    };
    const QString piani = sceltaPiani();
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("delete from rf_accanto"));
        exec(QStringLiteral("insert into rf_accanto (key1, key2, rf002) values (\"A\", 1, \"uno\")"));
        LeggiAccantoAllaProssima(QString::fromLatin1(c.accanto), {QStringLiteral("A")});
        if (c.transazione)
            ASSERT_TRUE(InizioTransazione());
        if (c.fine == 1)
            DimenticaLettureAccanto();
        QStringList conLaProssima;
        qrv::DbConnection::setMonitor([&](const QString& sql) { conLaProssima << sql; });
        qrv::ResultSet prossima;
        ASSERT_TRUE(EseguiSelectParametri(QStringLiteral("select key2 from rf_accanto where key1 = ?"),
                                          {QStringLiteral("A")}, prossima));
        qrv::DbConnection::setMonitor(nullptr);
        // Sent beside it only on a server, outside a transaction, while asked for.
        EXPECT_EQ(conLaProssima.size(), !sqlite() && !c.transazione && c.fine != 1 ? 2 : 1);
        if (c.fine == 2)
            DimenticaLettureAccanto();
        ASSERT_EQ(prossima.rows.size(), 1u);
        EXPECT_EQ(prossima.rows[0][0].toInt(), 1);
        if (c.transazione)
            ASSERT_TRUE(FineTransazione());
        if (c.scrittura)
            exec(QString::fromLatin1(c.scrittura));
        QStringList inviate;
        qrv::DbConnection::setMonitor([&](const QString& sql) { inviate << sql; });
        qrv::ResultSet r;
        const bool letta = EseguiSelectParametri(chiesta, {QString::fromLatin1(c.chiave)}, r, false);
        qrv::DbConnection::setMonitor(nullptr);
        ASSERT_TRUE(letta);
        EXPECT_EQ(inviate.size(), c.presa && !sqlite() ? 0 : 1) << inviate.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(r.rows.empty() ? QString() : r.rows[0][0].toString(), QString::fromLatin1(c.letto));
        EXPECT_EQ(sceltaPiani(), piani);
    }
}

// Several reads asked by running their readers (TLettureChiesteAvanti):
// asked, they give no rows; a server answers them all beside the next
// select, and each reader's later run (rows as a set or one by one) takes
// its own rows as they were then, unless this process wrote since.
TEST_P(LetturaAccanto, ReadersAskTheirSelectsAheadAndTakeEachItsOwnRows)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    creaTabellaSezione(QStringLiteral("rf_accanto"));
    const QString perChiave = QStringLiteral("select rf002 from rf_accanto where key1 = ?");
    const QString conteggio = QStringLiteral("select count(*) from rf_accanto where key1 = ?");
    const auto leggi = [&](QString& valore, int& righe) {
        qrv::ResultSet r;
        const bool a = EseguiSelectParametri(perChiave, {QStringLiteral("A")}, r);
        valore = r.rows.empty() ? QString() : r.rows[0][0].toString();
        righe = -1;
        const bool b = EseguiSelectRighe(conteggio, {QStringLiteral("A")}, [&righe](size_t, const qrv::Row& riga) {
            righe = riga[0].toInt();
            return true;
        });
        return a && b;
    };
    for (const bool scrittura : {false, true}) {
        SCOPED_TRACE(scrittura ? "a write between" : "nothing between");
        exec(QStringLiteral("delete from rf_accanto"));
        exec(QStringLiteral("insert into rf_accanto (key1, key2, rf002) values (\"A\", 1, \"uno\")"));
        QString valore;
        int righe = 0;
        {
            const TLettureChiesteAvanti chieste;
            ASSERT_TRUE(leggi(valore, righe));
            EXPECT_EQ(valore, QString());
            EXPECT_EQ(righe, -1);
        }
        QStringList inviate;
        qrv::DbConnection::setMonitor([&](const QString& sql) { inviate << sql; });
        qrv::ResultSet prossima;
        ASSERT_TRUE(EseguiSelectParametri(QStringLiteral("select key2 from rf_accanto where key1 = ?"),
                                          {QStringLiteral("A")}, prossima));
        qrv::DbConnection::setMonitor(nullptr);
        EXPECT_EQ(inviate.size(), sqlite() ? 1 : 3);
        // Written by this process after the reads went: both are read again.
        if (scrittura)
            exec(QStringLiteral("insert into rf_accanto (key1, key2, rf002) values (\"A\", 2, \"due\")"));
        inviate.clear();
        qrv::DbConnection::setMonitor([&](const QString& sql) { inviate << sql; });
        ASSERT_TRUE(leggi(valore, righe));
        qrv::DbConnection::setMonitor(nullptr);
        EXPECT_EQ(inviate.size(), sqlite() || scrittura ? 2 : 0);
        EXPECT_EQ(valore, QStringLiteral("uno"));
        EXPECT_EQ(righe, scrittura ? 2 : 1);
        DimenticaLettureAccanto();
    }
}

} // namespace
