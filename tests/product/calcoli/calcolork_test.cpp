// Section RK's totals and field rules; figures worked out by hand.
#include <gtest/gtest.h>

#include <QMap>

#include "product/calcoli/calcolork.h"
#include "tests/product/calcoli/importoprova.h"

using namespace qrv::calcoli;

TEST(CalcoloRK, Totali)
{
    struct {
        const char* nome;
        int elemento;
        QMap<int, QString> campi;
        QMap<int, QString> attesi;
    } casi[] = {
        // 103: the eight amounts given, 10 + 20 + ... + 80 = 360. 160: the
        // five received, 100 + 200 + 300 + 400 + 500 = 1,500; 164 = 1,500 +
        // 50 - 30 - 20 = 1,500; 167 = 1,500 - 600 - 400 = 500.
        {"first element",
         1,
         {{105, "10"}, {107, "20"}, {109, "30"}, {111, "40"}, {113, "50"}, {115, "60"}, {117, "70"}, {119, "80"},
          {131, "100"}, {135, "200"}, {139, "300"}, {143, "400"}, {147, "500"},
          {161, "50"}, {162, "30"}, {163, "20"}, {165, "600"}, {166, "400"}},
         {{103, "360"}, {160, "1500"}, {164, "1500"}, {167, "500"}}},
        // A later element keeps 103 as it is and still totals its own amounts.
        {"second element",
         2,
         {{103, "999"}, {105, "10"}, {131, "100"}, {147, "5"}, {161, "7"}},
         {{103, "999"}, {160, "105"}, {164, "112"}, {167, "112"}}},
        // Used beyond what is there: 164 = 100 + 0 - 80 - 40 < 0, then 0;
        // 167 = 0 - 10 - 0 < 0, then 0.
        {"164 below zero", 1, {{131, "100"}, {162, "80"}, {163, "40"}, {165, "10"}}, {{164, "0"}, {167, "0"}}},
        {"167 below zero", 1, {{131, "100"}, {165, "60"}, {166, "41"}}, {{164, "100"}, {167, "0"}}},
        {"exactly used", 1, {{131, "100"}, {165, "60"}, {166, "40"}}, {{167, "0"}}},
    };
    for (const auto& k : casi) {
        TCampiTabella f(17);
        for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
            f.Imposta(it.key(), it.value());
        CalcoloQuadroRK(f, k.elemento);
        for (auto it = k.attesi.begin(); it != k.attesi.end(); ++it)
            EXPECT_EQ(f.Importo(it.key()), TImporto::Da(it.value()))
                << k.nome << ": field " << it.key() << " is " << f.Testo(it.key()).toStdString();
    }
}

TEST(CalcoloRK, RegoleDeiCampi)
{
    // The case lists on entry: their codes, and the texts as the section has them.
    const struct {
        int campo;
        QStringList codici;
    } liste[] = {
        {121, {"1", "2"}}, {125, {"1", "2"}}, {129, {"1", "2", "3"}}, {145, {"1", "2", "3"}},
        {149, {"1", "2"}}, {153, {"1", "2"}}, {157, {"1", "2"}},
    };
    for (const auto& l : liste) {
        TCampiTabella f(17);
        EXPECT_EQ(RegoleCampoRK(f, l.campo, 0, 1), 0);
        EXPECT_EQ(CodiciDi(f.Voci(l.campo)), l.codici) << l.campo;
    }
    TCampiTabella f(17);
    RegoleCampoRK(f, 125, 0, 2);
    EXPECT_EQ(f.Voci(125).at(1).Descrizione,
              QStringLiteral(" se il dichiarante deve integrare l\u2019acconto da versare;"));
    RegoleCampoRK(f, 133, 0, 1);
    EXPECT_EQ(f.Voci(133).at(2).Descrizione,
              QStringLiteral("se il dichiarante \u00e8 fuoriuscito alla tassazione di gruppo di cui agli articoli 117 "
                             "e seguenti del TUIR."));
    RegoleCampoRK(f, 157, 0, 1);
    EXPECT_EQ(f.Voci(157).at(0).Descrizione,
              QStringLiteral("se l\u2019opzione afferiva il regime di cui all\u2019art. 115 del TUIR; il codice"));
    // No list on exit, nor for a field that has none.
    TCampiTabella g(17);
    RegoleCampoRK(g, 121, 1, 1);
    RegoleCampoRK(g, 131, 0, 1);
    EXPECT_TRUE(g.Voci(121).isEmpty());
    EXPECT_TRUE(g.Voci(131).isEmpty());

    // 160-165 are closed on every field event after the first element, and only there.
    for (int modo = 0; modo <= 3; ++modo)
        for (int campo : {159, 160, 163, 165, 166}) {
            const bool chiuso = campo >= 160 && campo <= 165;
            EXPECT_EQ(RegoleCampoRK(g, campo, modo, 2), chiuso ? 1 : 0) << campo << " mode " << modo;
            EXPECT_EQ(RegoleCampoRK(g, campo, modo, 1), 0) << campo << " mode " << modo;
        }
}
