// The holdings in partnerships on fields in memory: what each type of holding
// counts for, the minimum income, the caps on earlier losses and the field
// rules. Every expected figure is worked out by hand in the comment of its case.
#include <gtest/gtest.h>

#include <QMap>

#include "product/calcoli/calcolorh.h"
#include "tests/product/calcoli/importoprova.h"

using namespace qrv::calcoli;

namespace {

struct CasoRH {
    const char* nome;
    const char* situazione;
    QMap<int, QString> campi;   // entered, or left by an earlier computation
    QMap<int, QString> attesi;  // after one computation
};

} // namespace

TEST(CalcoloRH, HoldingsByTypeMinimumIncomeAndLossCaps)
{
    const CasoRH casi[] = {
        // A simple partnership counts only among the simple ones, with its
        // minimum income left out; a loss there counts nowhere.
        {"type 2", "", {{104, "2"}, {106, "5000"}, {109, "3000"}, {114, "6"}, {116, "-700"}},
         {{172, "5000"}, {165, "0"}, {166, "0"}, {1165, "0"}, {171, "0"}, {173, "5000"}}},
        // Losses of types 3, 4 and 5, and of a row without a type, count nowhere.
        {"losses not counted", "",
         {{104, "3"}, {106, "-100"}, {114, "4"}, {116, "-200"}, {124, "5"}, {126, "-300"}, {134, ""}, {136, "-400"}},
         {{165, "0"}, {166, "0"}, {167, "0"}, {172, "0"}, {173, "0"}}},
        // Minimum income of types 1 and 3 and of rows 5 and 6 (1,000 + 500 +
        // 200 + 100 = 1,800; type 4's 800 is left out); income 4,000 + 2,000 +
        // 3,000 + 600 = 9,600; the loss of row 5, 1,000; net 8,600.
        {"mixed rows", "",
         {{104, "1"}, {106, "4000"}, {109, "1000"}, {114, "3"}, {116, "2000"}, {119, "500"}, {124, "4"},
          {126, "3000"}, {129, "800"}, {145, "-1000"}, {147, "200"}, {156, "600"}, {158, "100"}},
         {{1165, "1800"}, {165, "9600"}, {166, "1000"}, {167, "8600"}, {1167, "0"}, {169, "8600"}, {171, "8600"},
          {173, "8600"}}},
        // Minimum income 1,000, income 300, loss 500: the net is the minimum,
        // 1,000; the losses not offset 500 - (300 - 1,000) = 1,200. The
        // earlier losses find nothing above the minimum.
        {"minimum income", "",
         {{104, "3"}, {106, "300"}, {109, "1000"}, {114, "1"}, {116, "-500"}, {1169, "100"}, {1170, "50"}, {170, "10"}},
         {{1165, "1000"}, {165, "300"}, {166, "500"}, {167, "1000"}, {1167, "1200"}, {169, "1000"}, {1169, "0"},
          {1170, "0"}, {170, "0"}, {171, "1000"}, {173, "1000"}}},
        // The net income of an earlier computation does not count: the same 1,200.
        {"minimum income, stale net", "",
         {{104, "3"}, {106, "300"}, {109, "1000"}, {114, "1"}, {116, "-500"}, {167, "40"}},
         {{1167, "1200"}, {167, "1000"}}},
        // 169 = 10,000 and no minimum income: 80 % is 8,000, so 9,000 is
        // lowered; 10,000 - 8,000 = 2,000 is left for the full-measure losses.
        {"limited losses 80 %", "1", {{104, "1"}, {106, "10000"}, {1169, "9000"}, {1170, "5000"}},
         {{169, "10000"}, {1169, "8000"}, {1170, "2000"}, {171, "0"}, {173, "0"}}},
        // In situation "3" all of the income: 9,000 stays.
        {"limited losses situation 3", "3", {{104, "1"}, {106, "10000"}, {1169, "9000"}},
         {{1169, "9000"}, {171, "1000"}}},
        // Minimum income 3,000: at most 10,000 - 3,000 = 7,000 (below 80 %),
        // nothing left for the others; field 170 within 7,000 as well.
        {"losses above the minimum", "", {{104, "1"}, {106, "10000"}, {109, "3000"}, {1169, "9000"}, {1170, "100"}},
         {{1165, "3000"}, {1169, "7000"}, {1170, "0"}, {171, "3000"}}},
        // The partnerships' own losses 4,000 come off first: 169 = 6,000, 80 %
        // of it 4,800; 170 = 500 is within 6,000. 6,000 - 4,800 - 500 = 700.
        {"own losses first", "", {{104, "1"}, {106, "10000"}, {168, "4000"}, {1169, "5000"}, {170, "500"}},
         {{169, "6000"}, {1169, "4800"}, {170, "500"}, {171, "700"}}},
        // A loss larger than the income without a minimum: the net is 0.
        {"net loss", "", {{104, "1"}, {106, "1000"}, {114, "1"}, {116, "-3000"}},
         {{165, "1000"}, {166, "3000"}, {167, "0"}, {169, "0"}, {171, "0"}}},
        // The further amounts of the rows, each into its total.
        {"totals", "",
         {{110, "1"}, {120, "2"}, {130, "4"}, {140, "8"}, {148, "16"}, {159, "32"}, {111, "100"}, {121, "200"},
          {131, "300"}, {141, "400"}, {149, "500"}, {160, "600"}, {150, "5"}, {161, "7"}, {112, "10"}, {122, "20"},
          {132, "30"}, {142, "40"}, {151, "50"}, {162, "60"}, {152, "3"}, {163, "4"}, {153, "11"}, {164, "22"}},
         {{174, "63"}, {176, "2100"}, {178, "12"}, {179, "210"}, {180, "7"}, {181, "33"}}},
    };
    for (const CasoRH& k : casi) {
        TCampiTabella f(65);
        for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
            f.Imposta(it.key(), it.value());
        // Stale totals of an earlier computation are replaced.
        for (int id : {165, 166, 172, 174, 1165})
            if (!k.campi.contains(id))
                f.Imposta(id, QStringLiteral("999"));
        CalcoloQuadroRH(f, TContestoRH{QString::fromLatin1(k.situazione)});
        for (auto it = k.attesi.begin(); it != k.attesi.end(); ++it)
            EXPECT_EQ(f.Importo(it.key()), TImporto::Da(it.value()))
                << k.nome << ": field " << it.key() << " is " << f.Testo(it.key()).toStdString();
    }
}

