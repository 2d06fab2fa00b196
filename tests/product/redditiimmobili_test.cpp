// The road of the land and building income: a non-resident company's plots
// and buildings in the shipped land and buildings tables, the income runs started by the product's hook after the
// property screens close, the amounts written back on the rows and the RA and
// RB modules of the filing file written from them, on both engines.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/systables_trace.h"
#include "database/tabellegenerali.h"
#include "database/tablecreate.h"
#include "filing/makeqrv2025.h"
#include "filing/quadritelematico.h"
#include "filing/sorgentedatabase.h"
#include "framework/globals.h"
#include "product/shell/hook.h"
#include "product/shell/immobili.h"
#include "product/shell/servizi.h"
#include "product/shell/verifiche.h"
#include "masks/engine/maskform.h"
#include "masks/engine/maskobj.h"
#include "product/sections/quadri.h"
#include "product/shell/apriquadro.h"
#include "property/immobili/fabbricati.h"
#include "property/immobili/immobili.h"
#include "property/immobili/redditiimmobili.h"
#include "property/immobili/terreni.h"
#include "tests/filing/modello.h"
#include "tests/filing/supporto.h"
#include "tests/product/ambiente.h"
#include "tests/product/apertura.h"
#include "tests/product/immobiliprova.h"

using namespace qrvtest;
using namespace qrv::immobili;

namespace {

class RedditiImmobili : public ProdottoTest {
protected:
    void terreno(int key2, const QString& id, const QString& continua, const QVariantList& dati)
    {
        inserisci(GetNomeTabellaRes(50),
                  {"key1", "key2", "idterreno", "idcontinua", "continuaz", "soggirpef", "titolo", "valoredom", "valoreagr",
                   "ggpossesso", "possesso", "canonefitt", "esenteimu"},
                  QVariantList{PrgConf.CurrDich.CodFiscEsteso, key2, id, continua, continua.isEmpty() ? "" : "X", "X"} + dati);
    }

    void fabbricato(int key2, const QString& id, const QString& continua, const QVariantList& dati,
                    const QString& chiave = QString())
    {
        inserisci(GetNomeTabellaRes(51),
                  {"key1", "key2", "idfabbrica", "idcontinua", "continuaz", "soggirpef", "utilizzo", "renditair",
                   "giorniposs", "possesso", "fitto", "esenteimu", "dataregist"},
                  QVariantList{chiave.isEmpty() ? PrgConf.CurrDich.CodFiscEsteso : chiave, key2, id, continua,
                               continua.isEmpty() ? "" : "X", "X"} +
                      dati);
    }

    // A column of the row key2 of the land (50) or buildings (51) table.
    double colonna(int IdRes, int key2, const char* nome, const QString& chiave = QString())
    {
        return valore(QStringLiteral("select %1 from %2 where key1 = \"%3\" and key2 = %4")
                          .arg(QLatin1String(nome), GetNomeTabellaRes(IdRes),
                               chiave.isEmpty() ? PrgConf.CurrDich.CodFiscEsteso : chiave)
                          .arg(key2))
            .toDouble();
    }
};
QRV_DB_SUITE(RedditiImmobili);

using Campi = QMap<QString, QMap<QString, QString>>;

// The work lines of one quadro of the current return: module -> code -> value.
Campi Quadro(const QString& Codice, const QString& Cartella)
{
    TSorgenteDatabase s;
    auto w = supporto::ScrittoreStampa(s, Cartella);
    w->IniziaDichiarazione(PrgConf.CurrDich.CodFiscEsteso);
    ScrivoQuadro(*w, *CercaQuadroTelematico(Codice));
    Campi c;
    for (const QByteArray& r : w->RigheDettaglio()) {
        const QList<QByteArray> p = r.split('|');
        c[QString::fromLatin1(p[0])][QString::fromLatin1(p[1].left(8))] = QString::fromLatin1(p[1].mid(8)).trimmed();
    }
    return c;
}

} // namespace

