// Section NI: the total on the first element and the fields closed on the others.
#include <gtest/gtest.h>

#include "product/calcoli/calcoloni.h"

using namespace qrv::calcoli;

TEST(CalcoloNI, TotalOfEveryElementOnTheFirst)
{
    struct Caso {
        const char* nome;
        int elemento;
        const char* altri;
        const char* atteso;  // field 137 after the computation
    };
    // Own amounts 100 + 200 + 300 + 400 + 500 = 1,500; 137 held 9 before.
    const Caso casi[] = {
        {"single element", 1, "0", "1500"},
        {"three elements", 1, "2750", "4250"},
        {"second element unchanged", 2, "2750", "9"},
        {"third element unchanged", 3, "0", "9"},
    };
    for (const Caso& k : casi) {
        TCampiTabella c(37);
        int importo = 100;
        for (int id : {128, 130, 132, 134, 136}) {
            c.Imposta(id, QString::number(importo));
            importo += 100;
        }
        c.Imposta(137, "9");
        CalcoloQuadroNI(c, k.elemento, TImporto::Da(k.altri));
        EXPECT_EQ(c.Importo(137), TImporto::Da(k.atteso)) << k.nome;
    }
}

TEST(CalcoloNI, GroupFieldsAndTotalClosedAfterTheFirstElement)
{
    for (int id : {103, 104, 105, 106, 137}) {
        EXPECT_EQ(RegoleCampoNI(id, 0, 2), 1) << id;
        EXPECT_EQ(RegoleCampoNI(id, 0, 1), 0) << id;
        EXPECT_EQ(RegoleCampoNI(id, 1, 2), 0) << id;
    }
    for (int id : {107, 128, 136, 138})
        EXPECT_EQ(RegoleCampoNI(id, 0, 3), 0) << id;
    EXPECT_EQ(CampiCodiceFiscaleNI().size(), 15);
}
