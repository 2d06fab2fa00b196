// The rows of the shareholders' prospect from what TN, RF, RS and RM hold;
// figures worked out by hand.
#include <gtest/gtest.h>

#include <QMap>

#include "product/calcoli/calcoloprospettosoci.h"

using namespace qrv::calcoli;

namespace {

// A row of a section as its column list reads it, from the values named.
QStringList rigaSezione(const QStringList& Colonne, const QMap<QString, QString>& Valori)
{
    QStringList r;
    for (const QString& c : Colonne)
        r << Valori.value(c);
    return r;
}
QStringList rigaTN(const QMap<QString, QString>& v) { return rigaSezione(ColonneTN(), v); }
QStringList rigaRS(const QMap<QString, QString>& v) { return rigaSezione(ColonneCreditiRS(), v); }
QStringList rigaRM(const QMap<QString, QString>& v) { return rigaSezione(ColonneImportiRM(), v); }

QMap<QString, QVariant> colonne(const TRigaProspetto& r)
{
    QMap<QString, QVariant> m;
    for (const auto& [c, v] : r)
        m.insert(c, v);
    return m;
}

} // namespace

// Two shareholders of 60 and 40 per cent and no credit entry: one row each,
// with the shares of the company's totals (no rounding), the foreign states
// and years as they are, the shareholder's own figures as TN gives them.
TEST(CalcoloProspettoSoci, SharesOfTheTotalsOneRowPerShareholderWithoutCredits)
{
    TDatiProspettoSoci d;
    d.RedditoMinimo = 1000;
    d.RigheTN = {rigaTN({{"tn1501", "250"}, {"tn1602", "1000,55"}, {"tn0901", "10"}, {"tn1301", "20"},
                         {"tn1402", "30"}, {"tn1701", "45"}, {"tn2201", "029"}, {"tn2202", "2023"},
                         {"tn2203", "1000,5"}, {"tn2205", "100"}, {"tn2302", "0"}, {"tn2405", "7"},
                         {"tn_m176", "RSSMRA80A01H501U"}, {"tn3002", "60"}, {"tn3003", "50"}, {"tn_m179", "-1500"},
                         {"tn_m186", "01234567897"}, {"tn3202", "40"}})};
    const QList<TRigaProspetto> r = RigheProspettoSoci(d);
    ASSERT_EQ(r.size(), 2);
    const auto a = colonne(r[0]), b = colonne(r[1]);
    EXPECT_EQ(r[0].first().first, "pr0000");
    EXPECT_EQ(a["pr0000"].toString(), "RSSMRA80A01H501U");
    EXPECT_EQ(b["pr0000"].toString(), "01234567897");
    const struct {
        const char* colonna;
        double primo, secondo;
    } quote[] = {
        {"rigo6", 600, 400},      {"rigo7", 150, 100},     {"rigo8", 600.33, 400.22}, {"rigo9", 6, 4},
        {"rigo10", 12, 8},        {"altricred", 18, 12},   {"ace", 27, 18},           {"redd11", 600.3, 400.2},
        {"redd12", 60, 40},       {"redd21", 0, 0},        {"redd32", 4.2, 2.8},
    };
    for (const auto& q : quote) {
        SCOPED_TRACE(q.colonna);
        EXPECT_NEAR(a[q.colonna].toDouble(), q.primo, 1e-9);
        EXPECT_NEAR(b[q.colonna].toDouble(), q.secondo, 1e-9);
    }
    EXPECT_EQ(a["stato1"].toString(), "029");
    EXPECT_EQ(a["anno1"].toString(), "2023");
    EXPECT_FALSE(a["stato2"].isValid());
    EXPECT_FALSE(a["anno2"].isValid());  // TN's empty year
    EXPECT_EQ(a["rigo1"].toDouble(), -1500);
    EXPECT_EQ(a["rigo2"].toDouble(), 60);
    EXPECT_EQ(a["rigo3"].toDouble(), 50);
    EXPECT_FALSE(b["rigo1"].isValid());
    EXPECT_FALSE(a.contains("rigo12"));
    EXPECT_FALSE(a.contains("rigo15"));
}

