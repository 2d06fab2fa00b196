// Section RZ's withholdings and totals; figures worked out by hand.
#include <gtest/gtest.h>

#include <QMap>

#include "product/calcoli/calcolorz.h"
#include "tests/product/calcoli/importoprova.h"

using namespace qrv::calcoli;

namespace {

// The withholding and total boxes keep cents.
TCampiTabella campiRZ()
{
    TCampiTabella f(26);
    for (int id : {106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 125, 126, 129, 130, 131, 159, 160, 176, 177})
        f.SetDecimali(id, 2);
    return f;
}

} // namespace

TEST(CalcoloRZ, RitenuteETotali)
{
    TAltriModuliRZ altri;
    altri.Basi[0] = E("1000");
    altri.Basi[4] = E("500");
    altri.Ritenute[0] = E("260");
    altri.Ritenute[4] = E("135");
    struct {
        const char* nome;
        bool conAltri;
        QMap<int, QString> campi;
        QMap<int, QString> attesi;
    } casi[] = {
        // 333.33 at 26 %: 86.6658 to the cent.
        {"rate", true, {{106, "333.33"}, {107, "26"}}, {{108, "86.67"}, {125, "1833.33"}, {126, "481.67"}}},
        // The other modules' rows count on module 1, each base and withholding once.
        {"module 1 totals",
         true,
         {{15, "1"}, {106, "100"}, {107, "20"}, {122, "200"}, {123, "27"}, {129, "1000"}},
         {{108, "20"}, {124, "54"}, {125, "1800"}, {126, "469"}, {130, "531"}, {131, "0"}}},
        // Only one module: the others' sums are 0.
        {"one module", true, {{15, "1"}, {110, "400"}, {111, "25"}}, {{112, "100"}}},
        // Later modules keep the totals they hold; the balance still follows them.
        {"module 2",
         false,
         {{15, "2"}, {106, "100"}, {107, "20"}, {125, "999"}, {126, "300"}, {129, "100"}},
         {{108, "20"}, {125, "999"}, {126, "300"}, {130, "0"}, {131, "200"}}},
        // What was paid equal to what was withheld: nothing either way.
        {"even", false, {{15, "2"}, {126, "300"}, {129, "300"}}, {{130, "0"}, {131, "0"}}},
        // The rate "12,50" of its list.
        {"12,50", false, {{15, "2"}, {159, "1000"}, {1162, "12,50"}}, {{160, "125"}}},
        {"line 21", false, {{15, "2"}, {176, "100.50"}, {1176, "26"}}, {{177, "26.13"}}},
        // A rate that is not a number gives no withholding.
        {"no rate", false, {{15, "2"}, {136, "100"}, {138, "7"}}, {{138, "0"}}},
    };
    for (const auto& k : casi) {
        TCampiTabella f = campiRZ();
        for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
            f.Imposta(it.key(), it.value());
        CalcoloQuadroRZ(f, k.conAltri ? std::optional<TAltriModuliRZ>(altri) : std::nullopt);
        for (auto it = k.attesi.begin(); it != k.attesi.end(); ++it)
            EXPECT_EQ(f.Importo(it.key()), TImporto::Da(it.value()))
                << k.nome << ": field " << it.key() << " is " << f.Testo(it.key()).toStdString();
    }
}

TEST(CalcoloRZ, SenzaLeSommeDegliAltriModuliSiFerma)
{
    // Module 1 whose other modules could not be read: the first block is
    // computed, its totals and everything after them are left as they are.
    TCampiTabella f = campiRZ();
    const std::pair<int, const char*> dati[] = {{106, "100"}, {107, "20"}, {125, "7"}, {129, "50"}, {130, "3"},
                                                {159, "1000"}, {1162, "20"}, {160, "1"}};
    for (const auto& [id, v] : dati)
        f.Imposta(id, v);
    CalcoloQuadroRZ(f, std::nullopt);
    const std::pair<int, const char*> attesi[] = {{108, "20"}, {125, "7"}, {130, "3"}, {160, "1"}};
    for (const auto& [id, v] : attesi)
        EXPECT_EQ(f.Importo(id), E(v)) << id;
}

TEST(CalcoloRZ, ListeENote)
{
    EXPECT_EQ(ListaCampoRZ(104), SoloCodici({"1", "2", "3", "4", "5", "99"}));
    EXPECT_EQ(ListaCampoRZ(121), SoloCodici({"A", "B", "C", "D", "E", "F", "G"}));
    EXPECT_EQ(ListaCampoRZ(155), SoloCodici({"A", "B", "C", "E", "F", "G"}));
    EXPECT_EQ(ListaCampoRZ(1162), SoloCodici({"20", "12,50", "27", "26"}));
    EXPECT_EQ(ListaCampoRZ(1177), SoloCodici({"20", "26", "27"}));
    // Months with an empty first code; the years run through this return's.
    const TListaVoci mesi = ListaCampoRZ(330);
    ASSERT_EQ(mesi.size(), 13);
    EXPECT_EQ(mesi.first().Codice, "");
    EXPECT_EQ(mesi.last().Codice, "12");
    for (int id : {201, 331, 344, 352})
        EXPECT_EQ(ListaCampoRZ(id), SoloCodici({"2021", "2022", "2023", "2024"})) << id;
    EXPECT_TRUE(ListaCampoRZ(106).isEmpty());
    // The withholdings' notes and the substitute tax's.
    for (int id : {208, 220, 232, 244, 256})
        EXPECT_EQ(NoteCampoRZ(id), "A - B - D - E - F - K - L - Z") << id;
    for (int id : {270, 284, 298, 312, 326, 340})
        EXPECT_EQ(NoteCampoRZ(id), "F - K - L - Z") << id;
    EXPECT_TRUE(NoteCampoRZ(209).isEmpty());
    EXPECT_EQ(CodiciTributoRZ(),
              (QList<int>{209, 221, 233, 246, 257, 271, 285, 299, 313, 327, 341}));
}