TEST_P(RedditiImmobili, HookComputesTheIncomeThatRAAndRBCarry)
{
    anagrafica(QStringLiteral("35"));
    aggiorna(GetNomeTabellaRes(3), {"daperiodo"}, {QStringLiteral("01/01/2024")});
    ASSERT_TRUE(IsNonResidenteDal2015());
    // Plots: titolo, valoredom, valoreagr, days, %, rent, IMU mark.
    terreno(1, "TE1", "", {"1", 99.5, 50, 365, 100, 0, "X"});  // 99,50 loaded as 100
    // A parcel let for 181 days, then farmed by its owner: the rent replaces
    // the let period's dominical income only.
    terreno(2, "TE2", "", {"2", 500, 0, 181, 100, 300, "X"});
    terreno(3, "TE3", "TE2", {"1", 500, 0, 184, 100, 0, ""});
    inserisci(GetNomeTabellaRes(50), {"key1", "key2", "idterreno", "valoredom", "quotadom"},
              {PrgConf.CurrDich.CodFiscEsteso, 4, "TE4", 1000, 7});  // not for the return
    // Buildings: usage, rendita, days, %, rent, IMU case, registration.
    fabbricato(1, "FB1", "", {"3", 1000, 365, 100, 1200, "", "01/02/2024"});
    fabbricato(2, "FB2", "", {"2", 999.5, 365, 100, 0, "X", ""});
    // A building of group D whose second period has no usage code.
    fabbricato(3, "FB3", "", {"9", 2000, 182, 100, 0, "", ""});
    fabbricato(4, "FB4", "FB3", {"0", 2000, 183, 100, 0, "", ""});
    ASSERT_TRUE(ScriviTraceLog(Contribuente + QStringLiteral("-IMMOBILI-2025.RIC"), QStringLiteral("immobili")));
    ServiziProdotto().CalcoloTerreniIrpef = CalcolaRedditiTerreni;
    ServiziProdotto().CalcoloFabbricatiIrpef = CalcolaRedditiFabbricati;
    AfterFreeMaskFormPrg(51);
    EXPECT_FALSE(EsisteTraceLog(Contribuente + QStringLiteral("-IMMOBILI-2025.RIC")));

    struct Atteso {
        int IdRes, key2;
        const char* colonna;
        double valore;
    };
    const Atteso attesi[] = {
        {50, 1, "quotadom", 234},  {50, 1, "quotaagr", 111},  // 110,50 half up
        {50, 1, "domxacc", 234},   {50, 2, "quotadom", 590},  // 1170 x 184 / 365
        {50, 2, "quotacan", 300},  {50, 2, "domxacc", 890},   {50, 3, "quotadom", 0},
        {50, 3, "quotacan", 0},    {50, 4, "quotadom", 7},    // untouched
        {51, 1, "quotairpef", 1050}, {51, 1, "quotacan", 1200}, {51, 1, "impirpef", 1200},
        {51, 2, "impirpef", 1400}, {51, 3, "impnonsogg", 2100}, {51, 3, "impirpef", 0},
        {51, 4, "impnonsogg", 0},
    };
    for (const Atteso& a : attesi)
        EXPECT_DOUBLE_EQ(colonna(a.IdRes, a.key2, a.colonna), a.valore) << a.IdRes << "/" << a.key2 << " " << a.colonna;
    // Each period of the building keeps its own rendita share: 2100 x 183 / 365.
    EXPECT_NEAR(colonna(51, 4, "quotairpef"), 1052.88, 0.005);

    QTemporaryDir dir;
    const Campi ra = Quadro(QStringLiteral("RA"), dir.path());
    EXPECT_EQ(ra["1"].value("RA001001"), "100");
    EXPECT_EQ(ra["1"].value("RA001009"), "234");
    EXPECT_EQ(ra["1"].value("RA002009"), "890");
    EXPECT_EQ(ra["1"].value("RA003008"), "1");  // the continuation follows its parcel
    EXPECT_EQ(ra["1"].value("RA052009"), "1124");
    EXPECT_FALSE(ra["1"].contains("RA052010"));  // the model totals the dominical income only
    const Campi rb = Quadro(QStringLiteral("RB"), dir.path());
    EXPECT_EQ(rb["1"].value("RB001010"), "1200");
    EXPECT_EQ(rb["1"].value("RB002001"), "1000");
    EXPECT_EQ(rb["1"].value("RB002010"), "1400");
    EXPECT_EQ(rb["1"].value("RB004009"), "1");
    EXPECT_EQ(rb["1"].value("RB035010"), "2600");  // the lines' column 10
}

