// The routines the property screens share, on both engines: identifiers drawn
// again on a collision, main and continuation rows of the taxpayer under his
// extended code, the recalculation marks, the prior year's IMU and the exempt
// municipalities.
#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/systables_trace.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "platform/dialogs.h"
#include "property/immobili/immobili.h"
#include "tests/property/immobiliprova.h"

using namespace qrvtest;
using qrv::calcoli::TImporto;

namespace {

// Adds to the shared fixture what these tests touch directly: the dialog service that takes queued
// answers, a reader for one column of one row, and a writer for last year's tables. SetUp runs
// before each test body, so the same element numbers and identifiers can be used again from test
// to test.
class Immobili : public ImmobiliTest {
protected:
    qrv::DialogService& dialogs() { return qrv::DialogService::instance(); }
    void TearDown() override
    {
        // The chooser is a global hook, and the prior-year test installs a lambda holding a
        // reference to its local list of headings. Left in place, it would point to a dead
        // variable once that test has returned.
        SceltaRipresaImmobili() = nullptr;
        ImmobiliTest::TearDown();
    }
    QString colonna(const QString& tabella, const QString& campo, const QString& key1, int key2)
    {
        // The coalesce makes a null column read as an empty string, so a test can compare a
        // cleared field with "" whichever of the two the engine stores.
        return valore("select coalesce(" + campo + ", \"\") from " + tabella + " where key1 = " + Virgolette(key1) +
                      " and key2 = " + QString::number(key2))
            .toString();
    }
    // A prior-year row with its IMU amounts.
    void precedente(bool fabbricati, const QString& key1, int key2, const QString& id, const QString& soggici,
                    const QStringList& importi)
    {
        // The two tables name one column differently: the municipality's June amount is acccomune
        // for land and acc1comune for buildings. The list fixes the order in which callers pass
        // their six amounts: three for the state, then three for the municipality.
        const QStringList campi = fabbricati ? QStringList{"accstato", "sdostato", "sdosta_as", "acc1comune", "sdocomune",
                                                           "sdocom_as"}
                                             : QStringList{"accstato", "sdostato", "sdosta_as", "acccomune", "sdocomune",
                                                           "sdocom_as"};
        // The amounts go into the statement unquoted and by position, so they must be plain
        // numbers, one for each name in campi. With one too few the insert fails, and exec reports
        // the statement.
        exec("insert into " + (fabbricati ? kFabbricatiPrec : kTerreniPrec) + " (key1, key2, " +
             (fabbricati ? "idfabbrica" : "idterreno") + ", soggici, " + campi.join(", ") + ") values (" +
             Virgolette(key1) + ", " + QString::number(key2) + ", " + Virgolette(id) + ", " + Virgolette(soggici) +
             ", " + importi.join(", ") + ")");
    }
};

TEST_P(Immobili, ANewIdentifierIsDrawnAgainWhileTheTaxpayerHasIt)
{
    // Occupies the identifier that the first seven digits drawn below will form, so the first
    // attempt must collide.
    inserisci(false, {kEsteso, 1, "TE0000000"});
    // the same identifier under another code is no collision
    inserisci(false, {kReale, 1, "TE1234567"});
    // Each attempt uses seven digits. The first seven give TE0000000, which is taken, and the next
    // seven give TE1234567. The list holds exactly two attempts, so a third would find it empty.
    QList<int> cifre = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7};
    QStringList provati;
    const QString id = NuovoIdImmobile(
        "TE", [&] { return cifre.takeFirst(); },
        [&](const QString& s) {
            // Records each candidate in order, which shows that the second was tried only after
            // the first was refused, and that the draw stopped there.
            provati << s;
            return checkid(s, false, kEsteso) > 0;
        });
    EXPECT_EQ(id, "TE1234567");
    EXPECT_EQ(provati, QStringList({"TE0000000", "TE1234567"}));

    // Both patterns are anchored and stop at 8: an identifier is the two-letter prefix and seven
    // digits, none of them a 9.
    static const QRegularExpression terreno("^TE[0-8]{7}$"), fabbricato("^FB[0-8]{7}$");
    // The real generators are random, so one draw would prove little. If 9 were as likely as the
    // other digits, about half of the identifiers (1 - 0.9^7, or 52 %) would contain one, and
    // forty draws would show it.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(terreno.match(NuovoIdTerreno()).hasMatch());
        EXPECT_TRUE(fabbricato.match(NuovoIdFabbricato()).hasMatch());
    }
    // nothing free: empty, not an endless draw
    EXPECT_EQ(NuovoIdImmobile("FB", [] { return 0; }, [](const QString&) { return true; }), QString());
}