TEST(CalcoloRH, FieldRules)
{
    // The type list, in its order, with the texts the user reads.
    {
        TCampiTabella f(65);
        for (int id : {104, 114, 124, 134}) {
            EXPECT_EQ(RegoleCampoRH(f, id, 0, 1), 0);
            const TListaVoci voci = f.Voci(id);
            ASSERT_EQ(voci.size(), 6) << id;
            EXPECT_EQ(voci.first(), (TVoceLista{"1", "societa' di persone in contabilita' ordinaria"}));
            EXPECT_EQ(voci.at(4), (TVoceLista{"5", "societa' o associazione partecipata in contabilita' semplificata"}));
            EXPECT_EQ(voci.last(), (TVoceLista{"6", "societa' semplice"}));
        }
    }
    struct Caso {
        const char* nome;
        int idMask, modo, elemento;
        QMap<int, QString> campi;
        int risultato;
        const char* campo168;             // nullptr: not checked
        const char *minimo, *massimo;     // nullptr: no bounds given
    };
    const Caso casi[] = {
        // A row's minimum income within its income, whatever the event; a
        // loss leaves no room.
        {"109 exit", 109, 1, 1, {{106, "5000"}}, 0, nullptr, "0", "5000"},
        {"139 enter", 139, 0, 1, {{136, "700"}}, 0, nullptr, "0", "700"},
        {"119 on a loss", 119, 3, 1, {{116, "-300"}}, 0, nullptr, "0", "0"},
        // Rows 5 and 6 have no such rule.
        {"147", 147, 1, 1, {{145, "5000"}}, 0, nullptr, nullptr, nullptr},
        // Field 168 belongs to the first module.
        {"168 second module", 168, 0, 2, {{167, "5000"}, {168, "100"}}, 1, "0", nullptr, nullptr},
        {"168 no net income", 168, 0, 1, {{167, "0"}, {168, "100"}}, 1, "0", nullptr, nullptr},
        {"168 above the minimum", 168, 0, 1, {{167, "5000"}, {1165, "1000"}, {168, "100"}}, 0, "100", "0", "4000"},
        // Nothing above the minimum: emptied, still open.
        {"168 at the minimum", 168, 0, 1, {{167, "1000"}, {1165, "1000"}, {168, "50"}}, 0, "0", nullptr, nullptr},
        // Only on entry.
        {"168 exit", 168, 1, 2, {{167, "5000"}, {168, "100"}}, 0, "100", nullptr, nullptr},
    };
    for (const Caso& k : casi) {
        TCampiTabella f(65);
        for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
            f.Imposta(it.key(), it.value());
        EXPECT_EQ(RegoleCampoRH(f, k.idMask, k.modo, k.elemento), k.risultato) << k.nome;
        if (k.campo168)
            EXPECT_EQ(f.Importo(168), E(k.campo168)) << k.nome;
        EXPECT_EQ(f.HaLimiti(k.idMask), k.minimo != nullptr) << k.nome;
        if (k.minimo) {
            EXPECT_EQ(f.Limiti(k.idMask).first, E(k.minimo)) << k.nome;
            EXPECT_EQ(f.Limiti(k.idMask).second, E(k.massimo)) << k.nome;
        }
    }
}
