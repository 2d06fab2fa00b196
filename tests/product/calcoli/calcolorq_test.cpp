// The RQ substitute taxes on fields in memory. Every expected figure is worked
// out by hand in the comment of its case.
#include <gtest/gtest.h>

#include <QMap>
#include <functional>

#include "product/calcoli/calcolorq.h"
#include "tests/product/calcoli/importoprova.h"

using namespace qrv::calcoli;

namespace {

struct CasoRQ {
    const char* nome;
    std::function<void(TRipresaRQ&)> ripresa;
    QMap<int, QString> campi;   // entered, or left by an earlier run
    QMap<int, QString> attesi;  // fields after one computation ("" = 0)
    QMap<int, int> decimali = {};
};

void eseguiRQ(const CasoRQ& k)
{
    TRipresaRQ r;
    if (k.ripresa)
        k.ripresa(r);
    TCampiTabella f(38);
    for (auto it = k.decimali.begin(); it != k.decimali.end(); ++it)
        f.SetDecimali(it.key(), it.value());
    for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
        f.Imposta(it.key(), it.value());
    CalcoloQuadroRQ(f, r);
    for (auto it = k.attesi.begin(); it != k.attesi.end(); ++it)
        EXPECT_EQ(f.Importo(it.key()), TImporto::Da(it.value()))
            << k.nome << ": field " << it.key() << " is " << f.Testo(it.key()).toStdString() << ", expected "
            << it.value().toStdString();
    // One run gives the final figures: a second one over what the first left
    // changes nothing.
    const QHash<int, QString> primo = f.Valori();
    CalcoloQuadroRQ(f, r);
    for (auto it = f.Valori().begin(); it != f.Valori().end(); ++it)
        EXPECT_EQ(TImporto::Da(it.value()), TImporto::Da(primo.value(it.key())))
            << k.nome << ": field " << it.key() << " moved on a second run";
}

} // namespace

TEST(CalcoloRQ, BracketsMeetSoEveryAmountIsTaxed)
{
    const std::pair<const char*, const char*> casi[] = {
        {"0", "0"},
        {"1000", "120"},
        {"5000000", "600000"},
        // Just above the first bracket: 600,000 + 0.5 x 14 % (no gap, no 0).
        {"5000000.5", "600000.07"},
        {"5000001", "600000.14"},
        {"10000000", "1300000"},
        {"10000001", "1300000.16"},
    };
    for (const auto& [x, atteso] : casi)
        EXPECT_EQ(ImpostaScaglioni(E(x)), E(atteso)) << x;
}

