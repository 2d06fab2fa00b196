// Carry-over of tables between years: the transfer map, append and empty
// destinations, the carried-over marks, the progress bar, a failure that
// leaves nothing behind, and the copy into a table with more columns.
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/trasco.h"
#include "framework/globals.h"
#include "platform/errors.h"
#include "tests/database/systables_fixture.h"

using namespace qrvtest;

namespace {

// A window that records where its bar was repainted.
struct SplashSpia : TSplashTrasco {
    std::vector<int>* posizioni;
    QStringList* etichette;
    SplashSpia(std::vector<int>* p, QStringList* e) : posizioni(p), etichette(e) {}
    void Mostra() override { *etichette << LMDLabel1 << LMDLabel2; }
    void RipintaBarra() override { posizioni->push_back(ProgressPos); }
};

} // namespace

class Trasco : public DefTest {
protected:
    void SetUp() override
    {
        DefTest::SetUp();
        if (IsSkipped())
            return;
        const TListaCampiDef campi{{"key1", tcText, 16},      {"key2", tcInteger, 0},   {"rf001", tcFloat, 0},
                                   {"rf002", tcText, 20},     {"rf003", tcDate, 0},     {"newstatus", tcText, 10},
                                   {"ultmoddate", tcText, 14}, {"username", tcText, 40}};
        ASSERT_TRUE(CreaTabella("vecchia", campi));
        ASSERT_TRUE(CreaTabella("nuova", campi));
        PrgConf.AppInfo.Sigla = "QRV";
        CreaSplashTrascoWidget() = [this] { return new SplashSpia(&posizioni_, &etichette_); };
    }
    void TearDown() override
    {
        CreaSplashTrascoWidget() = nullptr;
        DefTest::TearDown();
    }
    void righe(int n)
    {
        for (int i = 1; i <= n; ++i)
            exec(QString("insert into vecchia (key1, key2, rf001, rf002, rf003, newstatus, ultmoddate, username) values "
                         "(\"K%1\", %1, 1.5, \"testo %1\", \"2024-05-0%2\", \"%3\", \"20240501120000\", \"mario\")")
                     .arg(i)
                     .arg(1 + i % 9)
                     .arg(i % 2 ? "C" : "CR"));
    }
    std::vector<int> posizioni_;
    QStringList etichette_;
};
QRV_DB_SUITE(Trasco);

TEST_P(Trasco, TheMapSaysWhichColumnGoesWhere)
{
    righe(2);
    // 1 and 2 to themselves, 4 into 4, 5 ">" alone, an empty line; rf001 (3) is not copied.
    memorizza("mappa.trc", "1>\n2>2\n\n4>4\n5>\n");
    ASSERT_TRUE(TrascoFiles("Vecchia", "Nuova", "mappa.trc", false, false));
    EXPECT_EQ(etichette_, (QStringList{"nuova", "vecchia"}));
    EXPECT_EQ(scalar("select count(*) from nuova").toInt(), 2);
    EXPECT_EQ(scalar("select rf002 from nuova where key1 = \"K2\"").toString(), "testo 2");
    EXPECT_EQ(scalar("select rf003 from nuova where key1 = \"K2\"").toDate(), QDate(2024, 5, 3));
    EXPECT_NE(scalar("select rf001 from nuova where key1 = \"K2\"").toDouble(), 1.5);

    // 4 into 2: a text into the whole-number column of another position.
    exec("delete from nuova");
    exec("update vecchia set rf002 = \"7\"");
    memorizza("sposta.trc", "1>\n4>2\n");
    ASSERT_TRUE(TrascoFiles("vecchia", "nuova", "sposta.trc", false, false));
    EXPECT_EQ(scalar("select key2 from nuova where key1 = \"K1\"").toInt(), 7);

    // A filled destination is left alone without append, and grows with it.
    EXPECT_FALSE(TrascoFiles("vecchia", "nuova", "sposta.trc", false, false));
    EXPECT_EQ(scalar("select count(*) from nuova").toInt(), 2);
    ASSERT_TRUE(TrascoFiles("vecchia", "nuova", "sposta.trc", true, false));
    EXPECT_EQ(scalar("select count(*) from nuova").toInt(), 4);

    // Without a map, or with a source that does not exist, nothing is copied.
    exec("delete from nuova");
    dialogs().expect("Funzione: FileTabellaToFile");
    dialogs().expect("File trasferimento non trovato: manca.trc");
    EXPECT_FALSE(TrascoFiles("vecchia", "nuova", "manca.trc", false, false));
    EXPECT_FALSE(TrascoFiles("vecchia", "nuova", "", false, false));
    EXPECT_FALSE(TrascoFiles("nessuna", "nuova", "sposta.trc", false, false));
    EXPECT_EQ(scalar("select count(*) from nuova").toInt(), 0);
}

TEST_P(Trasco, ABadMapLineStopsTheCopyAndIsReported)
{
    righe(2);
    memorizza("rotta.trc", "1>\nx>3\n");
    dialogs().expect("TrascoFiles");
    EXPECT_FALSE(TrascoFiles("vecchia", "nuova", "rotta.trc", false, false));
    const QString testo = dialogs().shown().back().text + dialogs().shown().back().detail.join("\n");
    EXPECT_TRUE(testo.contains("File Transfer: rotta.trc")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("OldFld: x")) << testo.toStdString();
    EXPECT_EQ(scalar("select count(*) from nuova").toInt(), 0);
}

