// Section GN's computation and field rules in memory, and its carry-in on
// both engines over the shipped tables; figures worked out by hand.
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "product/calcoli/calcologn.h"
#include "tests/product/calcoli/importoprova.h"
#include "tests/support/db/fixturedb.h"

using namespace qrv::calcoli;

namespace {

struct CasoGN {
    const char* nome;
    bool verificaRS78;
    const char *rf057003, *rf87impmin;
    QMap<int, QString> campi;
    QMap<int, QString> attesi;  // an empty text: the field was not written
};

void VerificaCasoGN(const CasoGN& k, TCampiTabella& f)
{
    for (auto it = k.attesi.begin(); it != k.attesi.end(); ++it) {
        if (it.value().isEmpty())
            EXPECT_FALSE(f.Valori().contains(it.key())) << k.nome << ": field " << it.key() << " written";
        else
            EXPECT_EQ(f.Importo(it.key()), TImporto::Da(it.value()))
                << k.nome << ": field " << it.key() << " is " << f.Testo(it.key()).toStdString();
    }
}

} // namespace

// The loss used (1119) and carried forward (118) by the minimum-income test,
// the income for the agreement (rf057003) and the minimum income (rf87impmin);
// B = 107 - 112 + 113 - 1115.
TEST(CalcoloGN, UsoDellaPerdita)
{
    const CasoGN casi[] = {
        {"test passed, B 900", true, "0", "0", {{107, "1000"}, {112, "100"}}, {{1119, "900"}, {118, ""}}},
        // |B| 500 less the exempt income 100.
        {"test passed, B -500", true, "0", "0", {{112, "500"}, {117, "100"}}, {{118, "400"}, {1119, ""}}},
        {"test passed, B 0", true, "0", "0", {{107, "300"}, {112, "300"}}, {{118, ""}, {1119, ""}}},
        // 116 = rf059001 800 - rf072001 100 - 0 = 700; 118 = 700 - 117 50;
        // a loss leaves 1119 at the minimum of 119.
        {"test passed, agreement 300, loss",
         true, "300", "0",
         {{112, "700"}, {117, "50"}, {119, "300"}},
         {{116, "700"}, {118, "650"}, {1119, "300"}}},
        {"test passed, agreement 300, B 250", true, "300", "0", {{107, "250"}, {119, "300"}}, {{1119, "300"}}},
        {"test passed, agreement 300, B 900", true, "300", "0", {{107, "900"}, {119, "300"}}, {{1119, "900"}}},
        // |B| 300 less 117 100 = 200, never more than 117: 100.
        {"minimum -50, B -300",
         false, "0", "-50",
         {{112, "300"}, {117, "100"}, {118, "9"}, {1119, "9"}},
         {{118, "100"}, {1119, "0"}}},
        {"minimum -50, B 200", false, "0", "-50", {{107, "200"}, {118, "9"}}, {{1119, "200"}, {118, "0"}}},
        {"minimum -50, B 0", false, "0", "-50", {{118, "9"}, {1119, "9"}}, {{1119, "0"}, {118, "0"}}},
        {"minimum 0, B -100", false, "0", "0", {{112, "100"}, {118, "9"}, {1119, "9"}}, {{1119, "0"}, {118, "0"}}},
        {"minimum 0, B 100", false, "0", "0", {{107, "100"}}, {{1119, "100"}, {118, "0"}}},
        {"minimum 500, B 100", false, "0", "500", {{107, "100"}, {118, "9"}}, {{1119, "500"}, {118, "0"}}},
        {"agreement 400, B 250", false, "400", "0", {{107, "250"}, {118, "9"}}, {{1119, "400"}, {118, "0"}}},
        {"agreement 400, B -250", false, "400", "-10", {{112, "250"}}, {{1119, "400"}, {118, "0"}}},
        {"agreement 400, minimum 100", false, "400", "100", {{107, "250"}, {118, "9"}, {1119, "9"}},
         {{118, "0"}, {1119, "9"}}},
        // A negative income for the agreement changes neither field.
        {"agreement -1", false, "-1", "0", {{107, "250"}, {118, "9"}, {1119, "9"}}, {{118, "9"}, {1119, "9"}}},
        {"agreement -1, test passed", true, "-1", "0", {{107, "250"}, {1119, "9"}}, {{1119, "9"}}},
        // The losses of 1115 come off B.
        {"1115", false, "0", "0", {{107, "1000"}, {1115, "300"}}, {{1119, "700"}}},
    };
    for (const CasoGN& k : casi) {
        TCampiTabella f(34);
        for (auto it = k.campi.begin(); it != k.campi.end(); ++it)
            f.Imposta(it.key(), it.value());
        TContestoGN ctx;
        ctx.VerificaRS78 = k.verificaRS78;
        TRipresaGN r;
        r.rf057003 = E(k.rf057003);
        r.rf87impmin = E(k.rf87impmin);
        r.rf059001 = E("800");
        r.rf072001 = E("100");
        CalcoloQuadroGN(f, ctx, r);
        VerificaCasoGN(k, f);
    }
}