TEST(CalcoloRQ, GroupsOfLines)
{
    const std::vector<CasoRQ> casi = {
        // 1,000 + 500 at 19 % = 285, less 100, 50 and 35.
        {"RQ1-RQ8", {}, {{103, "1000"}, {104, "500"}, {107, "100"}, {108, "50"}, {109, "35"}},
         {{105, "1500"}, {106, "285"}, {110, "100"}}},
        // 10,000 - 2,000 = 8,000, less losses 3,000 + 1,000 = 4,000; 20 % = 800 in 4 instalments.
        {"RQ9 in four instalments", {}, {{111, "10000"}, {112, "2000"}, {2000, "3000"}, {2001, "1000"}, {1116, "4"}},
         {{113, "8000"}, {115, "4000"}, {116, "800"}, {117, "200"}}},
        // Losses beyond the gain: 115 is 0 before the tax is taken from it.
        {"RQ9 losses beyond the gain", {}, {{111, "1000"}, {2000, "1500"}, {116, "77"}},
         {{113, "1000"}, {115, ""}, {116, ""}}},
        // No number of instalments: 117 keeps what it held.
        {"RQ9 no instalments", {}, {{111, "4500"}, {117, "77"}}, {{116, "900"}, {117, "77"}}},
        {"RQ9 three instalments", {}, {{111, "4500"}, {1116, "3"}}, {{116, "900"}, {117, "300"}}},
        {"RQ10", {}, {{2002, "1000"}}, {{2003, "200"}}},
        // The two lines' gains once each: 1,500 at 20 % = 300, half in the first of two.
        {"RQ11-RQ14", {}, {{119, "1000"}, {121, "500"}, {1125, "2"}}, {{124, "1500"}, {125, "300"}, {126, "150"}}},
        // 10,000,001 by brackets: 1,300,000 + 1 x 16 %, nothing taxed before.
        {"brackets over the top", {}, {{154, "6000000"}, {155, "4000001"}},
         {{156, "10000001"}, {158, "1300000.16"}}, {{158, 2}}},
        // 6,000,000 gives 600,000 + 1,000,000 x 14 % = 740,000; the 4,000,000
        // taxed before gave 480,000: 260,000.
        {"brackets with an amount taxed before", {}, {{154, "2000000"}, {157, "4000000"}}, {{158, "260000"}}},
        {"16 and 20 per cento", {}, {{165, "100"}, {166, "200"}, {167, "300"}, {169, "1000"}},
         {{168, "96"}, {170, "200"}}},
        // 10,000 at 24 % and at 3.5 %; 20,000 at 4.2 % and 1 %: 2,400 + 350 + 840 + 200.
        {"RQ28", {}, {{177, "10000"}, {179, "3.5"}, {181, "20000"}, {182, "4.2"}, {184, "1"}},
         {{178, "2400"}, {180, "350"}, {183, "840"}, {185, "200"}, {186, "3790"}}},
        {"RQ33-RQ35", {}, {{195, "1000"}, {197, "500"}}, {{196, "160"}, {198, "80"}, {199, "240"}}},
        // 105,000 less losses 15,000 plus RS's 1,000 = 91,000; 3.5 % = 3,185 plus
        // RS's 15 = 3,200; less 200 = 3,000; less 500, 100, 400, plus 100, less 1,000.
        {"RQ43 due",
         [](TRipresaRQ& r) {
             r.rs176001 = E("1000");
             r.rs176002 = E("15");
         },
         {{23001, "100000"}, {23002, "5000"}, {23004, "10000"}, {23005, "5000"}, {23013, "200"}, {23015, "500"},
          {23016, "100"}, {23017, "400"}, {23018, "100"}, {23019, "1000"}},
         {{23003, "105000"}, {23009, "91000"}, {23010, "3200"}, {23014, "3000"}, {23021, "1100"}}},
        // Advances and instalments beyond the tax: 3,000 - 500 - 100 - 400 + 100
        // - 5,000 - 300 = -3,200, and the line shows 0.
        {"RQ43 nothing due",
         [](TRipresaRQ& r) {
             r.rs176001 = E("1000");
             r.rs176002 = E("15");
         },
         {{23001, "100000"}, {23002, "5000"}, {23004, "10000"}, {23005, "5000"}, {23013, "200"}, {23015, "500"},
          {23016, "100"}, {23017, "400"}, {23018, "100"}, {23019, "5000"}, {23020, "300"}, {23021, "999"}},
         {{23014, "3000"}, {23021, ""}}},
        // Losses beyond the income: the base is 0, the tax RS's alone.
        {"RQ43 losses beyond the income", [](TRipresaRQ& r) { r.rs176002 = E("15"); },
         {{23001, "1000"}, {23004, "5000"}}, {{23009, ""}, {23010, "15"}}},
        {"RQ44 expense above income", {}, {{23024, "100"}, {23025, "50"}, {23026, "30"}, {23027, "20"}},
         {{23028, "50"}, {27028, "100"}}},
        {"RQ44 income above expense", {}, {{23024, "100"}, {23025, "50"}, {23026, "300"}},
         {{23028, "150"}, {27028, ""}}},
        // 1,000 at 25 % = 250; less 100 due, less 400 in excess, whatever the
        // two fields held before.
        {"RQ49 due", {}, {{267, "1000"}, {269, "100"}, {270, "999"}, {271, "5"}}, {{268, "250"}, {270, "150"}, {271, ""}}},
        {"RQ49 excess", {}, {{267, "1000"}, {269, "400"}, {270, "7"}, {271, "999"}}, {{270, ""}, {271, "150"}}},
        {"RQ49 nil", {}, {{267, "1000"}, {269, "250"}}, {{270, ""}, {271, ""}}},
        {"RQ50-RQ52", {}, {{275, "1000"}, {277, "2000"}}, {{276, "190"}, {278, "380"}, {279, "570"}, {280, "190"}}},
        {"4.5, 11, 3 x 1.2 and 18 per cento", {},
         {{281, "1000"}, {294, "1000"}, {298, "2000"}, {302, "3000"}, {50001, "1000"}, {50054, "1000"}, {50056, "500"}},
         {{282, "45"}, {295, "110"}, {299, "220"}, {304, "330"}, {50002, "36"}, {50055, "180"}, {50057, "90"}}},
        // 10,000 + 1,000 less losses 3,500 = 7,500; ACE within RS's cap of 500;
        // base 7,000 + RS's 100 = 7,100; 10.5 % = 745.5 + RS's 10 = 755.5, to
        // 756; less deductions 150 = 606; less 100, 50, last year's excess 200,
        // advances 100, plus the part of the excess used in F24 20 = 176.
        {"RQ62 due",
         [](TRipresaRQ& r) {
             r.rs115002nn = E("500");
             r.rs175001 = E("100");
             r.rs175002 = E("10");
         },
         {{312, "10000"}, {2010, "1000"}, {313, "2000"}, {314, "1000"}, {315, "500"}, {1319, "100"}, {1320, "50"},
          {321, "100"}, {322, "50"}, {323, "20"}, {324, "200"}, {1325, "100"}},
         {{2011, "11000"}, {316, "500"}, {317, "7100"}, {318, "756"}, {319, "150"}, {320, "606"}, {1327, "176"},
          {1328, ""}}},
        // The same with advances of 276: the balance is 0, both fields 0.
        {"RQ62 nil",
         [](TRipresaRQ& r) {
             r.rs115002nn = E("500");
             r.rs175001 = E("100");
             r.rs175002 = E("10");
         },
         {{312, "10000"}, {2010, "1000"}, {313, "2000"}, {314, "1000"}, {315, "500"}, {1319, "100"}, {1320, "50"},
          {321, "100"}, {322, "50"}, {323, "20"}, {324, "200"}, {1325, "276"}, {1327, "9"}, {1328, "9"}},
         {{1327, ""}, {1328, ""}}},
        {"RQ62 excess",
         [](TRipresaRQ& r) {
             r.rs115002nn = E("500");
             r.rs175001 = E("100");
             r.rs175002 = E("10");
         },
         {{312, "10000"}, {2010, "1000"}, {313, "2000"}, {314, "1000"}, {315, "500"}, {1319, "100"}, {1320, "50"},
          {321, "100"}, {322, "50"}, {323, "20"}, {324, "200"}, {1325, "300"}},
         {{1327, ""}, {1328, "24"}}},
        // Without RN, RS or their rows nothing is carried: no ACE, no RS share.
        {"RQ62 nothing carried", {}, {{312, "10000"}}, {{2011, "10000"}, {316, ""}, {317, "10000"}, {318, "1050"}}},
        // Interest 150 against income 120: 120 covered, 30 beyond it, against
        // 10 + 30 % of 100 = 40: 30 deducted, 10 of room carried, nothing left.
        {"interest within the room", {}, {{326, "100"}, {327, "50"}, {328, "120"}, {331, "10"}, {332, "100"}},
         {{329, "120"}, {330, "30"}, {333, "30"}, {334, "10"}, {335, ""}}},
        // 1,000 beyond income 200 = 800 whatever 330 held; room 300: 500 left.
        {"interest beyond the room", {}, {{326, "1000"}, {328, "200"}, {330, "5"}, {332, "1000"}},
         {{329, "200"}, {330, "800"}, {333, "300"}, {334, ""}, {335, "500"}}},
        {"interest covered by income", {}, {{326, "100"}, {327, "50"}, {328, "200"}, {330, "99"}, {331, "10"}, {332, "100"}},
         {{329, "150"}, {330, ""}, {333, ""}, {334, "40"}, {335, ""}}},
    };
    for (const CasoRQ& k : casi)
        eseguiRQ(k);
}

