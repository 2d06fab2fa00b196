// Section RU's computation, lists and messages in memory, and its carry-in
// of the other elements on both engines over the shipped tables; figures
// worked out by hand.
#include <gtest/gtest.h>

#include <QMap>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "product/calcoli/calcoloru.h"
#include "tests/product/calcoli/importoprova.h"
#include "tests/support/db/fixturedb.h"

using namespace qrv::calcoli;

namespace {

struct CasoRU {
    const char* nome;
    int elemento;
    TRipresaRU ripresa;
    QMap<int, QString> campi;
    QMap<int, QString> attesi;  // an empty text: the field was emptied or never written
    const char* azzerati;
    bool oltreIlResiduo;
};

void EseguiCasoRU(const CasoRU& k)
{
    TCampiTabella f(89);
    for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
        f.Imposta(it.key(), it.value());
    const TEsitoRU esito = CalcoloQuadroRU(f, k.elemento, k.ripresa);
    for (auto it = k.attesi.begin(); it != k.attesi.end(); ++it) {
        if (it.value().isEmpty())
            EXPECT_FALSE(f.Valori().contains(it.key())) << k.nome << ": field " << it.key() << " written";
        else
            EXPECT_EQ(f.Importo(it.key()), TImporto::Da(it.value()))
                << k.nome << ": field " << it.key() << " is " << f.Testo(it.key()).toStdString();
    }
    EXPECT_EQ(esito.RighiAzzerati, QString::fromLatin1(k.azzerati)) << k.nome;
    EXPECT_EQ(esito.OltreIlResiduo, k.oltreIlResiduo) << k.nome;
}

} // namespace

// The element's residual credit (131): G = 106 + 107 + 115 + 124 less what
// was used, ceded, transferred and refunded; code "06" never carries one.
TEST(CalcoloRU, CreditoResiduoDelModulo)
{
    const CasoRU casi[] = {
        {"06, G positive", 1, {}, {{103, "06"}, {106, "1000"}, {116, "200"}}, {{131, "0"}}, "", false},
        {"06, G negative", 1, {}, {{103, "06"}, {106, "100"}, {116, "300"}}, {{131, "0"}}, "RU12 - ", false},
        {"G negative", 1, {}, {{103, "A4"}, {106, "100"}, {117, "150"}}, {{131, "0"}}, "RU12 - ", false},
        // 1000 + 500 + 200 + 50 - (100 + 30 + 20 + 10) = 1590.
        {"G positive",
         1,
         {},
         {{103, "XX"}, {106, "1000"}, {107, "500"}, {115, "200"}, {124, "50"}, {116, "100"}, {121, "30"},
          {125, "20"}, {129, "10"}},
         {{131, "1590"}},
         "",
         false},
        {"G 0", 1, {}, {{103, "A4"}, {106, "100"}, {128, "100"}}, {{131, "0"}}, "", false},
    };
    for (const CasoRU& k : casi)
        EseguiCasoRU(k);
}