TEST(CalcoloGN, RedditoImponibileECrediti)
{
    TCampiTabella f(34);
    for (const auto& [id, v] : {std::pair{107, "1000"}, {121, "500"}, {122, "100"}, {124, "50"}, {141, "10"},
                                {142, "20"}, {143, "5"}, {1143, "7"}, {1219, "999"}})
        f.Imposta(id, QString::fromLatin1(v));
    TContestoGN ctx;
    ctx.VerificaRS78 = true;
    TRipresaGN r;
    r.RS165002 = E("100");
    r.S = E("300");
    r.rs116012n = E("200");
    r.rs171002 = E("40");
    r.rs172002 = E("30");
    r.rs172003 = E("20");
    r.rs172004 = E("10");
    r.rq062008n = E("25");
    CalcoloQuadroGN(f, ctx, r);
    // 1119 = B = 1000; 1219 = min(1000 - 100, 300) = 300, the 999 it held is
    // not read; the allowance min(1000 - 300 - 100, 200) = 200; 120 = 1000 -
    // 200 - 300 - 100.
    const std::pair<int, const char*> attesi[] = {{1119, "1000"}, {1219, "300"}, {1120, "200"}, {120, "400"},
                                                  {1134, "75"},   {125, "350"},  {144, "32"}};
    for (const auto& [id, v] : attesi)
        EXPECT_EQ(f.Importo(id), E(v)) << id;

    // An income below the period's relief: no relief, allowance or taxable
    // income below zero.
    TCampiTabella g(34);
    g.Imposta(107, "60");
    CalcoloQuadroGN(g, ctx, r);
    for (int id : {1219, 1120, 120})
        EXPECT_EQ(g.Importo(id), E("0")) << id;
}

TEST(CalcoloGN, SoloIlPrimoElemento)
{
    TCampiTabella f(34);
    f.Imposta(107, "1000");
    TContestoGN ctx;
    ctx.Elemento = 2;
    TRipresaGN r;
    r.rf062001 = E("5000");
    ASSERT_TRUE(RipresaQuadroGN(f, ctx, r));  // no database is read
    CalcoloQuadroGN(f, ctx, r);
    EXPECT_EQ(f.Valori().size(), 1);
    EXPECT_EQ(r.rf062001, E("5000"));
}

TEST(RegoleGN, LimitiListeECampiChiusi)
{
    TCampiTabella f(34);
    for (const auto& [id, v] : {std::pair{107, "1000"}, {112, "200"}, {119, "300"}, {114, "100"}})
        f.Imposta(id, QString::fromLatin1(v));
    TContestoGN ctx;
    TRipresaGN r;
    r.rf072001 = E("0");
    CalcoloQuadroGN(f, ctx, r);
    // The bound of 1115: min(1000 - 200, 1000 - 300) = 700.
    EXPECT_EQ(r.Limite1115, E("700"));
    struct Caso {
        const char* situazione;
        int id, modo;
        const char *minimo, *massimo;
    } limiti[] = {
        // 114: min(1000 - 300, 80 % of 800); all of 800 in the situation "3".
        {"1", 114, 0, "0", "640"},
        {"3", 114, 2, "0", "700"},
        {"1", 115, 1, "0", "600"},  // 1000 - 300 - 100
        {"1", 1115, 0, "0", "700"},
    };
    for (const Caso& c : limiti) {
        ctx.Situazione = QString::fromLatin1(c.situazione);
        RegoleCampoGN(f, c.id, c.modo, ctx, r);
        ASSERT_TRUE(f.HaLimiti(c.id)) << c.id;
        EXPECT_EQ(f.Limiti(c.id), qMakePair(E(c.minimo), E(c.massimo))) << c.id << " " << c.situazione;
    }
    // 115 keeps its bounds when nothing is left above the minimum.
    TCampiTabella g(34);
    RegoleCampoGN(g, 115, 0, ctx, r);
    EXPECT_FALSE(g.HaLimiti(115));

    // The energy-saving ceiling by the type of expense in 135.
    for (const auto& [codice, tetto] : {std::pair{"1", "181818"}, {"2", "109091"}, {"3", "109091"}, {"4", "54545"},
                                        {"5", ""}}) {
        TCampiTabella h(34);
        h.Imposta(135, QString::fromLatin1(codice));
        RegoleCampoGN(h, 136, 0, ctx, r);
        EXPECT_EQ(h.HaLimiti(136), *tetto != 0) << codice;
        if (*tetto) {
            EXPECT_EQ(h.Limiti(136).second, E(tetto)) << codice;
        }
    }
    // Type 8 left: the year 2017.
    f.Imposta(135, "8");
    RegoleCampoGN(f, 135, 1, ctx, r);
    EXPECT_EQ(f.Importo(134), E("2017"));

    // Lists: years without a gap up to 2024; the seismic types skip 15.
    RegoleCampoGN(f, 146, 0, ctx, r);
    EXPECT_EQ(f.Voci(146), SoloCodici(CodiciDa(2000, 2024)));
    RegoleCampoGN(f, 1346, 0, ctx, r);
    EXPECT_EQ(f.Voci(1346), SoloCodici(CodiciDa(2013, 2024)));
    RegoleCampoGN(f, 2345, 0, ctx, r);
    EXPECT_EQ(f.Voci(2345).size(), 19);
    EXPECT_FALSE(f.Voci(2345).contains(TVoceLista{"15", QString()}));
    RegoleCampoGN(f, 135, 0, ctx, r);
    ASSERT_EQ(f.Voci(135).size(), 8);
    EXPECT_EQ(f.Voci(135).first().Codice, "2");
    EXPECT_TRUE(f.Voci(135).at(6).Descrizione.startsWith(QStringLiteral("per l’acquisto, l’installazione")));

    // Closed on every element but the first; 104 only on entry.
    struct Chiuso {
        int elemento, id, modo, risultato;
    } chiusi[] = {{2, 107, 0, 1}, {2, 1119, 1, 1}, {2, 144, 0, 1}, {2, 104, 0, 1}, {2, 104, 1, 0},
                  {2, 120, 0, 0}, {1, 107, 0, 0},  {1, 104, 0, 0}};
    for (const Chiuso& c : chiusi) {
        ctx.Elemento = c.elemento;
        EXPECT_EQ(RegoleCampoGN(f, c.id, c.modo, ctx, r), c.risultato) << c.elemento << " " << c.id << " " << c.modo;
    }
}

