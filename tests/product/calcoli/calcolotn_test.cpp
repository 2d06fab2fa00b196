// Section TN's computation and field rules in memory, and its carry-in and
// the members' percentages of the other elements on both engines over the
// shipped tables; figures worked out by hand.
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "product/calcoli/calcolotn.h"
#include "tests/product/calcoli/importoprova.h"
#include "tests/support/db/fixturedb.h"

using namespace qrv::calcoli;

namespace {

// One row of the computation table: campi is written into an empty section, ripresa becomes the
// carry-in, and attesi is compared afterwards. Only the fields listed in attesi are checked, so a
// change in another field goes unnoticed.
struct CasoTN {
    const char* nome;
    int elemento;
    bool verificaRS78;
    QMap<QString, QString> ripresa;  // carried values by name
    QMap<int, QString> campi;
    QMap<int, QString> attesi;
};

// Builds the carry-in from the names a case gives, through a table of member pointers. A name left
// out reads as empty text and so as 0; a name in v that the table lacks is skipped silently, so a
// misspelt one also leaves 0 and raises no error.
TRipresaTN RipresaProvaTN(const QMap<QString, QString>& v)
{
    TRipresaTN r;
    const std::pair<const char*, TImporto TRipresaTN::*> nomi[] = {
        {"rs171002", &TRipresaTN::rs171002}, {"rs172002", &TRipresaTN::rs172002},
        {"rs174004", &TRipresaTN::rs174004}, {"rs156002", &TRipresaTN::rs156002},
        {"rq062008n", &TRipresaTN::rq062008n}, {"rs116012n", &TRipresaTN::rs116012n},
        {"rf87impmin", &TRipresaTN::rf87impmin}, {"T", &TRipresaTN::T},
        {"rt015001", &TRipresaTN::rt015001}, {"rf062001", &TRipresaTN::rf062001},
        {"rf073002", &TRipresaTN::rf073002}};
    for (const auto& [nome, membro] : nomi)
        r.*membro = TImporto::Da(v.value(QString::fromLatin1(nome)));
    return r;
}

} // namespace