// The totals of the first element: 246 = 245 + the other elements' residuals
// and excesses of code "23" + its own; 247 the credits received and due; the
// 250,000 threshold and the limit of 2,000,000 less the credits used in F24.
TEST(CalcoloRU, TotaliDelPrimoModulo)
{
    const TRipresaRU altri{E("1000"), E("20"), E("30"), E("400"), E("10")};
    const CasoRU casi[] = {
        // A = 1000 + 20 + 30 + 106 300 + 266 5 + 289 7 (272 is not code 23);
        // 246 = 50 + 1362; B = 400 + 10 + 200 + 100; 248 = 2122, under the threshold.
        {"listed code",
         1,
         altri,
         {{103, "A4"}, {106, "300"}, {107, "200"}, {115, "100"}, {245, "50"}, {264, "23"}, {266, "5"},
          {287, "23"}, {289, "7"}, {270, "24"}, {272, "999"}, {249, "40"}},
         {{246, "1412"}, {247, "710"}, {248, "2122"}, {249, "0"}, {250, "0"}, {252, "0"}, {253, "0"}},
         "",
         false},
        // The element's own 106, 107 and 115 stay out.
        {"code not listed",
         1,
         altri,
         {{103, "XX"}, {106, "300"}, {107, "200"}, {115, "100"}, {245, "50"}, {264, "23"}, {266, "5"},
          {287, "23"}, {289, "7"}},
         {{246, "1112"}, {247, "410"}, {248, "1522"}},
         "",
         false},
        {"248 = 250000", 1, {}, {{245, "250000"}, {249, "100"}}, {{248, "250000"}, {249, "0"}, {250, "0"}}, "", false},
        // 250 = 250001 - 1 is not above the threshold: no limit.
        {"248 = 250001",
         1,
         {},
         {{245, "250001"}, {249, "1"}},
         {{249, "1"}, {250, "250000"}, {252, "0"}, {253, "250000"}},
         "",
         false},
        // 252 = (2000000 - 0) + 250000; 300000 - 2250000 is negative.
        {"250 = 300000, 251 = 0",
         1,
         {},
         {{245, "300000"}},
         {{250, "300000"}, {252, "2250000"}, {253, "0"}},
         "RU515 - ",
         false},
        {"251 = 2000000", 1, {}, {{245, "300000"}, {251, "2000000"}}, {{252, "0"}, {253, "300000"}}, "", false},
        // 252 = 100000 + 250000; 253 = 3000000 - 350000.
        {"251 = 1900000",
         1,
         {},
         {{245, "3000000"}, {251, "1900000"}},
         {{252, "350000"}, {253, "2650000"}},
         "",
         false},
        {"both lines zeroed",
         1,
         {},
         {{106, "10"}, {116, "20"}, {245, "300000"}},
         {{131, "0"}, {253, "0"}},
         "RU12 - RU515 - ",
         false},
    };
    for (const CasoRU& k : casi)
        EseguiCasoRU(k);
}

// RU522 holds the credits of codes "17" and "99" used for IRES and the
// substitute tax; beyond the usable residual the user is told.
// R = 2250000 + 268 + 274 + 280 + 286 - 258 - min(259, 2000000).
TEST(CalcoloRU, ResiduoUtilizzabile)
{
    const CasoRU casi[] = {
        {"code 17",
         1,
         {},
         {{103, "17"}, {121, "100"}, {122, "50"}, {120, "10"}},
         {{260, "100"}, {261, "50"}, {262, "150"}, {319, "110"}},
         "RU12 - ",
         false},
        {"code A4", 1, {}, {{103, "A4"}, {121, "100"}, {122, "50"}}, {{260, "0"}, {261, "0"}, {262, "0"}}, "RU12 - ", false},
        // R = 2250000 - 10000 - 2000000 (259 capped) = 240000 < 262.
        {"code 99 above R",
         1,
         {},
         {{103, "99"}, {121, "200000"}, {122, "50000"}, {254, "4000"}, {257, "6000"}, {259, "3000000"}},
         {{258, "10000"}, {262, "250000"}},
         "RU12 - ",
         true},
        {"code 99 equal to R",
         1,
         {},
         {{103, "99"}, {121, "200000"}, {122, "40000"}, {254, "10000"}, {259, "3000000"}},
         {{262, "240000"}},
         "RU12 - ",
         false},
        // The carried-forward balances enlarge R to 260000: without them
        // 255000 would be above it.
        {"balances",
         1,
         {},
         {{103, "99"}, {121, "255000"}, {259, "2000000"}, {268, "5000"}, {286, "5000"}},
         {{262, "255000"}},
         "RU12 - ",
         false},
    };
    for (const CasoRU& k : casi)
        EseguiCasoRU(k);
}

