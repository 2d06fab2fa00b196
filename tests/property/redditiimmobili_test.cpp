// The land and building income rules, row by row and group by group, with
// the figures worked out by hand (no database).
#include <gtest/gtest.h>

#include "property/immobili/redditiimmobili.h"

namespace {

TImporto D(const char* t) { return TImporto::Da(QString::fromLatin1(t)); }

struct Terreno {
    int titolo;
    int dom;
    int agr;
    int gg;
    const char* perc;
    const char* canone;
    int casi;
    const char* cond;
    const char* esente;
    const char* cd;
};

TCampiA Riga(const Terreno& t, int elemento = 1)
{
    TCampiA r;
    r.Elemento = elemento;
    r.Titolo = t.titolo;
    r.ValoreDominicale = TImporto(t.dom);
    r.ValoreAgrario = TImporto(t.agr);
    r.GGPossesso = t.gg;
    r.PercPossesso = D(t.perc);
    r.CanoneAffitto = D(t.canone);
    r.CasiParticolari = t.casi;
    r.ConduzAssociata = D(t.cond);
    r.EsenteIMU = QString::fromLatin1(t.esente);
    r.ColtivDiretto = QString::fromLatin1(t.cd);
    return r;
}

// The group's amounts: share/rent/IAP/not subject/advance | agrarian share/IAP/not subject/advance.
QString Testo(const TImportiTerreno& g)
{
    QStringList d, a;
    for (TImporto v : {g.QuotaDominicale, g.Affitto, g.DominicaleIAP, g.DominicaleNonSogg, g.DominicaleAcconti})
        d << v.Arrotonda(2).Testo();
    for (TImporto v : {g.QuotaAgrario, g.AgrarioIAP, g.AgrarioNonSogg, g.AgrarioAcconti})
        a << v.Arrotonda(2).Testo();
    return d.join('/') + " | " + a.join('/');
}

} // namespace

TEST(RedditiTerreni, OneRowParcels)
{
    struct Caso {
        const char* nome;
        Terreno riga;
        const char* atteso;
    };
    const Caso casi[] = {
        // 100 x 1,8 x 1,3 = 234: IMU due, so it replaces the income tax.
        {"owner, IMU due", {1, 100, 0, 365, "100", "0", 0, "0", "", ""}, "0/0/0/234/0 | 0/0/0/0"},
        {"owner, IMU exempt", {1, 100, 0, 365, "100", "0", 0, "0", "X", ""}, "234/0/0/0/234 | 0/0/0/0"},
        {"direct cultivator, IMU exempt", {1, 100, 100, 365, "100", "0", 0, "0", "X", "X"},
         "0/0/180/0/0 | 0/170/0/0"},
        // 500 x 2,34 = 1170; 80 % of it is 936.
        {"let below 80 %: the rent", {2, 500, 0, 365, "100", "700", 0, "0", "X", ""}, "0/700/0/0/700 | 0/0/0/0"},
        {"rent at 80 % exactly: the income stays", {2, 500, 0, 365, "100", "936", 0, "0", "X", ""},
         "1170/0/0/0/1170 | 0/0/0/0"},
        {"rent share of half the land", {2, 500, 0, 365, "50", "1000", 0, "0", "X", ""}, "585/0/0/0/585 | 0/0/0/0"},
        // Title 4 has no dominical income; 100 x 1,7 x 1,3 = 221.
        {"tenant", {4, 100, 100, 365, "100", "0", 0, "0", "", ""}, "0/0/0/0/0 | 221/0/0/221"},
        {"let: no agrarian income", {3, 100, 100, 365, "100", "0", 0, "0", "X", ""}, "234/0/0/0/234 | 0/0/0/0"},
        // Associated conduct: the whole agrarian income, whatever the days and share.
        {"associated conduct", {4, 0, 100, 182, "50", "0", 3, "0", "", ""}, "0/0/0/0/0 | 221/0/0/221"},
        // Young farmers: no 1,8 / 1,7 factor, the conduct percentage for the agrarian.
        {"young farmers", {4, 100, 100, 365, "100", "0", 4, "40", "", ""}, "0/0/0/0/0 | 52/0/0/52"},
        // Without associated conduct the row's own possession share: 100 x 1,3 x 50 %.
        {"young farmers, tenant without conduct", {4, 0, 100, 365, "50", "0", 4, "0", "", ""},
         "0/0/0/0/0 | 65/0/0/65"},
        // Land let to others yields no agrarian income, young farmers or not;
        // the dominical one has no 1,8 factor: 100 x 1,3.
        {"young farmers, let at free-market rent", {3, 100, 100, 365, "100", "0", 4, "40", "X", ""},
         "130/0/0/0/130 | 0/0/0/0"},
        {"young farmers, let under the regulated rent", {2, 100, 100, 365, "100", "200", 4, "40", "X", ""},
         "130/0/0/0/130 | 0/0/0/0"},
        {"loss of product", {4, 100, 100, 365, "100", "0", 2, "0", "", ""}, "0/0/0/0/0 | 0/0/0/0"},
        {"loss and young farmers", {1, 100, 100, 365, "100", "0", 6, "0", "X", ""}, "0/0/0/0/0 | 0/0/0/0"},
        // Half a year (182/365) of half the land: 234 x 182 / 365 / 2.
        {"days and share", {1, 100, 0, 182, "50", "0", 0, "0", "X", ""}, "58.34/0/0/0/58.34 | 0/0/0/0"},
    };
    for (const Caso& c : casi) {
        std::vector<TCampiA> g{Riga(c.riga)};
        EXPECT_EQ(Testo(CalcoloGruppoTerreni(g)), c.atteso) << c.nome;
    }
}

