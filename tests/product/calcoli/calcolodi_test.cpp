// Section DI: its lists and the amount held to the greater credit.
#include <gtest/gtest.h>

#include "product/calcoli/calcolodi.h"

using namespace qrv::calcoli;

TEST(CalcoloDI, ErrorsHeldToTheGreaterCreditWhenGivenAndSmaller)
{
    struct Caso {
        const char *errori, *credito, *atteso;
    };
    const Caso casi[] = {
        {"500", "300", "300"},  {"300", "500", "300"}, {"500", "0", "500"}, {"500", "-100", "500"},
        {"500", "", "500"},     {"500", "500", "500"}, {"0", "300", "0"},   {"500.40", "300.50", "300.50"},
    };
    for (const Caso& k : casi) {
        TCampiTabella c(84);
        c.SetDecimali(105, 2);
        c.Imposta(105, k.errori);
        c.Imposta(106, k.credito);
        CalcoloQuadroDI(c);
        EXPECT_EQ(c.Importo(105), TImporto::Da(k.atteso)) << k.errori << " / " << k.credito;
    }
}

TEST(CalcoloDI, TaxCodesAndYearsOffered)
{
    TCampiTabella c(84);
    EXPECT_EQ(RegoleCampoDI(c, 103, 0), 0);
    const TListaVoci codici = c.Voci(103);
    ASSERT_EQ(codici.size(), 32);
    EXPECT_EQ(codici.first().Codice, "1709");
    EXPECT_EQ(codici.at(1).Codice, "2114");
    EXPECT_EQ(codici.last().Codice, "1831");
    for (const TVoceLista& v : codici)
        EXPECT_TRUE(v.Descrizione.isEmpty()) << v.Codice.toStdString();
    EXPECT_EQ(RegoleCampoDI(c, 104, 0), 0);
    QStringList anni;
    for (const TVoceLista& v : c.Voci(104))
        anni << v.Codice;
    // The years a supplementary return of this edition corrects: none after 2022.
    EXPECT_EQ(anni, (QStringList{"2018", "2019", "2020", "2021", "2022"}));
    EXPECT_FALSE(ListaCampoDI(105).has_value());
}
