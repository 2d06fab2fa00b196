// The deductions of the second part of RS; figures worked out by hand.
#include <gtest/gtest.h>

#include <QMap>

#include "product/calcoli/calcolors2.h"

using namespace qrv::calcoli;

TEST(CalcoloRS2, Detrazioni)
{
    struct {
        const char* nome;
        QMap<int, QString> campi;
        QMap<int, QString> attesi;
    } casi[] = {
        // Row A, 2020: min(200,000 x 65 % = 130,000, 100,000); 10 instalments.
        {"A ceiling", {{367, "2020"}, {3368, "200000"}, {370, "10"}}, {{369, "100000"}, {372, "10000"}, {391, "10000"}}},
        // Apportioned ceiling 30,000 / 120,000 x 100,000 = 25,000; 19,500 below it.
        {"A apportioned", {{367, "2020"}, {3368, "30000"}, {368, "120000"}}, {{369, "19500"}}},
        {"A 2013 code 2", {{367, "2013"}, {1367, "2"}, {3368, "200000"}}, {{369, "140000"}}},
        // The code the list offers, "0", is the 65 % rate: 10,000 -> 6,500.
        {"A 2013 code 0", {{367, "2013"}, {1367, "0"}, {3368, "10000"}}, {{369, "6500"}}},
        // Row D, code "5": 110 % within 60,000 = 55,000, not replaced by 65 %.
        {"D code 5", {{379, "2020"}, {2379, "5"}, {3370, "50000"}}, {{381, "55000"}}},
        {"E 2018 code 4", {{385, "2018"}, {5385, "4"}, {3371, "10000"}}, {{387, "6500"}}},
        // Row B, code "6": min(100,000 x 1.1, 100,000 x 1.5) = 110,000.
        {"B code 6", {{2367, "2020"}, {21367, "6"}, {23368, "100000"}}, {{2369, "110000"}}},
        // Row G, no code, 2019: 50 % of 10,000.
        {"G", {{6008, "2019"}, {5001, "10000"}}, {{5002, "5000"}}},
        // Row I without the flag: code 6 has no rule, 65 %.
        {"I no flag code 6", {{6837, "6"}, {3303, "10000"}}, {{3304, "6500"}}},
        // With the flag: code 6 at 110 % within 22,500.
        {"I flag code 6", {{6837, "6"}, {6838, "X"}, {3303, "30000"}}, {{3304, "22500"}}},
        // Row J, code 3 keeps its stored deduction; code 1 at 110 % of
        // min(60,000, 50,000) = 55,000 in 5 instalments.
        {"J code 3", {{8002, "3"}, {8004, "60000"}, {8902, "110"}, {8005, "123"}}, {{8005, "123"}}},
        {"J code 1", {{8002, "1"}, {8004, "60000"}, {8902, "110"}, {8006, "5"}}, {{8005, "55000"}, {8008, "11000"}}},
        // Row J code 2: ceiling 40,000 x 8; 90 % of 100,000.
        {"J code 2", {{8002, "2"}, {8004, "100000"}, {8902, "90"}}, {{8005, "90000"}}},
        // Row M: 110 % of min(50,000, 48,000) = 52,800.
        {"M", {{8026, "110"}, {8028, "50000"}}, {{8029, "52800"}}},
        // No instalments: the old instalment stays and counts in the total.
        {"instalment kept", {{372, "77"}, {8032, "3"}}, {{372, "77"}, {391, "80"}}},
    };
    for (const auto& k : casi) {
        TCampiTabella f(8);
        for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
            f.Imposta(it.key(), it.value());
        CalcoloQuadroRS2(f);
        for (auto it = k.attesi.begin(); it != k.attesi.end(); ++it)
            EXPECT_EQ(f.Importo(it.key()), TImporto::Da(it.value()))
                << k.nome << ": field " << it.key() << " is " << f.Testo(it.key()).toStdString();
    }
}