// The run's IMU mark of a land row: the user's flag, or an exemption by law
// (direct farmers; farm land of an exempt municipality, E363 is one, H501 is
// not), which makes the dominical income count instead of the IMU.
TEST(RedditiTerreni, ImuMarkKnowsTheExemptionsByLaw)
{
    struct Caso {
        const char* nome;
        const char* esente;
        const char* tipo;
        const char* comune;
        const char* marca;
    };
    const Caso casi[] = {
        {"flag set", "X", "0", "H501", "X"},
        {"flag kept as written", "1", "2", "H501", "1"},
        {"direct farmers", "", "1", "H501", "X"},
        {"direct farmers, no municipality", "", " 1", "", "X"},
        {"farm land, exempt municipality", "", "0", "E363", "X"},
        {"farm land, exempt municipality in lower case", "", "0", " e363 ", "X"},
        {"farm land, municipality not exempt", "", "0", "H501", ""},
        {"building land, exempt municipality", "", "2", "E363", ""},
        {"no land type", "", "", "E363", ""},
    };
    for (const Caso& c : casi) {
        const QString marca = MarcaImuTerreno(QString::fromLatin1(c.esente), QString::fromLatin1(c.tipo),
                                              QString::fromLatin1(c.comune));
        EXPECT_EQ(marca, QString::fromLatin1(c.marca)) << c.nome;
        // 100 x 1,8 x 1,3 = 234: the income of exempt land counts; IMU replaces it otherwise.
        Terreno t{1, 100, 0, 365, "100", "0", 0, "0", "", ""};
        std::vector<TCampiA> g{Riga(t)};
        g.front().EsenteIMU = marca;
        EXPECT_EQ(Testo(CalcoloGruppoTerreni(g)), marca.isEmpty() ? "0/0/0/234/0 | 0/0/0/0" : "234/0/0/0/234 | 0/0/0/0")
            << c.nome;
    }
}