// R reads the balances 268-286 as they stood before this computation: the
// same input computed twice tells the user once.
TEST(CalcoloRU, IlResiduoLeggeISaldiPrimaDelCalcolo)
{
    TCampiTabella f(89);
    f.Imposta(103, "99");
    f.Imposta(121, "2250300");
    f.Imposta(266, "500");
    EXPECT_TRUE(CalcoloQuadroRU(f, 1, {}).OltreIlResiduo);
    EXPECT_EQ(f.Importo(268), E("500"));
    const TEsitoRU secondo = CalcoloQuadroRU(f, 1, {});
    EXPECT_FALSE(secondo.OltreIlResiduo);
    EXPECT_EQ(secondo.ResiduoUtilizzabile, E("2250500"));
}

// Every element totals section II and balances its excesses; only the first
// carries the section's totals, the others have them emptied.
TEST(CalcoloRU, OgniModuloEIlSecondo)
{
    QMap<int, QString> campi{{103, "A4"}, {106, "100"}, {132, "1"}, {135, "2"}, {137, "3"}, {139, "4"},
                             {140, "5"},  {141, "6"},   {145, "1"}, {152, "2"}, {155, "3"}, {162, "4"},
                             {166, "5"},  {173, "6"},   {177, "7"}, {184, "8"}, {188, "1"}, {189, "2"},
                             {190, "3"},  {266, "50"},  {267, "20"}, {304, "9"}, {305, "10"}};
    for (int id = 246; id <= 262; ++id)
        campi[id] = "77";
    QMap<int, QString> attesi{{131, "100"}, {142, "21"}, {153, "3"}, {163, "7"}, {174, "11"}, {185, "15"},
                              {187, "6"},   {268, "30"}, {306, "-1"}, {274, "0"}};
    for (int id = 246; id <= 262; ++id)
        attesi[id] = "";
    const TRipresaRU altri{E("1000"), E("20"), E("30"), E("400"), E("10")};
    EseguiCasoRU({"second element", 2, altri, campi, attesi, "", false});
    // The first element with the same fields writes its totals.
    TCampiTabella f(89);
    for (auto it = campi.begin(); it != campi.end(); ++it)
        f.Imposta(it.key(), it.value());
    CalcoloQuadroRU(f, 1, altri);
    EXPECT_EQ(f.Importo(246), E("1050") + E("100"));
}

// Amounts with cents keep them where the field takes decimals, and are
// rounded once where it takes whole euros.
TEST(CalcoloRU, ArrotondamentoDelCampo)
{
    TCampiTabella f(89);
    f.SetDecimali(246, 2);
    f.Imposta(103, "A4");
    f.Imposta(106, "10.40");
    f.Imposta(245, "0.35");
    CalcoloQuadroRU(f, 1, {});
    EXPECT_EQ(f.Importo(246), E("10.75"));
    EXPECT_EQ(f.Importo(248), E("11"));
}