// One lease under the regulated rent over two rows of a parcel (the rent
// changed in July): the two rents, 800, are compared with the let periods'
// dominical income, 1170, whose 80 % is 936, and take its place in RA; the
// first period alone (500 against 580.19) would have kept its income.
TEST_P(RedditiImmobili, SplitLeaseRentTestedOnTheParcelSums)
{
    anagrafica(QStringLiteral("35"));
    aggiorna(GetNomeTabellaRes(3), {"daperiodo"}, {QStringLiteral("01/01/2024")});
    terreno(1, "TE1", "", {"2", 500, 0, 181, 100, 500, "X"});
    terreno(2, "TE2", "TE1", {"2", 500, 0, 184, 100, 300, "X"});
    TImpTer t;
    t.Run();
    EXPECT_EQ(t.Imp_Dominicale.Testo(), "800");
    EXPECT_DOUBLE_EQ(colonna(50, 1, "quotadom"), 0);
    EXPECT_DOUBLE_EQ(colonna(50, 1, "quotacan"), 800);
    EXPECT_DOUBLE_EQ(colonna(50, 1, "domxacc"), 800);
    QTemporaryDir dir;
    const Campi ra = Quadro(QStringLiteral("RA"), dir.path());
    EXPECT_EQ(ra["1"].value("RA001009"), "800");
    EXPECT_EQ(ra["1"].value("RA052009"), "800");
}

// The runs and the rental references find the rows under the extended tax
// code, the key the rows are kept under, not the real one.
TEST_P(RedditiImmobili, RowsAreFoundByTheExtendedTaxCode)
{
    PrgConf.CurrDich.CodFiscEsteso = Contribuente + QStringLiteral("-2");
    fabbricato(1, "FB1", "", {"3", 1000, 365, 100, 1200, "", "01/02/2024"});
    fabbricato(1, "FB1", "", {"3", 1000, 365, 100, 1200, "", "01/02/2024"}, Contribuente);
    TImpFab f;
    f.Run();
    EXPECT_EQ(f.Imponibile_Fabbricati.Testo(), "1200");
    EXPECT_DOUBLE_EQ(colonna(51, 1, "impirpef"), 1200);
    EXPECT_DOUBLE_EQ(colonna(51, 1, "impirpef", Contribuente), 0);
    ScrivoRiferimentoAffitto(34);
    EXPECT_EQ(valore(QStringLiteral("select nordine from %1 where key1 = \"%2\"")
                         .arg(GetNomeTabellaRes(51), PrgConf.CurrDich.CodFiscEsteso))
                  .toString(),
              "1");
}

// RN's carry-in computes the property incomes first, so that what it reads
// of them is current: a let building's rent reaches its row as RN opens.
TEST_P(RedditiImmobili, RNCarryInComputesThePropertyIncome)
{
    anagrafica(QStringLiteral("35"));
    fabbricato(1, "FB1", "", {"3", 1000, 365, 100, 1200, "", ""});
    ServiziProdotto().CalcoloTerreniIrpef = CalcolaRedditiTerreni;
    ServiziProdotto().CalcoloFabbricatiIrpef = CalcolaRedditiFabbricati;
    std::vector<Aperta> aperte;
    scriptSezioni(aperte);
    ASSERT_TRUE(ApriQuadroRN());
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_DOUBLE_EQ(colonna(51, 1, "impirpef"), 1200);
}

// The taxpayer's totals are whole euros after every building: two buildings of
// 10,40 each make 20, not 21; each first row holds its own 10.
TEST_P(RedditiImmobili, TotalsAreRoundedAfterEachBuilding)
{
    fabbricato(1, "FB1", "", {"3", 0, 365, 100, 10.4, "", ""});
    fabbricato(2, "FB2", "", {"3", 0, 365, 100, 10.4, "", ""});
    TImpFab f;
    f.Run();
    EXPECT_EQ(f.Imponibile_Fabbricati.Testo(), "20");
    EXPECT_DOUBLE_EQ(colonna(51, 1, "impirpef"), 10);
    EXPECT_DOUBLE_EQ(colonna(51, 2, "impirpef"), 10);
    EXPECT_DOUBLE_EQ(colonna(51, 2, "quotacan"), 10.4);
}