TEST(CalcoloTN, RedditoPerditaEQuoteDeiSoci)
{
    // Each member has a pair of fields five ids apart: the income percentage (177, 182, 187, 192)
    // and the loss percentage (178, 183). Both sets add up to 100, so the expected shares add up
    // to the whole amount.
    const QMap<int, QString> utili{{177, "50"}, {182, "30"}, {187, "20"}, {192, "0"}};
    const QMap<int, QString> perdite{{178, "60"}, {183, "40"}};
    // The first map is taken by value, so utili and perdite stay as they are for the next case. On
    // a key present in both, the second map's value wins.
    auto con = [](QMap<int, QString> a, const QMap<int, QString>& b) {
        a.insert(b);
        return a;
    };
    // The shares are the percentage of 111, or of 109 with a minus sign: 930 at 50, 30 and 20 %
    // gives 465, 279 and 186, and 600 at 60 and 40 % gives -360 and -240. In "element 2 loss" both
    // are filled, and 400 at 60 % gives -240 although 111 holds 1000. In "start-up 30", 100 + 50
    // less 120 leaves 30; with 300 in place of 120 the result stops at 0. In "credits", 116 is 100
    // - 10 - 20 - 5 = 65.
    const CasoTN casi[] = {
        // Element 1: 105 = 1000; 1112 = 1000; the start-up relief min(T 50,
        // 1000) = 50; the allowance min(950, 100) = 100; 111 = 80 + 850 = 930.
        {"income",
         1, false,
         {{"rf062001", "1000"}, {"T", "50"}, {"rs116012n", "100"}, {"rs174004", "80"}},
         con(utili, {{109, "9"}}),
         {{105, "1000"}, {109, "0"}, {1112, "1000"}, {11112, "50"}, {1113, "100"}, {111, "930"},
          {179, "465"}, {184, "279"}, {189, "186"}, {194, "0"}, {1320, "0"}, {1321, "30"}}},
        // The loss of RT: 107 = 800, 109 = min(800, 108 600), by 60 and 40 %.
        {"loss of RT",
         1, true,
         {{"rt015001", "-800"}},
         con(perdite, {{108, "600"}}),
         {{107, "800"}, {109, "600"}, {111, "0"}, {179, "-360"}, {184, "-240"}}},
        // Minimum income -50: the loss 300 is limited to 50, and to 108.
        {"minimum -50",
         1, false,
         {{"rf87impmin", "-50"}, {"rf073002", "300"}},
         {{108, "1000"}, {178, "100"}},
         {{107, "50"}, {109, "50"}, {179, "-50"}}},
        {"minimum -50, 108 below zero",
         1, false,
         {{"rf87impmin", "-50"}, {"rf073002", "300"}},
         {{108, "-1"}},
         {{107, "50"}, {109, "0"}}},
        {"minimum 0", 1, false, {}, {{106, "9"}, {107, "9"}, {108, "9"}, {109, "9"}},
         {{106, "0"}, {107, "0"}, {108, "0"}, {109, "0"}}},
        {"minimum -50, income", 1, false, {{"rf87impmin", "-50"}, {"rf062001", "100"}, {"rf073002", "50"}},
         {{107, "9"}, {109, "9"}}, {{107, "0"}, {109, "0"}}},
        // Other elements keep their own income and loss; a loss goes first.
        {"element 2 income", 2, false, {{"rf062001", "5000"}}, con(utili, {{111, "1000"}}),
         {{105, "0"}, {179, "500"}, {184, "300"}, {189, "200"}, {194, "0"}}},
        {"element 2 loss", 2, false, {}, con(con(utili, perdite), {{111, "1000"}, {109, "400"}}),
         {{179, "-240"}, {184, "-160"}, {189, "0"}, {194, "0"}}},
        {"element 2 neither", 2, false, {}, con(utili, {{179, "77"}}), {{179, "77"}}},
        // The start-up deduction within what RQ leaves; RS's detraction; 110.
        {"start-up 0", 2, false, {{"rs171002", "100"}, {"rs172002", "50"}, {"rq062008n", "300"}, {"rs156002", "12"}},
         {{1450, "70"}, {1451, "30"}}, {{1117, "0"}, {1118, "12"}, {110, "100"}}},
        {"start-up 30", 2, false, {{"rs171002", "100"}, {"rs172002", "50"}, {"rq062008n", "120"}}, {},
         {{1117, "30"}}},
        // The earlier losses come off the income in the same run: 1112 =
        // 1000 - (600 + 100), not the 110 of 999 the field held.
        {"earlier losses", 1, false, {{"rf062001", "1000"}}, {{1450, "600"}, {1451, "100"}, {110, "999"}},
         {{110, "700"}, {1112, "300"}, {111, "300"}}},
        {"credits",
         1, false,
         {},
         {{112, "100"}, {113, "10"}, {114, "20"}, {115, "5"}, {123, "50"}, {1123, "40"}, {1125, "30"}, {1126, "7"}},
         {{116, "65"}, {124, "67"}}},
    };
    for (const CasoTN& k : casi) {
        // A new section for each case, so no field or bound set by one case reaches the next.
        TCampiTabella f(33);
        for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
            f.Imposta(it.key(), it.value());
        TContestoTN ctx;
        ctx.Elemento = k.elemento;
        ctx.VerificaRS78 = k.verificaRS78;
        CalcoloQuadroTN(f, ctx, RipresaProvaTN(k.ripresa));
        for (auto it = k.attesi.begin(); it != k.attesi.end(); ++it)
            EXPECT_EQ(f.Importo(it.key()), TImporto::Da(it.value()))
                << k.nome << ": field " << it.key() << " is " << f.Testo(it.key()).toStdString();
    }
    // Start-up deductions above what RQ takes: the field is bounded instead.
    TCampiTabella f(33);
    TContestoTN ctx;
    // With rq062008n left out, and so 0, field 1117 gets a range instead of a figure: from
    // rs171002 alone, 100, to the sum 100 + 50 = 150.
    CalcoloQuadroTN(f, ctx, RipresaProvaTN({{"rs171002", "100"}, {"rs172002", "50"}}));
    EXPECT_EQ(f.Limiti(1117), qMakePair(E("100"), E("150")));
}