TEST(RegoleRU, ListeEMessaggi)
{
    EXPECT_EQ(CodiciDi(ListaCampoRU(105)), (QStringList{"1", "2"}));
    EXPECT_EQ(CodiciDi(ListaCampoRU(165)).join(""), "ABCDEFGHILMN");
    EXPECT_EQ(CodiciDi(ListaCampoRU(176)).join(""), "ABCDEFG");
    for (int id : {196, 201, 206, 211, 216}) {
        const auto l = ListaCampoRU(id);
        ASSERT_TRUE(l) << id;
        ASSERT_EQ(l->size(), 4) << id;
        EXPECT_EQ(l->at(3).Descrizione, "in caso di attribuzione del credito dalla società “trasparente” o dal Trust");
    }
    for (int id : {221, 226, 231, 236, 241}) {
        const auto l = ListaCampoRU(id);
        ASSERT_TRUE(l) << id;
        ASSERT_EQ(l->size(), 3) << id;
        EXPECT_EQ(l->at(2).Descrizione, "in caso di trasferimento del credito unitamente all’azienda");
    }
    for (int id : {263, 269, 275, 281}) {
        const QStringList anni = CodiciDi(ListaCampoRU(id));
        EXPECT_EQ(anni.size(), 15) << id;
        EXPECT_EQ(anni.first(), "2022");
        EXPECT_EQ(anni.last(), "2008");
    }
    EXPECT_FALSE(ListaCampoRU(106));

    EXPECT_TRUE(MessaggioRighiAzzeratiRU(QString()).isEmpty());
    EXPECT_EQ(MessaggioRighiAzzeratiRU("RU12 - RU515 - "),
              "I seguenti righi sono stati azzerati\n\rperchè risultano negativi : \n\r\n\rRU12 - RU515 - ");

    // The breakdown's total is compared exactly: 100.40 is not 100.
    const QString diverso = "L'importo è diverso da quanto indicato nella distinta, modificare la distinta";
    const struct {
        const char *campo, *totale;
        int righe;
        bool avvisa;
    } distinte[] = {
        {"100", "50", 0, false}, {"100", "100", 2, false}, {"100", "100.40", 2, true}, {"0", "0.01", 1, true},
        {"100.40", "100.40", 1, false},
    };
    for (const auto& d : distinte)
        EXPECT_EQ(ControlloDistintaRU(E(d.campo), d.righe, E(d.totale)), d.avvisa ? diverso : QString())
            << d.campo << " " << d.totale;

    EXPECT_EQ(CodiciElencatiRU().size(), 45);
    EXPECT_TRUE(CodiceInElenco("A4", CodiciElencatiRU()));
    EXPECT_FALSE(CodiceInElenco("a4", CodiciElencatiRU()));
    EXPECT_FALSE(CodiceInElenco("06", CodiciElencatiRU()));
}

namespace {

class RipresaRU : public qrvtest::FixtureDatabase {
protected:
    void SetUp() override
    {
        if (!apriDatabase() || !caricaSpediti())
            return;
        ASSERT_TRUE(CreaTabellaDiPartenza(89, false, {}, 0));
    }
    static void riga(const QStringList& campi, const QVariantList& valori)
    {
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(89), campi, valori));
    }
};

} // namespace

// The first element sums the other elements of its taxpayer: the listed
// codes' amounts, the excesses of code "23"; never its own row nor another
// taxpayer's.
TEST_P(RipresaRU, SommaGliAltriModuli)
{
    riga({"key1", "key2", "ru001001", "ru002001", "ru523002", "ru523004"}, {"CF1", 1, "A4", 99999, "23", 88888});
    riga({"key1", "key2", "ru001001", "ru002001", "ru003001", "ru005003", "ru523002", "ru523004", "ru524002",
          "ru524004", "ru526002", "ru526004"},
         {"CF1", 2, "A4", 1000, 400, 10, "23", 20, "24", 999, "23", 1});
    riga({"key1", "key2", "ru001001", "ru002001", "ru003001", "ru527001", "ru527003", "ru530001", "ru530003"},
         {"CF1", 3, "XX", 5000, 700, "23", 30, "23", 3});
    riga({"key1", "key2", "ru001001", "ru002001"}, {"CF2", 2, "A4", 777});
    riga({"key1", "key2", "ru001001", "ru002001"}, {"CF1", 10, "U5", 5});
    TContestoRU ctx;
    ctx.CodFiscEsteso = "CF1";
    TRipresaRU r{E("9"), E("9"), E("9"), E("9"), E("9")};
    ASSERT_TRUE(RipresaDaAltriElementiRU(ctx, r));
    EXPECT_EQ(r.S1, E("1005"));
    EXPECT_EQ(r.S2, E("21"));
    EXPECT_EQ(r.S3, E("33"));
    EXPECT_EQ(r.S4, E("400"));
    EXPECT_EQ(r.S5, E("10"));

    // Another element reads nothing: its sums are 0.
    ctx.Elemento = 2;
    ASSERT_TRUE(RipresaDaAltriElementiRU(ctx, r));
    EXPECT_TRUE(r.S1.Zero() && r.S2.Zero() && r.S3.Zero() && r.S4.Zero() && r.S5.Zero());
}

QRV_DB_SUITE(RipresaRU);