TEST_P(Immobili, IdentifiersAndMainRowsAreTheTaxpayersUnderHisExtendedCode)
{
    // Elements 3 and 5 share an identifier, so the lookup has to choose between them. Element 4
    // holds the same text in idcontinua, which must be found through that column and not counted
    // as a main identifier.
    inserisci(false, {kEsteso, 3, "TE1000000"});
    inserisci(false, {kEsteso, 5, "TE1000000"});
    inserisci(false, {kEsteso, 4, "TE2000000", "TE1000000", "X"});
    inserisci(false, {kReale, 1, "TE3000000"});
    inserisci(true, {kEsteso, 2, "FB1000000"});
    // The resource number selects the table, 50 for land and 51 for buildings, and campo the
    // column to search. numero is the element number expected as text, empty when no row matches.
    struct {
        int idres;
        const char *campo, *valore;
        bool esiste;
        const char* numero;
    } casi[] = {
        {50, "idterreno", "TE1000000", true, "3"},  // the first by element number
        {50, "idcontinua", "TE1000000", true, "4"},
        {50, "idterreno", "TE3000000", false, ""},  // a row of the real code is another return's
        {50, "idterreno", "FB1000000", false, ""},
        {51, "idfabbrica", "FB1000000", true, "2"},
        {50, "idterreno", "", false, ""},
        {50, "", "TE1000000", false, ""},
        {50, "idterreno = idterreno or 1", "TE1000000", false, ""},  // not a column name
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.valore);
        EXPECT_EQ(EsisteIdUnivoco(c.idres, c.campo, c.valore), c.esiste);
        // Starts from a value no case expects, so a lookup that finds nothing must still overwrite
        // it with an empty string to pass.
        QString n = "?";
        LeggiNumeroPrincipale(c.idres, c.campo, c.valore, n);
        EXPECT_EQ(n, QString(c.numero));
    }
    // The result is a count: elements 3 and 5 hold the identifier, and element 4, which only
    // continues it, is left out. The next two lines change the table and the code to show that
    // both limit the count.
    EXPECT_EQ(checkid("TE1000000", false, kEsteso), 2);
    EXPECT_EQ(checkid("TE1000000", true, kEsteso), 0);
    EXPECT_EQ(checkid("TE3000000", false, kReale), 1);
    EXPECT_EQ(TestoNumeroPrincipale(50, "3"), "Terreno N.: 3");
    EXPECT_EQ(TestoNumeroPrincipale(51, "12"), "Fabbricato N.: 12");
}

// After a copy to another taxpayer, his last element gets a new identifier
// only when another of his rows already holds the copied one.
TEST_P(Immobili, ADuplicatedElementGetsANewIdentifierOnlyWhenItsIsTaken)
{
    const QString altro = "RSSMRA80A01H501U";
    // Land and buildings are separate tables, so the second round starts without rows of this
    // taxpayer and can use the same element numbers.
    for (bool fabbricati : {false, true}) {
        SCOPED_TRACE(fabbricati ? "fabbricati" : "terreni");
        const QString tabella = fabbricati ? kFabbricati : kTerreni;
        const QString campo = fabbricati ? "idfabbrica" : "idterreno";
        const QString p = fabbricati ? "FB" : "TE";
        inserisci(fabbricati, {altro, 1, p + "1111111"});
        inserisci(fabbricati, {altro, 2, p + "2222222"});
        // Element 2 is the last one and its identifier is held by no other row, so the call must
        // leave it as it is.
        RinnovaIdDuplicato(fabbricati, altro);
        EXPECT_EQ(colonna(tabella, campo, altro, 2), p + "2222222");
        // Element 3 becomes the last and repeats the identifier of element 1. Now the call has to
        // replace it, and in element 3, not in the row that held it first.
        inserisci(fabbricati, {altro, 3, p + "1111111"});
        RinnovaIdDuplicato(fabbricati, altro);
        const QString nuovo = colonna(tabella, campo, altro, 3);
        EXPECT_TRUE(QRegularExpression("^" + p + "[0-8]{7}$").match(nuovo).hasMatch()) << nuovo.toStdString();
        EXPECT_NE(nuovo, p + "1111111");
        EXPECT_NE(nuovo, p + "2222222");
        EXPECT_EQ(colonna(tabella, campo, altro, 1), p + "1111111");
    }
}