TEST(RegoleTN, LimitiEPercentualiDeiSoci)
{
    // One call of RegoleCampoTN on field id in the given modo, with campi already in the section.
    // A null massimo expects the call to set no bounds at all, which differs from bounds of 0.
    struct Caso {
        const char* nome;
        int elemento;
        QMap<int, QString> campi;
        int id, modo;
        const char *minimo, *massimo;  // nullptr: no bounds
    } casi[] = {
        // Element 1 holds 70 % of the income: 30 less the other members here.
        {"income share", 2, {{182, "10"}}, 177, 0, "0", "20"},
        {"loss share", 2, {{183, "40"}, {188, "25"}}, 178, 0, "0", "35"},
        {"loss 80 %", 1, {{105, "1000"}}, 1450, 0, "0", "800"},
        {"full loss", 1, {{105, "1000"}, {1450, "700"}}, 1451, 0, "0", "300"},
        {"108", 1, {{107, "5"}}, 108, 1, "1", "9999999"},
        {"108 without loss", 1, {}, 108, 1, nullptr, nullptr},
        {"110", 1, {{105, "400"}}, 110, 2, "0", "400"},
        {"115", 1, {{112, "100"}, {113, "10"}, {114, "20"}}, 115, 1, "0", "70"},
        // The ceiling follows the type of expense of 1219.
        {"ceiling 1", 1, {{1219, "1"}, {1218, "1"}}, 1120, 0, "0", "181818"},
        {"ceiling 3", 1, {{1219, "3"}}, 1120, 0, "0", "109091"},
        {"ceiling 5", 1, {{1219, "5"}}, 1120, 0, "0", "54545"},
        {"ceiling 6", 1, {{1219, "6"}, {1218, "1"}}, 1120, 0, nullptr, nullptr},
    };
    // Income 70 and loss 0, used by every case below. The income share of 177 may thus reach 100 -
    // 70 - 10 = 20, and the loss share of 178 may reach 100 - 0 - 40 - 25 = 35.
    TPercentualiAltriElementi altri{E("70"), E("0")};
    for (const Caso& c : casi) {
        TCampiTabella f(33);
        for (auto it = c.campi.begin(); it != c.campi.end(); ++it)
            f.Imposta(it.key(), it.value());
        TContestoTN ctx;
        ctx.Elemento = c.elemento;
        RegoleCampoTN(f, c.id, c.modo, ctx, altri);
        // Whether bounds exist is settled before they are read. Being an ASSERT, a mismatch ends
        // the test and the later cases do not run.
        ASSERT_EQ(f.HaLimiti(c.id), c.massimo != nullptr) << c.nome;
        if (c.massimo) {
            EXPECT_EQ(f.Limiti(c.id), qMakePair(E(c.minimo), E(c.massimo))) << c.nome;
        }
    }
    // All of the income in the situation "3".
    TCampiTabella f(33);
    // The same income of 1000 gave a ceiling of 800 in the case "loss 80 %"; situation "3" lifts
    // it to the full 1000.
    f.Imposta(105, "1000");
    TContestoTN ctx;
    ctx.Situazione = "3";
    RegoleCampoTN(f, 1450, 0, ctx, altri);
    EXPECT_EQ(f.Limiti(1450).second, E("1000"));
    // Type 8 left: the year 2017.
    f.Imposta(1219, "8");
    // The call is made on 1219, but the field it fills is 1218.
    RegoleCampoTN(f, 1219, 1, ctx, altri);
    EXPECT_EQ(f.Importo(1218), E("2017"));
}

