// Section RV's final values, totals and field rules; figures worked out by hand.
#include <gtest/gtest.h>

#include "product/calcoli/calcolorv.h"
#include "tests/product/calcoli/importoprova.h"

using namespace qrv::calcoli;

TEST(CalcoloRV, ValoriFinaliETotali)
{
    TCampiTabella f(22);
    const std::pair<int, const char*> dati[] = {
        // Row 1: book 100 + 50 - 300 stops at 0; tax 100 + 0 - 300 goes negative.
        {107, "100"}, {108, "50"}, {109, "300"}, {112, "100"}, {114, "300"},
        // Row 9: 1,000 + 200 - 300; tax -50 + 20 - 10.
        {211, "1000"}, {212, "200"}, {213, "300"}, {216, "-50"}, {217, "20"}, {218, "10"},
        {255, "10"}, {256, "1"}, {257, "20"}, {258, "2"}, {329, "30"}, {330, "3"}, {331, "40"}, {332, "4"}};
    for (const auto& [id, v] : dati)
        f.Imposta(id, v);
    CalcoloQuadroRV(f);
    const std::pair<int, const char*> attesi[] = {{110, "0"}, {115, "-200"}, {214, "900"}, {219, "-40"},
                                                  {123, "0"}, {128, "0"},    {259, "30"}, {260, "3"},
                                                  {333, "70"}, {334, "7"}};
    for (const auto& [id, v] : attesi)
        EXPECT_EQ(f.Importo(id), E(v)) << id;
}

TEST(CalcoloRV, RegoleDeiCampi)
{
    const TImporto minimo = E("-99999999999"), massimo = E("999999999999");
    struct {
        int campo, modo;
        bool conSegno;
    } importi[] = {
        // The tax values at the start and at the end take a sign, the others not.
        {112, 0, true}, {115, 1, true}, {219, 0, true}, {106, 0, false}, {110, 1, false}, {113, 0, false},
        {210, 1, false},
    };
    for (const auto& k : importi) {
        TCampiTabella f(22);
        EXPECT_EQ(RegoleCampoRV(f, k.campo, k.modo), 0);
        ASSERT_TRUE(f.HaLimiti(k.campo)) << k.campo;
        EXPECT_EQ(f.Limiti(k.campo), qMakePair(k.conSegno ? minimo : TImporto(), massimo)) << k.campo;
    }
    TCampiTabella f(22);
    for (int id : {103, 104, 105, 116, 220, 255})
        RegoleCampoRV(f, id, 1);
    EXPECT_FALSE(f.HaLimiti(103));
    EXPECT_FALSE(f.HaLimiti(255));
    EXPECT_TRUE(f.Voci(104).isEmpty());  // lists are offered on entry only

    for (int id : {104, 117, 208, 105, 209, 220, 224, 232, 272, 277, 289})
        EXPECT_EQ(RegoleCampoRV(f, id, 0), 0) << id;
    EXPECT_EQ(f.Voci(208).size(), 5);
    EXPECT_EQ(f.Voci(208)[2], (TVoceLista{"4", "Operazioni di conferimento agevolato ai sensi della legge n. 218 del 1990"}));
    EXPECT_EQ(f.Voci(117), f.Voci(104));
    EXPECT_EQ(f.Voci(209), SoloCodici({"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(f.Voci(220), (TListaVoci{{"1", "Scissione"}, {"2", "Fusione"}}));
    EXPECT_EQ(f.Voci(224)[2], (TVoceLista{"3", ""}));
    EXPECT_EQ(f.Voci(232), SoloCodici({"1", "2"}));
    EXPECT_EQ(f.Voci(272)[2], (TVoceLista{"3", "Entrambi"}));
    EXPECT_EQ(f.Voci(289)[1], (TVoceLista{"2", "Beni non ammortizzabili"}));

    // Read-only on entry, and only on entry.
    for (int id : {2000, 2001, 2004, 2005}) {
        EXPECT_EQ(RegoleCampoRV(f, id, 0), 1) << id;
        EXPECT_EQ(RegoleCampoRV(f, id, 1), 0) << id;
    }
    EXPECT_EQ(RegoleCampoRV(f, 2002, 0), 0);
}