TEST_P(Immobili, DeletingAMainRowFreesItsContinuationRowsOnlyAfterYes)
{
    // Elements 2 and 3 continue element 1. Element 4 continues another identifier, and the last
    // row has the same idcontinua under the real code, so a clearing that ignored either condition
    // would change a row it must leave.
    inserisci(false, {kEsteso, 1, "TE1000000"});
    inserisci(false, {kEsteso, 2, "TE2000000", "TE1000000", "X"});
    inserisci(false, {kEsteso, 3, "TE3000000", "TE1000000", "X"});
    inserisci(false, {kEsteso, 4, "TE4000000", "TE9000000", "X"});
    inserisci(false, {kReale, 2, "TE5000000", "TE1000000", "X"});

    const QStringList righe = RigheControlloContinuazioni();
    ASSERT_EQ(righe.size(), 8);
    EXPECT_EQ(righe.at(1), "\"Identificativo principale\" uguale al campo ");
    EXPECT_EQ(righe.at(7), "Si vuole continuare ?");
    // The answer is queued before the call that opens the question. No gives a result other than 0
    // and Yes gives 0, the same as when there is nothing to ask, so a caller can take 0 as leave
    // to delete.
    dialogs().expectButton("Sono presenti uno o più immobili", mrNo);
    EXPECT_EQ(ControlloContinuazioni(50, "idcontinua", "TE1000000"), 3);
    dialogs().expectButton("Cancellando questo immobile", mrYes);
    EXPECT_EQ(ControlloContinuazioni(50, "idcontinua", "TE1000000"), 0);
    // no continuation rows: no question
    EXPECT_EQ(ControlloContinuazioni(50, "idcontinua", "TE2000000"), 0);
    // Nothing left in the queue shows that both questions were really asked.
    EXPECT_EQ(dialogs().pendingExpectations(), 0);

    // Clears the link and its mark together. A row left with an X in continuaz and no idcontinua
    // would still count as a continuation, but of nothing.
    PulisciIdPrincipale(50, "idcontinua", "TE1000000", "continuaz");
    for (int k : {2, 3}) {
        EXPECT_EQ(colonna(kTerreni, "idcontinua", kEsteso, k), "");
        EXPECT_EQ(colonna(kTerreni, "continuaz", kEsteso, k), "");
    }
    // another main row's continuation and another return's rows keep theirs
    EXPECT_EQ(colonna(kTerreni, "idcontinua", kEsteso, 4), "TE9000000");
    EXPECT_EQ(colonna(kTerreni, "continuaz", kEsteso, 4), "X");
    EXPECT_EQ(colonna(kTerreni, "idcontinua", kReale, 2), "TE1000000");
}

TEST_P(Immobili, TheMarksCarryTodaysDateOnceEach)
{
    const QString oggi = QDate::currentDate().toString("dd/MM/yyyy");
    // An old date is already stored under the .RIC key, so the first mark has to replace it rather
    // than find its place free.
    ASSERT_TRUE(ScriviTraceLog(kReale + "-IMMOBILI-2025.RIC", "01/01/2025"));
    SegnalaRicalcoloImmobili(kReale);
    SegnalaRicalcoloImu(kReale);
    SegnalaRicalcoloImu(kReale);
    QString d;
    LeggiTraceLog(kReale + "-IMMOBILI-2025.RIC", d);
    EXPECT_EQ(d, oggi);
    LeggiTraceLog(kReale + "-IMMOBILI-2025.IMU", d);
    EXPECT_EQ(d, oggi);
    EXPECT_EQ(MarcaRicalcoloImu(kReale), kReale + "-IMMOBILI-2025.IMU");
    // Three calls and the seeded row leave two rows, one .RIC and one .IMU: marking again updates
    // the row instead of adding another.
    EXPECT_EQ(valore("select count(*) from " + GetNomeTabellaRes(495, 0) + " where key1 like " +
                     Virgolette(kReale + "-IMMOBILI-%"))
                  .toInt(),
              2);
}