TEST(RegoleTN, ListeECampiChiusi)
{
    TCampiTabella f(33);
    TContestoTN ctx;
    const TPercentualiAltriElementi altri;
    // The list of 1222 has a gap, code 15 being absent. Field 103 is the one compared here with
    // descriptions as well as codes.
    const std::pair<int, TListaVoci> liste[] = {
        {129, SoloCodici(CodiciDa(2004, 2024))},
        {1218, SoloCodici(CodiciDa(2013, 2024))},
        {2130, SoloCodici(CodiciDa(2019, 2024))},
        {1222, SoloCodici(CodiciDa(1, 14) + CodiciDa(16, 19))},
        {103, {{"1", "Art. 115 del Tuir"}, {"2", "Art. 116 del Tuir"}}},
    };
    for (const auto& [id, voci] : liste) {
        RegoleCampoTN(f, id, 0, ctx, altri);
        EXPECT_EQ(f.Voci(id), voci) << id;
    }
    RegoleCampoTN(f, 1219, 0, ctx, altri);
    // The size is asserted first because at(7) needs at least eight entries; the eighth must be
    // code "8", the type the previous test uses to fill 1218.
    ASSERT_EQ(f.Voci(1219).size(), 17);
    EXPECT_EQ(f.Voci(1219).at(7).Codice, "8");

    // risultato is what RegoleCampoTN must return, 1 for a closed field and 0 for an open one. For
    // 1112 in element 1 it depends on field 104: closed with "0", open with "5". Field 105 is the
    // reverse of 109 and 111 in that it is open in element 1 and closed in element 2.
    struct Chiuso {
        int elemento, id;
        const char* f104;
        int risultato;
    } chiusi[] = {{1, 109, "5", 1}, {1, 1112, "0", 1}, {1, 1112, "5", 0}, {1, 105, "5", 0}, {2, 105, "5", 1},
                  {2, 1112, "5", 1}, {2, 192, "5", 1}, {2, 177, "5", 0}, {2, 1219, "5", 1}, {2, 111, "5", 0}};
    // The section and the context are shared by all rows, so both 104 and the element are set
    // again before each call.
    for (const Chiuso& c : chiusi) {
        f.Imposta(104, QString::fromLatin1(c.f104));
        ctx.Elemento = c.elemento;
        EXPECT_EQ(RegoleCampoTN(f, c.id, 0, ctx, altri), c.risultato) << c.elemento << " " << c.id;
    }
    // The credit codes, each once.
    const QStringList& codici = CodiciCreditoTN();
    EXPECT_EQ(QSet<QString>(codici.begin(), codici.end()).size(), codici.size());
    // The set comparison above catches a repeated code but not a lost one; the fixed count catches
    // that, and the last code guards the end of the list.
    EXPECT_EQ(codici.size(), 109);
    EXPECT_EQ(codici.last(), "E1");
}

namespace {

// Gives each test a database with the shipped tables loaded and the section tables made for TN
// (33) and for those it reads: RF (6), RS (7), RK (17), RQ (38) and RJ (70).
class RipresaTN : public qrvtest::FixtureDatabase {
protected:
    void SetUp() override
    {
        if (!apriDatabase() || !caricaSpediti())
            return;
        for (int id : {6, 7, 17, 33, 38, 70})
            ASSERT_TRUE(CreaTabellaDiPartenza(id, false, {}, 0)) << id;
    }
    // Columns and values are matched by position. The ASSERT leaves only this helper, so after a
    // failed insert the test body goes on, with the failure recorded.
    static void riga(int idRes, const QStringList& campi, const QVariantList& valori)
    {
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(idRes), campi, valori)) << idRes;
    }
};

} // namespace