// A parcel let for part of the year and not let for the rest: the rent of the
// let period takes the place of that period's dominical income only.
TEST(RedditiTerreni, RentReplacesOnlyItsOwnPeriod)
{
    std::vector<TCampiA> g{Riga({2, 500, 0, 181, "100", "300", 0, "0", "X", ""}, 1),
                           Riga({1, 500, 0, 184, "100", "0", 0, "0", "", ""}, 2)};
    // 1170 x 181 / 365 = 580,19, whose 80 % is above 300: the rent. 1170 x 184 / 365 = 589,81 stays.
    EXPECT_EQ(Testo(CalcoloGruppoTerreni(g)), "589.81/300/0/0/889.81 | 0/0/0/0");
    // The first row's IMU mark decides for the whole parcel.
    EXPECT_EQ(g[1].QuotaDominicale.Arrotonda(2).Testo(), "589.81");
    // One lease over two rows (the rent changed in July): the rents, 800 in
    // all, are compared with the let periods' income, 1170, whose 80 % is
    // 936: the rent replaces it, though the first period alone (580,19
    // against 500) would keep its income.
    std::vector<TCampiA> affitto{Riga({2, 500, 0, 181, "100", "500", 0, "0", "X", ""}, 1),
                                 Riga({2, 500, 0, 184, "100", "300", 0, "0", "X", ""}, 2)};
    EXPECT_EQ(Testo(CalcoloGruppoTerreni(affitto)), "0/800/0/0/800 | 0/0/0/0");
    // The same lease and a period not let: that period keeps its income, 1170 x 100 / 365.
    affitto.push_back(Riga({1, 500, 0, 100, "100", "0", 0, "0", "", ""}, 3));
    affitto[0].GGPossesso = 100;
    affitto[1].GGPossesso = 165;
    // Let: 1170 x 265 / 365 = 849,45, 80 % 679,56, below 800: the income stays, 1170 in all.
    EXPECT_EQ(Testo(CalcoloGruppoTerreni(affitto)), "1170/0/0/0/1170 | 0/0/0/0");
    // Many periods: a group has no fixed size.
    std::vector<TCampiA> lunga;
    for (int i = 1; i <= 120; ++i)
        lunga.push_back(Riga({1, 365, 0, 1, "100", "0", 0, "0", "X", ""}, i));
    EXPECT_EQ(Testo(CalcoloGruppoTerreni(lunga)), "280.8/0/0/0/280.8 | 0/0/0/0");  // 120 x 2,34
}

namespace {

struct Fabbricato {
    int utilizzo;
    int rendita;
    int gg;
    const char* perc;
    const char* canone;
    int casi;
    const char* ced;
    const char* imu;
};

TCampiB RigaB(const Fabbricato& f, int elemento = 1)
{
    TCampiB r;
    r.Elemento = elemento;
    r.Utilizzo = f.utilizzo;
    r.Rendita = TImporto(f.rendita);
    r.GGPossesso = f.gg;
    r.PercPossesso = D(f.perc);
    r.CanoneAffitto = D(f.canone);
    r.CasiParticolari = f.casi;
    r.CedolareSecca = QString::fromLatin1(f.ced);
    r.EsenteIMU = QString::fromLatin1(f.imu);
    return r;
}

// taxable/main dwelling/main dwelling with IMU/not subject/21 %/10 %/26 %
QString Testo(const TImportiFabbricato& g)
{
    QStringList l;
    for (TImporto v : {g.Imponibile, g.ImpAbitPrinc, g.ImpAbitPrincNonSogg, g.ImpNonSoggetto, g.ImpCedSecca21,
                       g.ImpCedSecca10, g.ImpCedSecca26})
        l << v.Arrotonda(2).Testo();
    return l.join('/');
}

} // namespace