// The prior year's amounts add up as decimals; one row is taken as it is,
// several are picked from the list, none gives zeros.
TEST_P(Immobili, PriorYearAmountsForTheFirstInstalment)
{
    // The 5 in sdosta_as shows that land leaves that column out of the state amount: 0.1 + 0.2
    // gives 0.3, not 5.3. The municipality gets 0.7 + 0.25 + 0.05 = 1.
    precedente(false, kReale, 1, "TE1000000", "X", {"0.1", "0.2", "5", "0.7", "0.25", "0.05"});
    precedente(false, kReale, 2, "TE2000000", "", {"1", "1", "0", "1", "1", "0"});
    precedente(true, kReale, 1, "FB1000000", "X", {"0.1", "0.2", "0.3", "1.1", "2.2", "3.3"});
    precedente(true, kReale, 2, "FB1000000", "X", {"10", "20", "30", "40", "50", "60"});
    // Both start at 7, so a zero read afterwards was written by the routine and not left from the
    // start.
    TImporto stato(7), comune(7);
    // land: state = accstato + sdostato; municipality = acccomune + sdocomune + sdocom_as
    ASSERT_TRUE(RipresaAccontoTerreno(kReale, "TE1000000", false, stato, comune));
    EXPECT_EQ(stato.Testo(), "0.3");
    EXPECT_EQ(comune.Testo(), "1");
    // not subject to IMU last year: nothing to carry
    ASSERT_TRUE(RipresaAccontoTerreno(kReale, "TE2000000", true, stato, comune));
    EXPECT_TRUE(stato.Zero() && comune.Zero());
    ASSERT_TRUE(RipresaAccontoTerreno(kReale, "TE7777777", true, stato, comune));
    EXPECT_TRUE(stato.Zero() && comune.Zero());

    // two rows: without the list zeros, with it the picked row (buildings add sdosta_as)
    stato = comune = TImporto(7);
    ASSERT_TRUE(RipresaAccontoFabbricato(kReale, "FB1000000", false, stato, comune));
    EXPECT_TRUE(stato.Zero() && comune.Zero());
    QStringList titoli;
    // Stands in for the list on screen: it keeps the headings it is given and answers with element
    // 1 through key2. Returning true means a row was picked.
    SceltaRipresaImmobili() = [&](const QString&, const QStringList& t, QVariant& key2) {
        titoli = t;
        key2 = 1;
        return true;
    };
    ASSERT_TRUE(RipresaAccontoFabbricato(kReale, "FB1000000", true, stato, comune));
    // The first row gives 0.1 + 0.2 + 0.3 = 0.6 and 1.1 + 2.2 + 3.3 = 6.6. Binary floating point
    // would give 0.6000000000000001 for the first sum, and the comparison of texts would fail.
    EXPECT_EQ(stato.Testo(), "0.6");
    EXPECT_EQ(comune.Testo(), "6.6");
    EXPECT_EQ(titoli, QStringList({"Elemento", "Identificativo", "Rendita", "Acconto stato", "Saldo stato",
                                   "Acconto IMU comune", "Saldo IMU comune"}));
    // Leaving the list without a choice gives False, unlike an identifier with no rows, which
    // gives True; the amounts are zero in both cases.
    SceltaRipresaImmobili() = [](const QString&, const QStringList&, QVariant&) { return false; };
    EXPECT_FALSE(RipresaAccontoFabbricato(kReale, "FB1000000", true, stato, comune));
    EXPECT_TRUE(stato.Zero() && comune.Zero());

    // only declarations of type QRC carry the enc amounts
    PrgConf.AppInfo.Sigla = "QRV";
    EXPECT_FALSE(RipresaImuEncTerreno(kReale, "TE1000000", false, stato, comune));
    EXPECT_EQ(TipoDichiarazioneCorrente(), "QRV");

    // without the prior year's index: False and zeros, and no message
    fonte.file.remove("ici-2024.inf");
    stato = comune = TImporto(7);
    EXPECT_FALSE(RipresaAccontoTerreno(kReale, "TE1000000", true, stato, comune));
    EXPECT_TRUE(stato.Zero() && comune.Zero());
    EXPECT_FALSE(RipresaAccontoFabbricato(kReale, "FB1000000", true, stato, comune));
}

QRV_DB_SUITE(Immobili);

TEST(ComuniEsenti, FarmLandOfTheListedMunicipalitiesOnly)
{
    struct {
        const char *comune, *tipo;
        bool esente;
    } casi[] = {
        {"E363", "0", true}, {"E363", "1", false}, {"G925", "0", true}, {"g925", "0", true},
        {"A001", "0", false}, {"E363", "", false}, {"", "0", false},
    };
    // The code is matched whatever its case (g925 as G925), and the type must be "0": an empty
    // type or an empty municipality is not exempt.
    for (const auto& c : casi)
        EXPECT_EQ(TerrenoEsenteComune(c.comune, c.tipo), c.esente) << c.comune << "/" << c.tipo;
}

} // namespace
