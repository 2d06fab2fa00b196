// Section RI's results and taxes; figures worked out by hand.
#include <gtest/gtest.h>

#include <QMap>

#include "product/calcoli/calcolori.h"
#include "tests/product/calcoli/importoprova.h"

using namespace qrv::calcoli;

TEST(CalcoloRI, RisultatoEImposta)
{
    struct {
        const char* nome;
        QMap<int, QString> campi;
        QMap<int, QString> attesi;
    } casi[] = {
        // 600 + 300 + 100 against 500 + 400 + 200 + 100: a negative result of 200.
        {"negative",
         {{106, "600"}, {107, "300"}, {112, "100"}, {108, "500"}, {109, "400"}, {110, "200"}, {111, "100"}},
         {{113, "0"}, {114, "200"}, {115, "0"}}},
        // A positive result of 1,000: 115.
        {"positive", {{106, "1500"}, {108, "500"}}, {{113, "1000"}, {114, "0"}, {115, "115"}}},
        // The second line, on its own fields.
        {"second line", {{132, "2000"}, {138, "200"}, {137, "200"}}, {{139, "2000"}, {140, "0"}, {141, "230"}, {113, "0"}}},
        {"second negative", {{134, "50"}}, {{139, "0"}, {140, "50"}, {141, "0"}}},
        {"last tax", {{157, "1001"}}, {{159, "200"}}},
    };
    for (const auto& k : casi) {
        TCampiTabella f(21);
        for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
            f.Imposta(it.key(), it.value());
        CalcoloQuadroRI(f);
        for (auto it = k.attesi.begin(); it != k.attesi.end(); ++it)
            EXPECT_EQ(f.Importo(it.key()), TImporto::Da(it.value()))
                << k.nome << ": field " << it.key() << " is " << f.Testo(it.key()).toStdString();
    }
}
