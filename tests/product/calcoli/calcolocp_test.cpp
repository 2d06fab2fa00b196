// Section CP's computation; figures worked out by hand.
#include <gtest/gtest.h>

#include <QMap>

#include "product/calcoli/calcolocp.h"
#include "tests/product/calcoli/importoprova.h"

using namespace qrv::calcoli;

TEST(CalcoloCP, ConcordatoEImpostaSostitutiva)
{
    struct {
        const char* nome;
        const char* redditoRF;
        QMap<int, QString> campi;
        QMap<int, QString> attesi;
    } casi[] = {
        // 12,345 agreed over nothing earned, at 10 %: 1,234.5 rounds up.
        {"half euro up", "0", {{103, "12345"}, {106, "10"}}, {{105, "12345"}, {107, "1235"}, {129, "0"}}},
        {"12 %", "0", {{103, "3000"}, {104, "2000"}, {106, "12"}}, {{105, "1000"}, {107, "120"}, {129, "2000"}}},
        {"15 %", "0", {{103, "3000"}, {104, "2000"}, {106, "15"}}, {{107, "150"}}},
        // No rate, or a code outside the list: no tax.
        {"no rate", "0", {{103, "3000"}, {104, "2000"}}, {{105, "1000"}, {107, "0"}}},
        {"other rate", "0", {{103, "3000"}, {104, "2000"}, {106, "11"}}, {{107, "0"}}},
        // Earned above agreed: nothing taxed apart.
        {"earned above", "0", {{103, "2000"}, {104, "3000"}, {106, "10"}}, {{105, "0"}, {107, "0"}, {129, "2000"}}},
        // No agreed income: 129 and 131 keep what they hold while 129 is not positive.
        {"no agreed income", "900", {{103, "0"}, {105, "77"}, {107, "8"}, {129, "0"}, {131, "70"}},
         {{105, "0"}, {107, "0"}, {129, "0"}, {131, "70"}}},
        {"129 already positive", "900", {{103, "0"}, {129, "500"}, {131, "70"}}, {{129, "500"}, {131, "900"}}},
        // 100 + 50 + 30 + 20 - 10 - 5 - 3 - 2.
        {"changes",
         "0",
         {{121, "100"}, {122, "50"}, {123, "30"}, {124, "20"}, {125, "10"}, {126, "5"}, {127, "3"}, {128, "2"}},
         {{130, "180"}}},
        {"all zero", "0", {}, {{133, "0"}, {134, "0"}}},
        // 105 = 500, 129 = 1,000, 131 + 132 = 600 + 200: the minimum
        // 2,000 - 500 = 1,500 wins; 1,500 - 1,000 added.
        {"minimum wins", "600", {{103, "1500"}, {104, "1000"}, {132, "200"}}, {{133, "1500"}, {134, "500"}}},
        // RF's 5,000 + 200 above 1,000 + 0.
        {"RF income wins", "5000", {{103, "1500"}, {104, "1000"}, {132, "200"}}, {{131, "5000"}, {133, "5200"}, {134, "4200"}}},
        // The changes lower the income, the minimum does not apply (105 above 2,000).
        {"changes lower", "0", {{103, "10000"}, {104, "7000"}, {125, "400"}}, {{129, "7000"}, {130, "-400"}, {133, "6600"}, {134, "0"}}},
        // A loss in RF is no income.
        {"RF loss", "-3000", {{103, "1500"}, {104, "1000"}}, {{131, "0"}, {133, "1500"}}},
    };
    for (const auto& k : casi) {
        TCampiTabella f(27);
        for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
            f.Imposta(it.key(), it.value());
        TRipresaCP r;
        r.RedditoRF = E(k.redditoRF);
        CalcoloQuadroCP(f, r);
        for (auto it = k.attesi.begin(); it != k.attesi.end(); ++it)
            EXPECT_EQ(f.Importo(it.key()), TImporto::Da(it.value()))
                << k.nome << ": field " << it.key() << " is " << f.Testo(it.key()).toStdString();
    }
}

TEST(CalcoloCP, Liste)
{
    const TListaVoci aliquote = ListaCampoCP(106);
    ASSERT_EQ(aliquote.size(), 3);
    EXPECT_EQ(aliquote[1], (TVoceLista{"12", "12% art. 20 bis"}));
    QStringList cessazione, decadenza;
    for (const TVoceLista& v : ListaCampoCP(149))
        cessazione << v.Codice;
    for (const TVoceLista& v : ListaCampoCP(150))
        decadenza << v.Codice;
    EXPECT_EQ(cessazione, (QStringList{"1", "3", "5", "6"}));
    EXPECT_EQ(decadenza, (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(ListaCampoCP(151), SoloCodici({"2024", "2025"}));
    EXPECT_TRUE(ListaCampoCP(103).isEmpty());
}
