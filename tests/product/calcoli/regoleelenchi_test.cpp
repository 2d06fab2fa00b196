// The value lists of OP, TR and VO, and the read-only answers of VO and of
// the indicators section.
#include <gtest/gtest.h>

#include "product/calcoli/regoleelenchi.h"

using namespace qrv::calcoli;

TEST(RegoleElenchi, ListsOfOPAndTRByField)
{
    struct Caso {
        const char* sezione;
        int id;
        QStringList attesi;  // empty: no list
    };
    const Caso casi[] = {
        {"OP", 103, {"1", "2"}},      {"OP", 117, {"1", "2", "3"}}, {"OP", 119, {"1"}},
        {"OP", 120, {"1", "2"}},      {"OP", 121, {"1", "2", "3"}}, {"OP", 124, {"1", "2", "3"}},
        {"OP", 126, {"1", "2"}},      {"OP", 149, {"1", "2", "3"}}, {"OP", 148, {"1", "2"}},
        {"OP", 115, {}},              {"OP", 122, {}},              {"OP", 5001, {}},
        {"TR", 107, {"1", "2", "3"}}, {"TR", 113, {"1", "2", "3", "4"}}, {"TR", 120, {"1", "2"}},
        {"TR", 121, {"1", "2"}},      {"TR", 124, {"1", "2"}},      {"TR", 125, {"1", "2"}},
        {"TR", 5004, {}},             {"TR", 30003, {}},
    };
    for (const Caso& k : casi) {
        const bool op = QLatin1String(k.sezione) == QLatin1String("OP");
        const auto l = op ? ListaCampoOP(k.id) : ListaCampoTR(k.id);
        EXPECT_EQ(l.has_value(), !k.attesi.isEmpty()) << k.sezione << " " << k.id;
        EXPECT_EQ(CodiciDi(l), k.attesi) << k.sezione << " " << k.id;
        // Entering offers the list, rebuilt each time; the field stays open.
        TCampiTabella c(op ? 18 : 32);
        c.SetVoci(k.id, {{QStringLiteral("9"), QString()}});
        EXPECT_EQ(op ? RegoleCampoOP(c, k.id, 0) : RegoleCampoTR(c, k.id, 0), 0);
        if (!k.attesi.isEmpty())
            EXPECT_EQ(CodiciDi(c.Voci(k.id)), k.attesi) << k.sezione << " " << k.id;
    }
    // The lists have no descriptions.
    const auto senzaTesti = ListaCampoOP(117);
    ASSERT_TRUE(senzaTesti.has_value());
    for (const TVoceLista& v : *senzaTesti)
        EXPECT_TRUE(v.Descrizione.isEmpty());
}

TEST(RegoleElenchi, VOListsWithTheirTextsAndTheThreeBoxesThatExcludeEachOther)
{
    const TListaVoci opzione{{"O", "Opzione"}};
    const TListaVoci opzioneRevoca{{"O", "Opzione"}, {"R", "Revoca"}};
    struct Caso {
        int id;
        TListaVoci attese;
    };
    const Caso liste[] = {
        {1400, opzione},       {11410, opzione},       {22056, opzione},       {61440, opzione},
        {1401, opzioneRevoca}, {1405, opzioneRevoca},  {1427, opzioneRevoca},  {1431, opzioneRevoca},
        {11426, opzioneRevoca}, {11440, opzioneRevoca}, {11442, opzioneRevoca}, {14311, opzioneRevoca},
        {22000, opzioneRevoca}, {22054, opzioneRevoca}, {61438, opzioneRevoca},
        {1402, {{"I", "rInuncia"}, {"E", "rEvoca"}}},
        {1428, opzione},       {1429, opzioneRevoca},  {1430, opzione},
    };
    for (const Caso& k : liste) {
        TCampiTabella c(79);
        EXPECT_EQ(RegoleCampoVO(c, k.id, 0), 0) << k.id;
        EXPECT_EQ(c.Voci(k.id), k.attese) << k.id;
    }
    // No list: the boxes without one, and the odd numbers between the pairs.
    for (int id : {1408, 1439, 11441, 22012, 22022, 22001})
        EXPECT_FALSE(ListaCampoVO(TCampiTabella(79), id).has_value()) << id;

    // Once one of 1428, 1429, 1430 holds a code, entering the others leaves
    // them read-only for that visit; emptied again, they reopen.
    for (int pieno : {1428, 1429, 1430}) {
        TCampiTabella c(79);
        c.Imposta(pieno, "O");
        for (int altro : {1428, 1429, 1430}) {
            if (altro == pieno)
                continue;
            EXPECT_EQ(RegoleCampoVO(c, altro, 0), 1) << pieno << " -> " << altro;
            EXPECT_TRUE(c.Voci(altro).isEmpty()) << altro;
        }
        EXPECT_EQ(RegoleCampoVO(c, pieno, 0), 0) << pieno;
        c.Imposta(pieno, "");
        for (int altro : {1428, 1429, 1430})
            EXPECT_EQ(RegoleCampoVO(c, altro, 0), 0) << altro;
    }
    // Leaving a field does nothing.
    TCampiTabella c(79);
    c.Imposta(1428, "O");
    EXPECT_EQ(RegoleCampoVO(c, 1429, 1), 0);
}

TEST(RegoleElenchi, IndicatorsBoxClosesAndEmptiesTheTwoAmounts)
{
    struct Caso {
        const char* nome;
        QString casella;
        int id, modo;
        int risultato;
        QString atteso101, atteso102;
    };
    const Caso casi[] = {
        {"enter 101 ticked", "X", 101, 0, 1, "500", "700"},
        {"enter 102 ticked", "X", 102, 0, 1, "500", "700"},
        {"enter 101 free", "", 101, 0, 0, "500", "700"},
        {"click that ticks", "X", 110, 4, 0, "0", "0"},
        // A click that clears the box leaves the amounts as they are.
        {"click that clears", "", 110, 4, 0, "500", "700"},
        {"exit of the box", "X", 110, 1, 0, "500", "700"},
    };
    for (const Caso& k : casi) {
        TCampiTabella c(13);
        c.Imposta(110, k.casella);
        c.Imposta(101, "500");
        c.Imposta(102, "700");
        EXPECT_EQ(RegoleCampoIndicatori(c, k.id, k.modo), k.risultato) << k.nome;
        EXPECT_EQ(c.Importo(101), TImporto::Da(k.atteso101)) << k.nome;
        EXPECT_EQ(c.Importo(102), TImporto::Da(k.atteso102)) << k.nome;
    }
}
