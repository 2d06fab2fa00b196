// Exact decimal amounts: no binary noise, one rounding half away from zero.
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "masks/engine/campi.h"
#include "framework/importo.h"
#include "platform/italian.h"
#include "tests/product/calcoli/importoprova.h"

using namespace qrv::calcoli;

TEST(Importo, LetturaEArrotondamento)
{
    struct {
        const char *testo, *unita, *centesimi;
    } casi[] = {
        {"2.495", "2", "2.5"},     {"2.5", "3", "2.5"},       {"-2.5", "-3", "-2.5"},  {"0.005", "0", "0.01"},
        {"16,5", "17", "16.5"},    {"1e-07", "0", "0"},       {"", "0", "0"},          {"abc", "0", "0"},
        {"1234567890.125", "1234567890", "1234567890.13"},
    };
    for (const auto& k : casi) {
        EXPECT_EQ(E(k.testo).Arrotonda(0), E(k.unita)) << k.testo;
        EXPECT_EQ(E(k.testo).Arrotonda(2), E(k.centesimi)) << k.testo;
    }
    // A double stands for its shortest decimal: 0.1 + 0.2 is exactly 0.3.
    EXPECT_EQ(TImporto::DaDouble(0.1) + TImporto::DaDouble(0.2), E("0.3"));
    EXPECT_EQ(TImporto::DaDouble(1.005).Arrotonda(2), E("1.01"));
    EXPECT_EQ(E("-12.5").Testo(), "-12.5");
    EXPECT_EQ(E("3").Testo(), "3");
}

// Plain amounts are read in place, the rest through the general reading:
// both give the same millionths, and a text of neither form reads 0.
TEST(Importo, LetturaDirettaEGenerale)
{
    struct {
        const char* testo;
        std::int64_t milionesimi;
    } casi[] = {
        {"12.5", 12500000},        {" 12.5 ", 12500000},    {"12,5", 12500000},       {"-0", 0},
        {"+7", 7000000},           {"-", 0},                {"+", 0},                 {".", 0},
        {"5.", 5000000},           {".5", 500000},          {"-.5", -500000},         {"1.0000005", 1000001},
        {"-1.0000005", -1000001},  {"1.0000004999", 1000000}, {"1.2.3", 0},           {"1,5.3", 0},
        {"1e3", 1000000000},       {"2.5E-1", 250000},      {"12a", 0},               {"- 5", 0},
        {"9223372036854.775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854.775808", std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& k : casi)
        EXPECT_EQ(E(k.testo).Milionesimi(), k.milionesimi) << k.testo;
    // A double's shortest decimal, read in place.
    EXPECT_EQ(TImporto::DaDouble(-1234.5678915).Milionesimi(), -1234567892);
    EXPECT_EQ(TImporto::DaDouble(0.0000005).Milionesimi(), 1);
    EXPECT_EQ(TImporto::DaDouble(-0.0).Milionesimi(), 0);
    EXPECT_EQ(TImporto::DaDouble(std::numeric_limits<double>::infinity()).Milionesimi(), 0);
    // A whole number is taken without its text: the same millionths, up to
    // a trillion and past it.
    for (const double v : {0.0, -0.0, 1.0, -1.0, 7.0, 1234.0, -2147483649.0, 999999999999.0, -999999999999.0, 1e12,
                           -1e12, 1e12 + 1, 9223372036854.0, -9223372036854.0, 1e13, 123456.5, -0.5})
        EXPECT_EQ(TImporto::DaDouble(v).Milionesimi(), TImporto::Da(qrv::shortestDecimal(v)).Milionesimi()) << v;
}

// The text of an amount: its exact decimal, without trailing zeros, a minus
// before a negative one however small, the whole range of millionths.
TEST(Importo, TestoDecimaleEsatto)
{
    struct {
        std::int64_t milionesimi;
        const char* testo;
    } casi[] = {
        {0, "0"},
        {1, "0.000001"},
        {-1, "-0.000001"},
        {-500000, "-0.5"},
        {120100000, "120.1"},
        {1000000000000, "1000000"},
        {-7000000, "-7"},
        {1234567890125000, "1234567890.125"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854.775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854.775808"},
    };
    for (const auto& k : casi)
        EXPECT_EQ(TImporto::DaMilionesimi(k.milionesimi).Testo(), QLatin1String(k.testo)) << k.testo;
}

// An amount as a double is the double its exact decimal text reads as, bit
// for bit, small and large, on both sides of where millionths stop being
// exact in a double.
TEST(Importo, DoubleDelTestoEsatto)
{
    std::vector<std::int64_t> casi{0, 1, -1, 5, 100000, 123456789, -987654321012, std::int64_t(1) << 53,
                                   (std::int64_t(1) << 53) - 1, -(std::int64_t(1) << 53) + 1, -(std::int64_t(1) << 53),
                                   std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
    std::uint64_t x = 88172645463325252ull;  // a fixed sequence of values of every size
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        casi.push_back(std::int64_t(x >> (i % 60)) * (i % 2 ? -1 : 1));
    }
    for (std::int64_t m : casi) {
        const TImporto v = TImporto::DaMilionesimi(m);
        EXPECT_EQ(v.ToDouble(), v.Testo().toDouble()) << m;
    }
}

TEST(Importo, ProdottiEQuote)
{
    // 1,234 at 24 % = 296.16; 1/3 of 100 = 33.333333; 100 x 2 / 3 in one step.
    EXPECT_EQ(Percento(E("1234"), E("24")), E("296.16"));
    EXPECT_EQ(E("100").Diviso(E("3")), E("33.333333"));
    EXPECT_EQ(E("100").PerQuota(E("2"), E("3")).Arrotonda(0), E("67"));
    EXPECT_EQ(E("5").Diviso(E("0")), E("0"));
    EXPECT_EQ(E("0.3") * E("86665"), E("25999.5"));
    EXPECT_EQ(Max(E("-1"), E("0")), E("0"));
    EXPECT_EQ(E("-7").AlmenoZero(), E("0"));
}

TEST(Importo, CampiInMemoriaArrotondanoAllaScrittura)
{
    TCampiTabella f;
    f.SetDecimali(2, 2);
    f.SetImporto(1, E("296.5"));
    f.SetImporto(2, E("296.505"));
    EXPECT_EQ(f.Testo(1), "297");
    EXPECT_EQ(f.Testo(2), "296.51");
    f.SetIdMaschere({1});
    f.SetImporto(3, E("1"));
    EXPECT_TRUE(f.Importo(3).Zero());
    EXPECT_FALSE(f.Esiste(3));
}