TEST(CalcoloRQ, FieldRules)
{
    TCampiTabella f(38);
    f.Imposta(106, "1000");
    f.Imposta(107, "300");
    f.Imposta(108, "200");
    f.Imposta(172, "-50");
    f.Imposta(175, "80");
    f.Imposta(173, "10");
    f.Imposta(176, "20");
    f.Imposta(312, "1000");
    f.Imposta(313, "300");
    const TContestoCampiRQ libero;
    const std::tuple<int, const char*, const char*> limiti[] = {
        {107, "0", "1000"}, {108, "0", "700"}, {109, "0", "500"},
        {177, "30", "9999999999"}, {181, "30", "9999999999"}, {313, "0", "1000"}, {314, "0", "700"},
    };
    for (const auto& [id, da, a] : limiti) {
        EXPECT_EQ(RegoleCampoRQ(f, libero, id, 0), 0) << id;
        EXPECT_EQ(f.Limiti(id), qMakePair(E(da), E(a))) << id;
    }
    // Situation "3": 80 % of the prior income.
    TContestoCampiRQ situazione3;
    situazione3.Situazione = QStringLiteral("3");
    RegoleCampoRQ(f, situazione3, 313, 0);
    EXPECT_EQ(f.Limiti(313), qMakePair(E("0"), E("800")));
    // The RS minimum-income test makes RQ62's fields read-only; the two program
    // fields are always.
    TContestoCampiRQ rs78;
    rs78.VerificaRS78 = true;
    for (int id : {313, 314, 315, 316, 317, 318, 319, 320, 321, 322, 1327, 1328, 1294, 1295})
        EXPECT_EQ(RegoleCampoRQ(f, rs78, id, 0), 1) << id;
    for (int id : {315, 1327, 312, 324})
        EXPECT_EQ(RegoleCampoRQ(f, libero, id, 0), 0) << id;
    const std::pair<int, QStringList> liste[] = {
        {303, {"4", "2"}}, {308, {"4", "2"}}, {1116, {"1", "2", "3", "4", "5"}}, {1125, {"1", "2", "3", "4", "5"}}};
    for (const auto& [id, codici] : liste) {
        RegoleCampoRQ(f, libero, id, 0);
        EXPECT_EQ(f.Voci(id), SoloCodici(codici)) << id;
    }
}