TEST(RegoleGN, CodiciCreditoUnaVoltaSola)
{
    const QStringList& c = CodiciCreditoGN();
    EXPECT_EQ(c.size(), 108);
    EXPECT_EQ(QSet<QString>(c.begin(), c.end()).size(), c.size());
    EXPECT_EQ(c.first(), "01");
    EXPECT_EQ(c.last(), "U6");
}

namespace {

class RipresaGN : public qrvtest::FixtureDatabase {
protected:
    void SetUp() override
    {
        if (!apriDatabase() || !caricaSpediti())
            return;
        for (int id : {6, 7, 38})
            ASSERT_TRUE(CreaTabellaDiPartenza(id, false, {}, 0)) << id;
    }
    static void riga(int idRes, const QStringList& campi, const QVariantList& valori)
    {
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(idRes), campi, valori)) << idRes;
    }
};

} // namespace

// The income and minimum of RF, the reliefs of RS summed over its elements;
// another taxpayer's rows are not read.
TEST_P(RipresaGN, LeggeRFRSERQ)
{
    riga(6, {"key1", "rf062001", "rf073002", "rf87impmin", "rf057003", "rf059001", "rf072001"},
         {"CF1", 5000, -1000, 1000, 0, 300, 100});
    riga(6, {"key1", "rf062001"}, {"CF2", 777});
    riga(7, {"key1", "key2", "rs165002", "rs165003", "rs116012n", "rs171002"}, {"CF1", 1, 100, 40, 200, 30});
    riga(7, {"key1", "key2", "rs165004", "rs171002"}, {"CF1", 2, 60, 20});
    riga(7, {"key1", "key2", "rs165004"}, {"CF2", 1, 9999});
    riga(38, {"key1", "rq062008n"}, {"CF1", 15});
    TContestoGN ctx;
    ctx.CodFiscEsteso = "CF1";
    TCampiTabella f(34);
    f.Imposta(106, "500");
    TRipresaGN r;
    ASSERT_TRUE(RipresaQuadroGN(f, ctx, r));
    // 119 = max(1000, 0); 107 = 5000 - 1000 - 106 500; no loss.
    EXPECT_EQ(f.Importo(119), E("1000"));
    EXPECT_EQ(f.Importo(107), E("3500"));
    EXPECT_EQ(f.Importo(112), E("0"));
    EXPECT_EQ(r.S, E("100"));
    EXPECT_EQ(r.RS165002, E("100"));
    EXPECT_EQ(r.rs171002, E("50"));
    EXPECT_EQ(r.rq062008n, E("15"));
    EXPECT_EQ(r.rf059001, E("300"));

    // The income for the agreement above the minimum; a loss of RF.
    ASSERT_TRUE(UpdateValoreCampo(GetNomeTabellaRes(6), QStringLiteral("key1"), "CF1", {"rf057003", "rf062001"},
                                  {1500, 200}));
    ASSERT_TRUE(RipresaQuadroGN(f, ctx, r));
    EXPECT_EQ(f.Importo(119), E("1500"));
    EXPECT_EQ(f.Importo(107), E("0"));
    EXPECT_EQ(f.Importo(112), E("800"));

    // A taxpayer without rows reads zeros.
    ctx.CodFiscEsteso = "NESSUNO";
    TCampiTabella g(34);
    ASSERT_TRUE(RipresaQuadroGN(g, ctx, r));
    EXPECT_EQ(g.Importo(119), E("0"));
    EXPECT_EQ(g.Importo(107), E("0"));
    EXPECT_TRUE(r.S.Zero());
}

QRV_DB_SUITE(RipresaGN);