TEST_P(Trasco, CarriedOverRowsAreMarkedAndTheBarMovesEvery50Rows)
{
    righe(120);
    memorizza("tutto.trc", "1>\n2>\n");
    ASSERT_TRUE(TrascoFiles("vecchia", "nuova", "tutto.trc", false, true));
    EXPECT_EQ(posizioni_, (std::vector<int>{50, 100}));
    EXPECT_EQ(scalar("select newstatus from nuova where key1 = \"K1\"").toString(), "RC");
    EXPECT_EQ(scalar("select newstatus from nuova where key1 = \"K2\"").toString(), "CR");
    EXPECT_EQ(scalar("select username from nuova where key1 = \"K1\"").toString(), "mario VRZ-QRV");
    EXPECT_EQ(scalar("select ultmoddate from nuova where key1 = \"K1\"").toString(), "20240501120000");
    EXPECT_EQ(SplashTrasco, nullptr);
}

TEST_P(Trasco, AnOlderTableFillsAnEmptyNewerOneByColumnName)
{
    const TListaCampiDef vecchi{{"key1", tcText, 16}, {"key2", tcInteger, 0}, {"rf002", tcText, 20}, {"solo", tcText, 5}};
    ASSERT_TRUE(CreaTabella("antica", vecchi));
    exec("insert into antica values (\"A\", 1, \"uno\", \"x\")");
    exec("insert into antica values (\"B\", 2, \"due\", \"y\")");
    Trascofileaggiungendouncampo("antica", "nuova");
    EXPECT_EQ(scalar("select count(*) from nuova").toInt(), 2);
    EXPECT_EQ(scalar("select rf002 from nuova where key1 = \"B\"").toString(), "due");
    EXPECT_EQ(etichette_, (QStringList{"nuova", "antica"}));
    // A new table with rows is never touched again.
    exec("delete from antica where key1 = \"A\"");
    Trascofileaggiungendouncampo("antica", "nuova");
    EXPECT_EQ(scalar("select count(*) from nuova").toInt(), 2);
    Trascofileaggiungendouncampo("nessuna", "vecchia");
    EXPECT_EQ(scalar("select count(*) from vecchia").toInt(), 0);
}

TEST_P(Trasco, AFailureAfterManyRowsLeavesTheDestinationAsItWas)
{
    righe(120);
    exec("update vecchia set rf002 = \"7\"");
    exec("update vecchia set rf002 = \"sette\" where key1 = \"K120\"");
    memorizza("numeri.trc", "1>\n4>3\n");
    // The last row's text is no number; then the caller's completion fails.
    const struct {
        bool completaFallisce;
        const char* testo;
    } casi[] = {{false, "Riga 2: 4>3"}, {true, "completamento"}};
    for (const auto& c : casi) {
        if (c.completaFallisce)
            exec("update vecchia set rf002 = \"8\" where key1 = \"K120\"");
        dialogs().expect("TrascoFiles");
        EXPECT_FALSE(TrascoFiles("vecchia", "nuova", "numeri.trc", false, true, [this] {
            EXPECT_EQ(scalar("select count(*) from nuova").toInt(), 120);  // seen inside the copy's transaction
            throw qrv::EEccezione("completamento");
        })) << c.testo;
        const QString t = dialogs().shown().back().text + dialogs().shown().back().detail.join("\n");
        EXPECT_TRUE(t.contains(c.testo)) << t.toStdString();
        EXPECT_EQ(scalar("select count(*) from nuova").toInt(), 0) << c.testo;
    }
    EXPECT_TRUE(TrascoFiles("vecchia", "nuova", "numeri.trc", false, true));
    EXPECT_EQ(scalar("select sum(rf001) from nuova").toDouble(), 119 * 7 + 8);
}

// Rows carried over are not made from the program's files: on a database a
// start is preparing, their commit waits for the disk, also inside the
// start's batch, and again after a batch that was rolled back undid that.
TEST_P(Trasco, CarriedOverRowsAreCommittedWaitingForTheDisk)
{
    if (sqlite())
        GTEST_SKIP() << "the embedded engine's commits always wait for the disk";
    righe(2);
    memorizza("tutto.trc", "1>\n2>\n");
    const QString nome = db()->GetDatabase();
    db()->PreparaSenzaAttesaDisco(nome);
    ASSERT_TRUE(db()->ConnettiDatabase(nome));
    const auto attesa = [this] { return db()->connection().exec("show synchronous_commit").rows.at(0).at(0).toString(); };
    ASSERT_EQ(attesa(), "off");
    QString vista;
    const auto guarda = [&] { vista = attesa(); };
    ASSERT_TRUE(db()->InizioTransazione());
    EXPECT_TRUE(TrascoFiles("vecchia", "nuova", "tutto.trc", false, true, guarda));
    EXPECT_EQ(vista, "on");
    db()->FineTransazione();
    EXPECT_EQ(attesa(), "off");
    EXPECT_EQ(scalar("select count(*) from nuova").toInt(), 0);
    vista.clear();
    EXPECT_TRUE(TrascoFiles("vecchia", "nuova", "tutto.trc", false, true, guarda));
    EXPECT_EQ(vista, "on");
    EXPECT_EQ(attesa(), "on");

    // The copy by column names too.
    db()->PreparaSenzaAttesaDisco(nome);
    ASSERT_TRUE(db()->ConnettiDatabase(nome));
    ASSERT_EQ(attesa(), "off");
    exec("delete from nuova");
    Trascofileaggiungendouncampo("vecchia", "nuova");
    EXPECT_EQ(scalar("select count(*) from nuova").toInt(), 2);
    EXPECT_EQ(attesa(), "on");
}