TEST(RedditiFabbricati, RowShares)
{
    struct Caso {
        Fabbricato riga;
        const char* rendita;
        const char* affitto;
    };
    const Caso casi[] = {
        {{3, 1000, 365, "100", "0", 0, "", ""}, "1050", "0"},
        {{3, 1000, 73, "50", "0", 0, "", ""}, "105", "0"},           // 1050 x 73/365 x 50 %
        {{16, 1000, 10, "20", "0", 0, "", ""}, "1000", "0"},         // partnership income as it is
        {{17, 1000, 10, "20", "0", 0, "", ""}, "1000", "0"},
        {{3, 1000, 365, "50", "1200", 5, "", ""}, "525", "1200"},    // the co-owner's own rent
        {{3, 1000, 365, "50", "1200", 8, "", ""}, "525", "1200"},
        {{3, 1000, 365, "50", "1200", 0, "", ""}, "525", "600"},
        {{3, 1000, 100, "50", "1200", 0, "", ""}, "143.84", "600"},  // the rent is not scaled by days
    };
    for (const Caso& c : casi) {
        TCampiB r = RigaB(c.riga);
        CalcoloFabbricato(r);
        EXPECT_EQ(r.QuotaRendita.Arrotonda(2).Testo(), c.rendita) << c.riga.utilizzo << " " << c.riga.gg;
        EXPECT_EQ(r.QuotaAffitto.Arrotonda(2).Testo(), c.affitto) << c.riga.utilizzo << " " << c.riga.casi;
    }
}

TEST(RedditiFabbricati, OneBuildingByUsage)
{
    struct Caso {
        const char* nome;
        std::vector<Fabbricato> righe;
        const char* atteso;
    };
    // Rendita 1000 gives a share of 1050 at 365 days and 100 %.
    const Caso casi[] = {
        {"main dwelling", {{1, 1000, 365, "100", "0", 0, "", ""}}, "0/1050/0/0/0/0/0"},
        {"main dwelling with IMU", {{5, 1000, 365, "100", "0", 0, "", "2"}}, "0/0/1050/0/0/0/0"},
        {"at disposal, IMU due", {{2, 1000, 365, "100", "0", 0, "", ""}}, "0/0/0/1400/0/0/0"},
        {"at disposal, IMU exempt", {{2, 1000, 365, "100", "0", 0, "", "X"}}, "1400/0/0/0/0/0/0"},
        {"at disposal, case 3", {{2, 1000, 365, "100", "0", 0, "", "3"}}, "700/0/0/700/0/0/0"},
        {"let, rendita and rent tie", {{3, 1000, 365, "100", "1050", 0, "", ""}}, "1050/0/0/0/0/0/0"},
        {"let, rent above", {{3, 1000, 365, "100", "1200", 0, "", ""}}, "1200/0/0/0/0/0/0"},
        {"let, flat rate 21 %", {{3, 1000, 365, "100", "1200", 0, "1", ""}}, "0/0/0/0/1200/0/0"},
        {"let, flat rate 26 %", {{3, 1000, 365, "100", "900", 0, "3", ""}}, "0/0/0/0/0/0/1050"},
        {"legally fixed rent", {{4, 1000, 365, "100", "800", 0, "", ""}}, "800/0/0/0/0/0/0"},
        {"agreed rent, rent above: 70 %", {{8, 1000, 365, "100", "1200", 0, "", ""}}, "840/0/0/0/0/0/0"},
        {"agreed rent, rendita above: 70 %", {{8, 1000, 365, "100", "1000", 0, "", ""}}, "735/0/0/0/0/0/0"},
        {"agreed rent, flat rate 10 %", {{8, 1000, 365, "100", "1200", 0, "2", ""}}, "0/0/0/0/0/1200/0"},
        {"dwelling and business", {{6, 1000, 365, "100", "0", 0, "", ""}}, "525/525/0/0/0/0/0"},
        {"dwelling and business, IMU due", {{6, 1000, 365, "100", "0", 0, "", "2"}}, "0/0/525/525/0/0/0"},
        {"other cases, special case 1", {{9, 1000, 365, "100", "0", 1, "", ""}}, "0/0/0/0/0/0/0"},
        {"free use", {{10, 1000, 365, "100", "0", 0, "", ""}}, "0/0/0/1050/0/0/0"},
        {"earthquake, lent free", {{15, 1000, 365, "100", "0", 0, "", "X"}}, "735/0/0/0/0/0/0"},
        {"partnership, taxable", {{16, 1000, 1, "1", "0", 0, "", ""}}, "1000/0/0/0/0/0/0"},
        {"partnership, not taxable", {{17, 1000, 1, "1", "0", 0, "", ""}}, "0/0/0/1000/0/0/0"},
        // Partly main dwelling, partly let: the rendita wins ties.
        {"part let, tie", {{11, 1000, 365, "100", "1050", 0, "", ""}}, "0/1050/0/0/0/0/0"},
        {"part let, rent above", {{11, 1000, 365, "100", "1200", 0, "", ""}}, "1200/0/0/0/0/0/0"},
        {"part let at agreed rent", {{12, 1000, 365, "100", "1000", 0, "", ""}}, "0/735/0/0/0/0/0"},
        {"part let, flat rate 10 %", {{12, 1000, 365, "100", "1200", 0, "1", ""}}, "0/0/0/0/0/1200/0"},
        // The last such row's IMU case decides the main-dwelling side.
        {"part let, two rows",
         {{11, 1000, 365, "100", "0", 0, "", ""}, {11, 1000, 365, "100", "0", 0, "", "2"}},
         "0/0/2100/0/0/0/0"},
        // A let row and a row at disposal of the same building.
        {"let and at disposal",
         {{3, 1000, 182, "100", "600", 0, "", ""}, {2, 1000, 183, "100", "0", 0, "", ""}},
         "600/0/0/701.92/0/0/0"},
    };
    for (const Caso& c : casi) {
        std::vector<TCampiB> g;
        int e = 0;
        for (const Fabbricato& f : c.righe)
            g.push_back(RigaB(f, ++e));
        EXPECT_EQ(Testo(CalcoloGruppoFabbricati(g)), c.atteso) << c.nome;
    }
}