// The credit entries: line 114 then 115 of RS rows 1 to 3, only those with a
// code; the amount of RM under the same code, the last match winning.
TEST(CalcoloProspettoSoci, CreditEntriesOfRSWithTheirAmountsOfRM)
{
    const QList<QStringList> rs = {
        rigaRS({{"rs114002", "5"}, {"rs114003", "100"}, {"rs114004", "20"}, {"rs114006", "80"},
                {"rs115002", "12"}, {"rs115006", "7,5"}}),
        rigaRS({{"rs115002", "31"}, {"rs115003", "9"}}),
        rigaRS({}),
        rigaRS({{"rs114002", "99"}}),  // a fourth row is not read
    };
    const QList<QStringList> rm = {
        rigaRM({{"rm0101", "12"}, {"rm0105", "500"}, {"rm0201", "44"}, {"rm0205", "1"}}),
        rigaRM({{"rm0301", "12"}, {"rm0305", "700"}, {"rm0401", "31"}, {"rm0405", "3,25"}}),
    };
    const QList<TCreditoProspetto> c = CreditiProspetto(rs, rm);
    const struct {
        const char *codice, *col13, *col14;
        double importo15, importo16;
    } attesi[] = {{"5", "100", "20", 80, 0}, {"12", "", "", 7.5, 700}, {"31", "9", "", 0, 3.25}};
    ASSERT_EQ(c.size(), int(std::size(attesi)));
    for (int i = 0; i < c.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].Codice, attesi[i].codice);
        EXPECT_EQ(c[i].Col13, attesi[i].col13);
        EXPECT_EQ(c[i].Col14, attesi[i].col14);
        EXPECT_DOUBLE_EQ(c[i].Importo15, attesi[i].importo15);
        EXPECT_DOUBLE_EQ(c[i].Importo16, attesi[i].importo16);
    }
}

// With N credit entries each shareholder gets N rows: the first with the
// shares and credit 1, the others with their credit alone. A shareholder on a
// later TN row shares the totals of the first row.
TEST(CalcoloProspettoSoci, OneRowPerCreditEntryAndTotalsOfTheFirstTNRow)
{
    TDatiProspettoSoci d;
    d.RigheRS = {rigaRS({{"rs114002", "5"}, {"rs114006", "80"}, {"rs115002", "12"}})};
    d.RigheRM = {rigaRM({{"rm0201", "12"}, {"rm0205", "300"}})};
    d.RigheTN = {rigaTN({{"tn1501", "100"}, {"tn_m191", "AAA"}, {"tn3302", "33,33"}}),
                 rigaTN({{"tn1501", "999"}, {"tn_m181", "BBB"}, {"tn3102", "66,67"}})};
    const QList<TRigaProspetto> r = RigheProspettoSoci(d);
    const struct {
        const char* socio;
        bool quote;
        const char* codice;
        double importo15, importo16;
        double rigo7;
    } attesi[] = {{"AAA", true, "5", 80, 0, 33.33},
                  {"AAA", false, "12", 0, 300, 0},
                  {"BBB", true, "5", 80, 0, 66.67},
                  {"BBB", false, "12", 0, 300, 0}};
    ASSERT_EQ(r.size(), int(std::size(attesi)));
    for (int i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(i);
        const auto m = colonne(r[i]);
        EXPECT_EQ(m["pr0000"].toString(), attesi[i].socio);
        EXPECT_EQ(m.contains("rigo7"), attesi[i].quote);
        EXPECT_EQ(m.contains("rigo6"), attesi[i].quote);
        EXPECT_NEAR(m.value("rigo7").toDouble(), attesi[i].rigo7, 1e-9);
        EXPECT_EQ(m["rigo12"].toString(), attesi[i].codice);
        EXPECT_DOUBLE_EQ(m["rigo15"].toDouble(), attesi[i].importo15);
        EXPECT_DOUBLE_EQ(m["rigo16"].toDouble(), attesi[i].importo16);
    }
    // No shareholder, no row.
    d.RigheTN = {rigaTN({{"tn1501", "100"}, {"tn3002", "50"}})};
    EXPECT_TRUE(RigheProspettoSoci(d).isEmpty());
}