TEST(CalcoloRQ, CarryInButtons)
{
    // Prior income into 312, unless RS's test holds and RS shows no profit.
    const std::tuple<bool, const char*, bool> casi[] = {{false, "0", true}, {true, "5", true}, {true, "0", false}};
    for (const auto& [rs78, utile, scritto] : casi) {
        TCampiTabella f(38);
        f.Imposta(312, "7");
        TRipresaRQ r;
        r.RedditoPrecedente = E("12000");
        r.rs139001 = E(utile);
        EXPECT_EQ(RiprendiRedditoRQ(f, r, rs78), scritto);
        EXPECT_EQ(f.Importo(312), scritto ? E("12000") : E("7")) << rs78 << utile;
    }
    // Last year has no RX and no advances table: the fields keep their values.
    TCampiTabella f(38);
    f.Imposta(324, "11");
    f.Imposta(1325, "22");
    const auto nessuna = [](int) { return QString(); };
    EXPECT_FALSE(RiprendiEccedenzaRQ(f, QStringLiteral("01234567890"), nessuna));
    EXPECT_FALSE(RiprendiAccontiRQ(f, QStringLiteral("01234567890"), nessuna));
    EXPECT_EQ(f.Importo(324), E("11"));
    EXPECT_EQ(f.Importo(1325), E("22"));
}