// No row loses its income: a row without usage code inside a building, a usage
// no rule names, a main-dwelling side under an IMU case that is not a main
// dwelling's and a part let at agreed rent under the 26 % rate all count.
TEST(RedditiFabbricati, NoUsageLosesItsIncome)
{
    struct Caso {
        const char* nome;
        std::vector<Fabbricato> righe;
        const char* atteso;
    };
    const Caso casi[] = {
        {"usage 0 inside the building, rows after it counted",
         {{3, 1000, 365, "100", "0", 0, "", ""}, {0, 1000, 365, "100", "0", 0, "", ""}, {3, 1000, 365, "100", "0", 0, "", ""}},
         "2100/0/0/1050/0/0/0"},
        {"usage 7, IMU exempt", {{7, 1000, 365, "100", "0", 0, "", "1"}}, "1050/0/0/0/0/0/0"},
        {"usage 13, IMU due", {{13, 1000, 365, "100", "0", 0, "", ""}}, "0/0/0/1050/0/0/0"},
        {"usage 25, case 3", {{25, 1000, 365, "100", "0", 0, "", "3"}}, "525/0/0/525/0/0/0"},
        {"part let, IMU exempt, rendita above", {{11, 1000, 365, "100", "500", 0, "", "1"}}, "1050/0/0/0/0/0/0"},
        {"main dwelling, IMU exempt", {{1, 1000, 365, "100", "0", 0, "", "X"}}, "1050/0/0/0/0/0/0"},
        {"part let at agreed rent, 26 %", {{12, 1000, 365, "100", "1200", 0, "3", ""}}, "0/0/0/0/0/0/1200"},
        {"let with an unknown flat-rate code", {{3, 1000, 365, "100", "1200", 0, "9", ""}}, "1200/0/0/0/0/0/0"},
    };
    for (const Caso& c : casi) {
        std::vector<TCampiB> g;
        int e = 0;
        for (const Fabbricato& f : c.righe)
            g.push_back(RigaB(f, ++e));
        EXPECT_EQ(Testo(CalcoloGruppoFabbricati(g)), c.atteso) << c.nome;
        for (const TCampiB& r : g)
            EXPECT_FALSE(r.QuotaRendita.Zero()) << c.nome << " row " << r.Elemento;
    }
}
