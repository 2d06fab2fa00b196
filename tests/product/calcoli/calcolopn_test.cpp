// The trust's income: the computation by the trust's code and the loss
// limits of the fields; figures worked out by hand.
#include <gtest/gtest.h>

#include <QMap>

#include "product/calcoli/calcolopn.h"
#include "tests/product/calcoli/importoprova.h"

using namespace qrv::calcoli;

TEST(CalcoloPN, IncomeLossesAllowanceAndExcessByTrustCode)
{
    struct {
        const char* nome;
        const char* trust;
        const char *rf2, *rf3, *limite, *ace, *rn21;
        QMap<int, QString> campi;
        QMap<int, QString> attesi;
    } casi[] = {
        // A loss of RF goes to PN2 whole; no income.
        {"code 2 loss", "2", "-500", "", "", "", "", {{105, "7"}}, {{104, "0"}, {105, "500"}, {108, "-500"}}},
        // An income keeps the loss typed in PN2; donations above it leave 0.
        {"code 2 income keeps 105", "2", "1000", "", "", "", "", {{105, "50"}}, {{104, "1000"}, {105, "50"}}},
        {"code 2 donations above income", "2", "1000", "", "", "", "", {{103, "1500"}}, {{104, "0"}}},
        // Code 3 takes RF's share to attribute less the donations, even below 0.
        {"code 3 donations above income", "3", "", "100", "", "", "", {{103, "300"}, {105, "9"}},
         {{104, "-200"}, {105, "0"}}},
        {"code 3 loss", "3", "", "-400", "", "", "", {}, {{104, "0"}, {105, "400"}}},
        // Another code computes no income and keeps PN2 as typed.
        {"code 1", "1", "900", "900", "", "", "", {{104, "5"}, {105, "40"}}, {{104, "0"}, {105, "40"}}},
        // By hand: 10,000 - 1,000 = 9,000; losses 2,000 + 500 = 2,500;
        // allowance min(6,500, 8,000) = 6,500; to attribute 9,000 - 2,500 -
        // 6,500 + 100 = 100; left 8,000 - min(9,000 - 2,500 - 1,000, 8,000) -
        // 200 = 2,300.
        {"worked",
         "2",
         "10000",
         "",
         "8000",
         "200",
         "",
         {{103, "1000"}, {106, "2000"}, {1106, "500"}, {107, "100"}, {1111, "1000"}},
         {{104, "9000"}, {1107, "2500"}, {1117, "6500"}, {108, "100"}, {117, "2300"}}},
        // Income above the limit: the whole limit is deducted and nothing is
        // left, the RN allowance giving -500, shown as 0.
        {"income above the limit", "2", "10000", "", "3000", "500", "", {},
         {{1117, "3000"}, {108, "7000"}, {117, "0"}}},
        // Losses above the income take no allowance.
        {"losses above income", "2", "1000", "", "3000", "", "", {{106, "800"}, {1106, "700"}},
         {{1107, "1500"}, {1117, "0"}, {108, "-500"}, {117, "3000"}}},
        // The excess of last year: code 3 takes RN's; the others subtract.
        {"code 3 excess", "3", "", "", "", "", "450", {{118, "1000"}, {119, "300"}, {121, "8"}},
         {{118, "0"}, {119, "0"}, {120, "450"}, {121, "0"}}},
        {"code 2 excess", "2", "", "", "", "", "450", {{118, "1000"}, {119, "300"}, {120, "200"}},
         {{120, "200"}, {121, "500"}}},
    };
    for (const auto& k : casi) {
        TRipresaPN r;
        r.Trust = QString::fromLatin1(k.trust);
        r.RedditoRF2 = E(k.rf2);
        r.RedditoRF3 = E(k.rf3);
        r.LimiteRS = E(k.limite);
        r.Ace = E(k.ace);
        r.Rn21 = E(k.rn21);
        TCampiTabella f(39);
        for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
            f.Imposta(it.key(), it.value());
        CalcoloQuadroPN(f, r);
        for (auto it = k.attesi.begin(); it != k.attesi.end(); ++it)
            EXPECT_EQ(f.Importo(it.key()), TImporto::Da(it.value()))
                << k.nome << ": field " << it.key() << " is " << f.Testo(it.key()).toStdString();
    }
}

TEST(CalcoloPN, EarlierLossesWithinTheirShareOfTheIncome)
{
    struct {
        const char* nome;
        int campo;
        const char *situazione, *c104, *c106;
        int massimo;
    } casi[] = {
        {"80 per cent", 106, "1", "1000", "", 800},
        {"no situation code", 106, "", "1000", "", 800},
        {"situation 3 takes the whole income", 106, "3", "1000", "", 1000},
        {"no income", 106, "1", "", "", 0},
        {"full losses take the rest", 1106, "1", "1000", "800", 200},
        {"full losses, nothing left", 1106, "1", "1000", "1200", 0},
    };
    for (const auto& k : casi) {
        TCampiTabella f(39);
        f.Imposta(104, k.c104);
        f.Imposta(106, k.c106);
        RegoleCampoPN(f, k.campo, 0, QString::fromLatin1(k.situazione));
        ASSERT_TRUE(f.HaLimiti(k.campo)) << k.nome;
        EXPECT_EQ(f.Limiti(k.campo), qMakePair(TImporto(), TImporto(k.massimo))) << k.nome;
    }
}

TEST(CalcoloPN, YearListsRunThroughThisReturnsYear)
{
    auto codici = [](int id) {
        QStringList c;
        for (const TVoceLista& v : ListaCampoPN(id).value_or(TListaVoci())) {
            EXPECT_TRUE(v.Descrizione.isEmpty());
            c << v.Codice;
        }
        return c;
    };
    for (int id : {125, 128, 131, 134, 137, 142, 147, 151})
        EXPECT_EQ(codici(id), CodiciDa(2004, 2024)) << id;
    for (int id : {155, 159, 163, 167})
        EXPECT_EQ(codici(id), CodiciDa(2009, 2024)) << id;
    for (int id : {1401, 1402, 1403})
        EXPECT_EQ(codici(id), (QStringList{"1", "2"})) << id;
    EXPECT_TRUE(CodiciDa(2004, 2024).contains("2023"));
    EXPECT_FALSE(ListaCampoPN(104).has_value());
}