namespace {

// The screens opened from the tree through the product's hook.
class StradaImmobili : public ProvaImmobili {};
QRV_DB_SUITE(StradaImmobili);

} // namespace

// A non-resident company types three buildings and two plots of Rome (rates:
// code 1 at 1.06 % for buildings, code 2 at 0.76 % for farm land) in the two
// screens opened from the tree; each saved row carries its IMU and the June
// and December instalments, closing the screens computes the incomes, and
// the filing file carries them in RA and RB.
TEST_P(StradaImmobili, ScreensFromTheTreeToTheFilingFile)
{
    anagrafica(QStringLiteral("35"));
    aggiorna(GetNomeTabellaRes(3), {"daperiodo"}, {QStringLiteral("01/01/2024")});
    ASSERT_TRUE(IsNonResidenteDal2015());
    const QString aliquote = GetNomeTabellaRes(111, 0, QStringLiteral("ICI-2025.INF"));
    const QStringList colonne{"key1", "key2", "tiporec", "a_codaliq", "a_subaliq", "a_aliquota", "a_descraliq"};
    inserisci(aliquote, {"key1", "key2", "tiporec"}, {"H501", 1, "C"});
    inserisci(aliquote, colonne, {"H501", 2, "A", 1, "", "1,06", "Altri fabbricati"});
    inserisci(aliquote, colonne, {"H501", 3, "A", 2, "", "0,76", "Terreni agricoli"});
    // The screens check the municipality against the general table.
    ASSERT_TRUE(CreaTabella(TabellaComuni, CampiTabellaGenerale(TabellaComuni)));
    inserisci(TabellaComuni, {"key1", "cap", "comune", "prov"}, {"H501", "00100", "ROMA", "RM"});
    ServiziProdotto().ApriFabbricati = ApriFabbricati;
    ServiziProdotto().RicalcoloFabbricati = RicalcoloFabbricati;
    ServiziProdotto().ApriTerreni = ApriTerreni;
    ServiziProdotto().CalcoloTerreniIrpef = CalcolaRedditiTerreni;
    ServiziProdotto().CalcoloFabbricatiIrpef = CalcolaRedditiFabbricati;

    scriptSezioni(aperte, [&](TMaskForm& f) {
        if (f.CurrIdRes == 51) {
            riga(f, {{cfComune, "H501"}, {cfCategoria, "D7"}, {cfRendita, "1000"}, {cfUtilizzo, "9"},
                     {cfGiorni, "365"}, {cfPercIrpef, "100"}, {cfCodAliquota, "1"}});
            riga(f, {{cfComune, "H501"}, {cfCategoria, "A10"}, {cfRendita, "600"}, {cfUtilizzo, "9"},
                     {cfGiorni, "365"}, {cfPercIrpef, "100"}, {cfCodAliquota, "1"}});
            riga(f, {{cfComune, "H501"}, {cfCategoria, "C1"}, {cfRendita, "400"}, {cfUtilizzo, "3"},
                     {cfGiorni, "365"}, {cfPercIrpef, "100"}, {cfCanone, "6000"}, {cfCodAliquota, "1"}});
        } else {
            // Farm land of the company, and land it farms as a professional farmer.
            riga(f, {{105, "H501"}, {117, "100"}, {119, "1"}, {120, "50"}, {122, "365"}, {123, "100"}, {142, "0"},
                     {138, "100"}, {146, "2"}, {5030, "1"}});
            riga(f, {{105, "H501"}, {117, "200"}, {119, "1"}, {120, "100"}, {122, "365"}, {123, "100"}, {142, "1"},
                     {138, "200"}, {146, "2"}});
        }
        f.Esci(0);
    });
    // The main window tells the hook when a screen is freed.
    ApriQuadroPrg(316);
    EXPECT_TRUE(EsisteTraceLog(MarcaRicalcoloImmobili(Contribuente)));
    Invia(MSG_AFTER_FREE_MASKFORM, 51);
    ApriQuadroPrg(315);
    EXPECT_TRUE(EsisteTraceLog(MarcaRicalcoloImmobili(Contribuente)));
    Invia(MSG_AFTER_FREE_MASKFORM, 50);
    ASSERT_EQ(aperte.size(), 2u);
    EXPECT_EQ(aperte[0].idRes, 51);
    EXPECT_EQ(aperte[1].idRes, 50);

    // Buildings, cadastral income x 1.05 x multiplier:
    //  D7 1000 x 65 = 68250: state 0.76 % = 518.70, Rome the other 0.30 % = 204.75;
    //  A10 600 x 80 = 50400: Rome 1.06 % = 534.24;
    //  C1 400 x 55 = 23100: Rome 1.06 % = 244.86;
    // held all year: half of each by June, half in December, paid in cents
    // (Rome's 204.75: 102.38 by June, 102.37 in December).
    EXPECT_EQ(colonna(51, "baseimu"), (QStringList{"68250", "50400", "23100"}));
    EXPECT_EQ(colonna(51, "impstato"), (QStringList{"518.7", "0", "0"}));
    EXPECT_EQ(colonna(51, "impcomune"), (QStringList{"204.75", "534.24", "244.86"}));
    EXPECT_EQ(colonna(51, "accstato"), (QStringList{"259.35", "0", "0"}));
    EXPECT_EQ(colonna(51, "acc1comune"), (QStringList{"102.38", "267.12", "122.43"}));
    EXPECT_EQ(colonna(51, "sdostato"), (QStringList{"259.35", "0", "0"}));
    EXPECT_EQ(colonna(51, "sdocomune"), (QStringList{"102.37", "267.12", "122.43"}));
    // Land, dominical income x 1.25 x 135 at 0.76 %: 100 gives 16875 and
    // 128.25, paid in cents (64.13 by June, 64.12 in December); the
    // professional farmer's land is exempt.
    EXPECT_EQ(colonna(50, "baseimu").first(), "16875");
    EXPECT_EQ(colonna(50, "imucomune"), (QStringList{"128.25", "0"}));
    EXPECT_EQ(colonna(50, "acccomune"), (QStringList{"64.13", "0"}));
    EXPECT_EQ(colonna(50, "sdocomune"), (QStringList{"64.12", "0"}));

    // Closing the screens computed the incomes. Land: 100 x 1.8 x 1.3 = 234
    // replaced by IMU; agrarian 50 x 1.7 x 1.3 = 110.50, 111; the farmer's
    // land counts without the 30 %: 200 x 1.8 = 360, 100 x 1.7 = 170.
    // Buildings: the non-let ones are replaced by IMU (1050, 630); the let
    // one yields its rent net of 5 %, 5700, above its revalued 420.
    EXPECT_FALSE(EsisteTraceLog(MarcaRicalcoloImmobili(Contribuente)));
    EXPECT_EQ(colonna(50, "domnonsogg"), (QStringList{"234", "0"}));
    EXPECT_EQ(colonna(50, "quotadomiap"), (QStringList{"0", "360"}));
    EXPECT_EQ(colonna(50, "quotaagr"), (QStringList{"111", "0"}));
    EXPECT_EQ(colonna(50, "quotaagriap"), (QStringList{"0", "170"}));
    EXPECT_EQ(colonna(51, "impnonsogg"), (QStringList{"1050", "630", "0"}));
    EXPECT_EQ(colonna(51, "impirpef"), (QStringList{"0", "0", "5700"}));

    QTemporaryDir dir;
    const Campi ra = Quadro(QStringLiteral("RA"), dir.path());
    const Campi rb = Quadro(QStringLiteral("RB"), dir.path());
    // RA: each plot's data, the agrarian income 111 of the first, its
    // production of plants.
    const std::pair<const char*, const char*> attesiRA[] = {
        {"RA001001", "100"}, {"RA001003", "50"}, {"RA001004", "365"}, {"RA001005", "100"}, {"RA001010", "111"},
        {"RA001011", "1"},   {"RA002011", ""},
        {"RA002001", "200"}, {"RA002003", "100"}, {"RA002004", "365"},
    };
    for (const auto& [codice, v] : attesiRA)
        EXPECT_EQ(ra["1"].value(QString::fromLatin1(codice)), QString::fromLatin1(v)) << codice;
    // RB: cadastral incomes, usages, days, shares and municipality of the
    // three buildings; the let one's rent net of 5 % (5700) and its income.
    const std::pair<const char*, const char*> attesiRB[] = {
        {"RB001001", "1000"}, {"RB001002", "9"}, {"RB001003", "365"}, {"RB001004", "100"}, {"RB001011", "H501"},
        {"RB002001", "600"},  {"RB002002", "9"}, {"RB003001", "400"}, {"RB003002", "3"},   {"RB003006", "5700"},
        {"RB003010", "5700"}, {"RB003011", "H501"},
    };
    for (const auto& [codice, v] : attesiRB)
        EXPECT_EQ(rb["1"].value(QString::fromLatin1(codice)), QString::fromLatin1(v)) << codice;
    // The incomes replaced by IMU do not reach the return.
    EXPECT_EQ(rb["1"].value("RB001010"), "");
    EXPECT_EQ(ra["1"].value("RA001009"), "");
    // Every code written is one of the model's boxes, with a value of its format.
    EXPECT_TRUE(modello::ControllaCodici(ra).isEmpty());
    EXPECT_TRUE(modello::ControllaCodici(rb).isEmpty());
}

