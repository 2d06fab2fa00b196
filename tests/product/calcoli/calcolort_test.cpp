// Section RT's computation, save check and lists in memory; figures worked
// out by hand.
#include <gtest/gtest.h>

#include <QMap>

#include "product/calcoli/calcolort.h"
#include "tests/product/calcoli/importoprova.h"

using namespace qrv::calcoli;

namespace {

struct CasoRT {
    const char* nome;
    QMap<int, QString> campi;
    QMap<int, QString> attesi;
};

void VerificaCasiRT(std::initializer_list<CasoRT> casi)
{
    for (const CasoRT& k : casi) {
        TCampiTabella f(67);
        for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
            f.Imposta(it.key(), it.value());
        CalcoloQuadroRT(f);
        for (auto it = k.attesi.begin(); it != k.attesi.end(); ++it)
            EXPECT_EQ(f.Importo(it.key()), TImporto::Da(it.value()))
                << k.nome << ": field " << it.key() << " is " << f.Testo(it.key()).toStdString();
    }
}

} // namespace

TEST(CalcoloRT, BlocchiAdAliquota)
{
    VerificaCasiRT({
        // Gain 10,000 - 4,000 = 6,000; losses 1,000 + 500 used; 4,500 at 26 % =
        // 1,170, less the excess 170.
        {"26 % gain", {{121, "10000"}, {124, "4000"}, {127, "1000"}, {128, "500"}, {135, "170"}, {125, "9"}},
         {{125, "0"}, {126, "6000"}, {130, "1500"}, {133, "4500"}, {134, "1170"}, {136, "1000"}}},
        // A result of exactly 0 takes the loss branch: both 0.
        {"nil result", {{121, "5000"}, {124, "5000"}, {126, "7"}}, {{125, "0"}, {126, "0"}}},
        {"loss", {{121, "1000"}, {124, "3000"}}, {{125, "2000"}, {126, "0"}}},
        {"loss suppressed", {{121, "1000"}, {124, "3000"}, {122, "X"}, {125, "2000"}}, {{125, "0"}, {126, "0"}}},
        // The certified losses: 132 is raised to 131 after 130 is taken with the
        // old 132; 6,000 - 0 - 800 = 5,200 at 26 % = 1,352.
        {"certified", {{121, "6000"}, {131, "800"}, {132, "300"}},
         {{130, "0"}, {132, "800"}, {133, "5200"}, {134, "1352"}}},
        // Losses above the gain are used up to it; an excess above the tax gives 0.
        {"losses capped", {{121, "1000"}, {127, "5000"}, {135, "50"}},
         {{130, "1000"}, {133, "0"}, {134, "0"}, {136, "0"}}},
        {"1136 kept", {{121, "1000"}, {1136, "50"}}, {{1136, "50"}}},
        {"1136 emptied", {{121, "0"}, {1136, "50"}}, {{1136, "0"}}},
        // The first block at 20 %: 10,000 gives 2,000; an excess of 2,500
        // leaves nothing due, and 31136 is emptied.
        {"20 % block", {{3121, "10000"}, {3135, "2500"}, {31136, "99"}},
         {{3126, "10000"}, {3133, "10000"}, {3134, "2000"}, {3136, "0"}, {31136, "0"}}},
        {"20 % due", {{3121, "10000"}, {3124, "2000"}, {3127, "1000"}, {31136, "99"}},
         {{3126, "8000"}, {3130, "1000"}, {3133, "7000"}, {3134, "1400"}, {3136, "1400"}, {31136, "99"}}},
    });
}

TEST(CalcoloRT, PartecipazioniQualificateEQuartoBlocco)
{
    VerificaCasiRT({
        // 10,000 - 2,000 = 8,000 less 1,000 = 7,000, taxable by period code.
        {"code 1", {{138, "10000"}, {140, "2000"}, {143, "1000"}, {137, "1"}}, {{142, "8000"}, {144, "7000"}, {145, "2800"}}},
        {"code 2", {{138, "10000"}, {140, "2000"}, {143, "1000"}, {137, "2"}}, {{145, "3480"}}},  // 3,480.40
        {"code 3", {{138, "10000"}, {140, "2000"}, {143, "1000"}, {137, "3"}}, {{145, "4070"}}},  // 4,069.80
        // No code: 145 keeps what it had.
        {"no code", {{138, "10000"}, {145, "123"}}, {{144, "10000"}, {145, "123"}}},
        {"qualified loss", {{138, "100"}, {140, "400"}}, {{141, "300"}, {142, "0"}, {144, "0"}}},
        {"qualified loss suppressed", {{138, "100"}, {140, "400"}, {139, "X"}}, {{141, "0"}, {142, "0"}}},
        {"1147 emptied", {{138, "0"}, {1147, "5"}}, {{1147, "0"}}},
        // 1,000 + 500 - 200 - 100 = 1,200 less 200.
        {"fourth gain", {{148, "1000"}, {149, "500"}, {151, "200"}, {152, "100"}, {155, "200"}}, {{154, "1200"}, {156, "1000"}}},
        {"fourth loss", {{151, "300"}}, {{153, "300"}, {154, "0"}, {156, "0"}}},
        {"fourth loss suppressed", {{151, "300"}, {150, "X"}}, {{153, "0"}}},
    });
}

TEST(CalcoloRT, ControlloSalvataggio)
{
    const QString rt28 = QStringLiteral("RT28 maggiore dell'importo consentito : vedere istruzioni");
    const QString rt64 = QStringLiteral("RT64 maggiore di RT63 col. 2");
    const QString rt86 = QStringLiteral("RT86 maggiore di RT85 col. 2");
    struct {
        const char* nome;
        QMap<int, QString> campi;
        QStringList attese;
    } casi[] = {
        {"excess equal to the tax", {{134, "1000"}, {135, "1000"}}, {}},
        {"one cent more", {{134, "1000"}, {135, "1000.01"}}, {rt28}},
        {"no tax", {{135, "1"}}, {rt28}},
        {"qualified", {{142, "500"}, {143, "600"}}, {rt64}},
        {"fourth", {{154, "100"}, {155, "101"}}, {rt86}},
        {"two findings", {{142, "500"}, {143, "600"}, {154, "100"}, {155, "101"}}, {rt64, rt86}},
    };
    for (const auto& k : casi) {
        TCampiTabella f(67);
        f.SetDecimali(134, 2);
        f.SetDecimali(135, 2);
        for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
            f.Imposta(it.key(), it.value());
        EXPECT_EQ(ControlloSalvataggioRT(f), k.attese) << k.nome;
    }
}

TEST(CalcoloRT, ListeDeiCodici)
{
    TCampiTabella f(67);
    for (int id : {123, 3123, 137})
        EXPECT_EQ(RegoleCampoRT(f, id, 0), 0);
    for (int id : {123, 3123}) {
        ASSERT_EQ(f.Voci(id).size(), 3) << id;
        EXPECT_EQ(f.Voci(id).at(2), (TVoceLista{QStringLiteral("3"),
                                                QStringLiteral("Nel caso in cui il contribuente si sia avvalso di "
                                                               "entrambe le suddette opzioni")}));
    }
    EXPECT_EQ(f.Voci(137), SoloCodici({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // Only entering fills a list.
    TCampiTabella g(67);
    RegoleCampoRT(g, 123, 1);
    EXPECT_TRUE(g.Voci(123).isEmpty());
}
