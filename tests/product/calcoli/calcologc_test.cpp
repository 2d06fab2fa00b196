// The consolidated company's credits and deductions: the excess still to use
// and the rules of the fields; figures worked out by hand.
#include <gtest/gtest.h>

#include <QMap>

#include "product/calcoli/calcologc.h"

using namespace qrv::calcoli;

TEST(CalcoloGC, ExcessStillToUse)
{
    struct {
        const char *nome, *c120, *c121, *c123, *c124;
    } casi[] = {
        // 1,000 less 300 to F24 leaves 700 for the group; 200 of it given: 500.
        {"part to the group", "1000", "300", "200", "500"},
        {"all to the group", "1000", "300", "700", "0"},
        {"nothing used", "1000", "", "", "1000"},
        {"empty", "", "", "", "0"},
    };
    for (const auto& k : casi) {
        TCampiTabella f(35);
        f.Imposta(120, k.c120);
        f.Imposta(121, k.c121);
        f.Imposta(123, k.c123);
        f.Imposta(124, "99");
        CalcoloQuadroGC(f);
        EXPECT_EQ(f.Importo(124), TImporto::Da(k.c124)) << k.nome;
    }
}

TEST(CalcoloGC, RangesFollowTheOtherFields)
{
    struct {
        const char* nome;
        int campo, modo;
        QMap<int, QString> campi;
        bool limiti;
        int massimo;
    } casi[] = {
        // What goes to the group is at most what F24 did not take, on any event.
        {"123 on entry", 123, 0, {{120, "1000"}, {121, "300"}}, true, 700},
        {"123 on exit", 123, 1, {{120, "1000"}, {121, "300"}}, true, 700},
        {"123 F24 above the excess", 123, 0, {{120, "100"}, {121, "300"}}, true, 0},
        // The energy-saving expense within the deduction's ceiling by kind.
        {"135 code 1", 135, 0, {{134, "1"}}, true, 181818},
        {"135 code 2", 135, 0, {{134, "2"}}, true, 109091},
        {"135 code 3", 135, 0, {{134, "3"}}, true, 109091},
        {"135 code 4", 135, 0, {{134, "4"}}, true, 54545},
        {"135 code 5 has no ceiling", 135, 0, {{134, "5"}}, false, 0},
        {"135 no code", 135, 0, {}, false, 0},
    };
    for (const auto& k : casi) {
        TCampiTabella f(35);
        for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
            f.Imposta(it.key(), it.value());
        EXPECT_EQ(RegoleCampoGC(f, k.campo, k.modo), 0) << k.nome;
        ASSERT_EQ(f.HaLimiti(k.campo), k.limiti) << k.nome;
        if (k.limiti)
            EXPECT_EQ(f.Limiti(k.campo), qMakePair(TImporto(), TImporto(k.massimo))) << k.nome;
    }
}

TEST(CalcoloGC, EnergySavingCodeEightIsA2017Expense)
{
    struct {
        const char *codice, *anno, *atteso;
        int modo;
    } casi[] = {
        {"8", "2020", "2017", 1},
        {" 8", "", "2017", 1},
        // Only leaving the field sets the year; other codes leave it.
        {"8", "2020", "2020", 0},
        {"9", "2020", "2020", 1},
        {"18", "2020", "2020", 1},
    };
    for (const auto& k : casi) {
        TCampiTabella f(35);
        f.Imposta(134, k.codice);
        f.Imposta(133, k.anno);
        RegoleCampoGC(f, 134, k.modo);
        EXPECT_EQ(f.Testo(133), QString::fromLatin1(k.atteso)) << k.codice << " " << k.modo;
    }
}

TEST(CalcoloGC, ValueListsRunThroughThisReturnsYear)
{
    auto codici = [](int id) { return CodiciDi(ListaCampoGC(id)); };
    const QStringList dal2000 = CodiciDa(2000, 2024);
    ASSERT_EQ(dal2000.size(), 25);
    for (int id : {145, 148, 151, 154, 157, 160, 165, 170, 174, 178, 182, 186, 190})
        EXPECT_EQ(codici(id), dal2000) << id;
    EXPECT_EQ(codici(133), QStringList{"2008"} + CodiciDa(2010, 2024));
    EXPECT_EQ(codici(430), CodiciDa(2013, 2024));
    EXPECT_EQ(codici(41345), CodiciDa(2019, 2024));
    EXPECT_EQ(codici(41350), (QStringList{"2022", "2023", "2024"}));
    EXPECT_EQ(codici(1134), CodiciDa(1, 14) + CodiciDa(16, 20));
    EXPECT_EQ(codici(1133), CodiciDa(2, 9));
    EXPECT_EQ(codici(2134), (QStringList{"1", "2", "3"}));
    for (int id : {1640, 1641, 1642})
        EXPECT_EQ(codici(id), (QStringList{"1", "2"})) << id;
    for (int id : {41346, 41349})
        EXPECT_EQ(codici(id), CodiciDa(1, 5)) << id;
    EXPECT_FALSE(ListaCampoGC(120).has_value());

    // The energy-saving works with their descriptions.
    const TListaVoci lavori = ListaCampoGC(134).value_or(TListaVoci());
    ASSERT_EQ(lavori.size(), 17);
    EXPECT_EQ(codici(134), CodiciDa(1, 17));
    EXPECT_EQ(lavori[0].Descrizione, QStringLiteral("interventi di riqualificazione energetica di edifici esistenti "
                                                    "(art. 1, comma 344, della legge n. 296/2006);"));
    EXPECT_EQ(lavori[7].Descrizione,
              QStringLiteral("per l’acquisto, l’installazione e la messa in opera di dispositivi multimediali per il "
                             "controllo da remoto degli impianti di riscaldamento o produzione di acqua calda o di "
                             "climatizzazione delle unità abitative"));
    for (const TVoceLista& v : lavori)
        EXPECT_FALSE(v.Descrizione.isEmpty()) << v.Codice.toStdString();

    // The list is given to the field on entry only.
    TCampiTabella f(35);
    RegoleCampoGC(f, 145, 1);
    EXPECT_TRUE(f.Voci(145).isEmpty());
    RegoleCampoGC(f, 145, 0);
    EXPECT_EQ(f.Voci(145).size(), 25);
}
