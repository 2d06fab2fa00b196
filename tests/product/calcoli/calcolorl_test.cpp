// Section RL's totals and field rules; figures worked out by hand.
#include <gtest/gtest.h>

#include "product/calcoli/calcolorl.h"
#include "tests/product/calcoli/importoprova.h"

using namespace qrv::calcoli;

TEST(CalcoloRL, Totali)
{
    TCampiTabella f(66);
    const std::pair<int, const char*> dati[] = {
        {104, "1000"}, {106, "250"}, {107, "40"},
        // Income 100+200+300+400+500+600+700+800+900, expenses 10+20+50+60+70+80+90.
        {119, "100"}, {120, "10"}, {121, "200"}, {122, "20"}, {123, "300"}, {124, "400"}, {125, "500"}, {126, "50"},
        {127, "600"}, {128, "60"}, {129, "700"}, {130, "70"}, {131, "800"}, {132, "80"}, {133, "900"}, {134, "90"}};
    for (const auto& [id, v] : dati)
        f.Imposta(id, v);
    CalcoloQuadroRL(f);
    EXPECT_EQ(f.Importo(108), E("1250"));
    EXPECT_EQ(f.Importo(109), E("40"));
    EXPECT_EQ(f.Importo(135), E("4500"));
    EXPECT_EQ(f.Importo(136), E("380"));
    EXPECT_EQ(f.Importo(137), E("4120"));
}

TEST(CalcoloRL, RegoleDeiCampi)
{
    struct {
        const char* nome;
        const char* modulo;
        int campo, modo;
        int risposta;
        const char* valore;  // the field's value after the event; nullptr: untouched
    } casi[] = {
        // The other income is the first module's: on the second it is 0 and read-only.
        {"module 2 income", "2", 125, 0, 1, "0"},
        {"module 2 expense", "2", 126, 0, 1, "0"},
        {"module 2 total of withholdings", "2", 109, 0, 1, "0"},
        {"module 1 income", "1", 125, 0, 0, nullptr},
        {"module 2 capital income", "2", 104, 0, 0, nullptr},
        // Leaving a field is no concern of the rules.
        {"module 2 exit", "2", 125, 1, 0, nullptr},
    };
    for (const auto& k : casi) {
        TCampiTabella f(66);
        f.Imposta(15, k.modulo);
        f.Imposta(k.campo, "123");
        EXPECT_EQ(RegoleCampoRL(f, k.campo, k.modo), k.risposta) << k.nome;
        EXPECT_EQ(f.Importo(k.campo), E(k.valore ? k.valore : "123")) << k.nome;
    }

    // An expense is bounded by the income of its line, on entry and on the button.
    for (int modo : {0, 3}) {
        TCampiTabella f(66);
        f.Imposta(15, "1");
        f.Imposta(127, "600");
        EXPECT_EQ(RegoleCampoRL(f, 128, modo), 0);
        ASSERT_TRUE(f.HaLimiti(128)) << modo;
        EXPECT_EQ(f.Limiti(128), qMakePair(E("0"), E("600")));
        EXPECT_FALSE(f.HaLimiti(127));
    }
    TCampiTabella f(66);
    RegoleCampoRL(f, 103, 0);
    RegoleCampoRL(f, 105, 0);
    EXPECT_EQ(f.Voci(103), SoloCodici({"1", "2", "3", "4"}));
    EXPECT_EQ(f.Voci(105).size(), 11);
    EXPECT_EQ(f.Voci(105).last().Codice, "11");
}