TEST_P(RipresaTN, LeggeLeSezioniDelContribuente)
{
    // The amounts of rf065002 to rf065006 repeat the last digit of their column, so two columns
    // swapped in the carry-in show up in the expected fields.
    riga(6, {"key1", "rf062001", "rf057003", "rf87impmin", "rf065006", "rf065003", "rf065002", "rf065004",
             "rf065005", "rf065007"},
         {"CF1", 1000, 100, 300, 6, 3, 2, 4, 5, 70});
    // Another taxpayer's row: its 777 must not turn up in the figures of CF1.
    riga(6, {"key1", "rf062001"}, {"CF2", 777});
    // T gathers the start-up amounts of both RS rows: 10 + 20 from the first and 30 + 5 from the
    // second make 65.
    riga(7, {"key1", "key2", "rs164001", "rs165002", "rs184001n", "rs156002"}, {"CF1", 1, 10, 20, 40, 8});
    riga(7, {"key1", "key2", "rs165003", "rs165004"}, {"CF1", 2, 30, 5});
    riga(17, {"key1", "rk172", "rk174", "rk184", "rk194", "rk102", "rk104", "rk112", "rk114"},
         {"CF1", 1, 50, 7, 3, 0, 900, 1, 11});
    // This RJ amount is what arrives in the carry-in's rt015001, checked below as 250.
    riga(70, {"key1", "rj015001"}, {"CF1", 250});
    riga(38, {"key1", "rq062008n"}, {"CF1", 9});
    TContestoTN ctx;
    ctx.CodFiscEsteso = "CF1";
    ctx.VerificaRS78 = true;
    struct Caso {
        const char* regime;
        std::pair<int, const char*> attesi[8];
    } casi[] = {
        // Art. 115: RF's credits and advances pass to the members; 1123 =
        // rf065007 70 + K1 (50 flagged + 7 + 3); K2 = 11 (rk104 not flagged);
        // 1111 = max(100, 300) as the test passed.
        {"1", {{112, "6"}, {118, "3"}, {120, "2"}, {121, "4"}, {122, "5"}, {1123, "130"}, {1125, "11"}, {1111, "300"}}},
        {"2", {{112, "0"}, {118, "0"}, {120, "0"}, {121, "0"}, {122, "0"}, {1123, "0"}, {1125, "11"}, {1111, "300"}}},
    };
    for (const Caso& c : casi) {
        TCampiTabella f(33);
        // The regime must be in field 103 before the carry-in runs, since it decides whether RF's
        // and RK's credits are passed on or set to 0.
        f.Imposta(103, QString::fromLatin1(c.regime));
        TRipresaTN r;
        ASSERT_TRUE(RipresaQuadroTN(f, ctx, r));
        for (const auto& [id, v] : c.attesi)
            EXPECT_EQ(f.Importo(id), E(v)) << c.regime << " " << id;
        EXPECT_EQ(r.T, E("65"));
        EXPECT_EQ(r.RS184001N, E("40"));
        EXPECT_EQ(r.rt015001, E("250"));
        EXPECT_EQ(r.rq062008n, E("9"));
        EXPECT_EQ(r.rs156002, E("8"));
    }
    // Without the test, the income for the agreement alone.
    ctx.VerificaRS78 = false;
    TCampiTabella f(33);
    TRipresaTN r;
    ASSERT_TRUE(RipresaQuadroTN(f, ctx, r));
    EXPECT_EQ(f.Importo(1111), E("100"));
    // No RF and RK rows: their fields are not written.
    ctx.CodFiscEsteso = "NESSUNO";
    TCampiTabella g(33);
    g.Imposta(1111, "5");
    g.Imposta(1125, "6");
    // r still holds the 250 of the call before, so the zero expected below proves that the record
    // is cleared even when no row is found, while the fields 1111 and 1125 keep their 5 and 6.
    ASSERT_TRUE(RipresaQuadroTN(g, ctx, r));
    EXPECT_EQ(g.Importo(1111), E("5"));
    EXPECT_EQ(g.Importo(1125), E("6"));
    EXPECT_TRUE(r.rt015001.Zero());
}

// The members' percentages of the taxpayer's other elements, not of the open
// one nor of another taxpayer (whose code holds a quote).
TEST_P(RipresaTN, PercentualiDegliAltriElementi)
{
    const QStringList colonne{"key1", "key2", "tn3002", "tn3102", "tn3003"};
    // With element 2 open, its own 10 is left out: income is 40 + 30 from element 1 and 5 + 5 from
    // element 3, 80 in all, and loss is 100 + 0.
    riga(33, colonne, {"CF1", 1, 40, 30, 100});
    riga(33, colonne, {"CF1", 2, 10, 0, 0});
    riga(33, colonne, {"CF1", 3, 5, 5, 0});
    riga(33, colonne, {"CF\"X", 1, 99, 0, 0});
    TContestoTN ctx;
    ctx.CodFiscEsteso = "CF1";
    ctx.Elemento = 2;
    TPercentualiAltriElementi altri;
    ASSERT_TRUE(LeggiPercentualiAltriElementi(ctx, altri));
    EXPECT_EQ(altri.Utili, E("80"));
    EXPECT_EQ(altri.Perdite, E("100"));
    ctx.CodFiscEsteso = "CF\"X";
    ctx.Elemento = 2;
    ASSERT_TRUE(LeggiPercentualiAltriElementi(ctx, altri));
    // altri still held 80 from the first reading; 99 shows that a reading replaces the earlier
    // sums and does not add to them.
    EXPECT_EQ(altri.Utili, E("99"));
}

// TEST_P bodies run only for the parameters a suite is instantiated with, so the database tests
// above depend on this line.
QRV_DB_SUITE(RipresaTN);