// Land granted to young farmers, typed in the land screen opened from the
// tree: the tenant's agrarian income counts on his own possession share (he
// has no associated conduct), 100 x 1.3 = 130; the owner who lets his land
// at free-market rent has none, whatever the conduct percentage typed.
TEST_P(StradaImmobili, YoungFarmersAgrarianIncomeReachesRA)
{
    anagrafica(QStringLiteral("35"));
    aggiorna(GetNomeTabellaRes(3), {"daperiodo"}, {QStringLiteral("01/01/2024")});
    ASSERT_TRUE(IsNonResidenteDal2015());
    inserisci(GetNomeTabellaRes(111, 0, QStringLiteral("ICI-2025.INF")),
              {"key1", "key2", "tiporec", "a_codaliq", "a_subaliq", "a_aliquota", "a_descraliq"},
              {"H501", 1, "A", 1, "", "0,76", "Terreni agricoli"});
    ASSERT_TRUE(CreaTabella(TabellaComuni, CampiTabellaGenerale(TabellaComuni)));
    inserisci(TabellaComuni, {"key1", "cap", "comune", "prov"}, {"H501", "00100", "ROMA", "RM"});
    ServiziProdotto().ApriTerreni = ApriTerreni;
    ServiziProdotto().CalcoloTerreniIrpef = CalcolaRedditiTerreni;
    ServiziProdotto().CalcoloFabbricatiIrpef = CalcolaRedditiFabbricati;
    scriptSezioni(aperte, [&](TMaskForm& f) {
        riga(f, {{105, "H501"}, {117, "100"}, {119, "4"}, {120, "100"}, {122, "365"}, {123, "100"}, {125, "4"},
                 {142, "0"}, {138, "100"}});
        riga(f, {{105, "H501"}, {117, "100"}, {119, "3"}, {120, "100"}, {122, "365"}, {123, "100"}, {125, "4"},
                 {127, "40"}, {142, "0"}, {138, "100"}});
        f.Esci(0);
    });
    ApriQuadroPrg(315);
    Invia(MSG_AFTER_FREE_MASKFORM, 50);
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(colonna(50, "quotaagr"), (QStringList{"130", "0"}));
    QTemporaryDir dir;
    const Campi ra = Quadro(QStringLiteral("RA"), dir.path());
    EXPECT_EQ(ra["1"].value("RA001010"), "130");
    EXPECT_EQ(ra["1"].value("RA002010"), "");
    EXPECT_FALSE(ra["1"].contains("RA052010"));
}
