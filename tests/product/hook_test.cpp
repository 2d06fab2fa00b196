#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "filing/aggiornamentocontrolli.h"
#include "framework/globals.h"
#include "product/shell/anni.h"
#include "product/shell/hook.h"
#include "qrv_definizioni.h"
#include "tests/product/ambiente.h"
#include "tests/support/db/fontememoria.h"
#include "tests/support/db/testdb.h"

using qrvtest::colonnaRes;
using qrvtest::Invia;

namespace {
// The shipped definitions, with small descriptions of the tables of section
// RX (15) and of the property lists (50 land, 51 buildings) added to the
// product's index.
struct Definizioni {
    qrvtest::FonteMemoria fonte;
    bool carica()
    {
        if (!fonte.AggiungiSpediti())
            return false;
        ImpostaFonteDefinizioni(&fonte);
        InstallaServiziRisorse();
        return CreaResInfoList("QRV-2025.INF");
    }
    ~Definizioni()
    {
        FreeResInfoList();
        ImpostaFonteDefinizioni(nullptr);
    }
};
} // namespace

TEST(HookProdotto, IdentityAtEventOne)
{
    AzzeraPrgConf();
    EXPECT_EQ(Invia(MSG_INIT_APP), 0);
    const auto& c = PrgConf;
    EXPECT_EQ(c.AppInfo.Sigla, "QRV");
    EXPECT_EQ(c.AppInfo.Titolo, "Società di Capitali - 2025");
    EXPECT_EQ(c.AppInfo.SiglaTel, "RSC25");
    EXPECT_EQ(c.NomeFileSQ, "QRV-2025-SQ.MSK");
    EXPECT_EQ(c.NomeFileRes, "QRV-2025.INF");
    EXPECT_EQ(c.AppInfo.ResRicevute, 202);
    EXPECT_TRUE(c.GestioneVerificata);
    EXPECT_EQ(c.SelDich.FiltroCF, tlSocieta);
    // No update address but the configuration file's: nothing to look up at
    // start, for the program or for the control programs.
    EXPECT_TRUE(c.UpgradeInfo.UrlFileIni.isEmpty());
    EXPECT_TRUE(UrlFileGestioneControlli().isEmpty());
    EXPECT_EQ(c.ElencoVariazioniImmobili.IdResTerreni, 50);
    EXPECT_EQ(c.ElencoVariazioniImmobili.IdResFabbricati, 51);
}

TEST(HookProdotto, SelectionAtEventTenAndNothingElsewhere)
{
    AzzeraPrgConf();
    PrgConf.Dirs.Base = "/srv/Norvestrande/";
    PrgConf.OldDirs.Info = "/srv/Norvestrande/Fiscali/Info/";
    // Events the product does not handle answer 0 and change nothing.
    for (std::uint32_t ev : {2u, 3u, 4u, 6u, 11u, 12u, 20u, 51u, 999u})
        EXPECT_EQ(Invia(ev), 0) << ev;
    EXPECT_TRUE(PrgConf.SelDich.LabelCaption.isEmpty());

    EXPECT_EQ(Invia(MSG_INIT_PRG), 0);
    const auto& c = PrgConf;
    EXPECT_EQ(c.SelDich.LabelCaption, "Dichiarante");
    EXPECT_EQ(c.SelDich.IdRes, 3);
    EXPECT_EQ(c.SelDich.View.ListaNomeCampi, "denominazi,key1");  // two columns, not six
    EXPECT_EQ(c.SelDich.View.NomeCampoIndice, "key1");
    EXPECT_EQ(c.SelDich.View.Filtro, 63);
    EXPECT_EQ(c.SelDich.FiltroCF, tlSocieta);
    EXPECT_EQ(c.CurrDich.NomeCampoCognome, "denominazi");
    EXPECT_TRUE(c.CurrDich.NomeCampoNome.isEmpty());

    // Earlier editions: data folders and indexes under the base folder up to
    // 2007, in the old programs' Info folder from 2009 to 2012, by name alone
    // from 2013 (there is no 2008).
    const std::pair<QString, const char*> anni[] = {
        {CartellaDatiAnno(2005), "/srv/Norvestrande/2005/dati/"},
        {CartellaDatiAnno(2006), "/srv/Norvestrande/2006/dati/"},
        {CartellaDatiAnno(2007), "/srv/Norvestrande/2007/dati/"},
        {FileInfAnno(2003), "/srv/Norvestrande/2003/03qrv/INFO/03qrv.INF"},
        {FileInfAnno(2004), "/srv/Norvestrande/2004/INFO/qrv-2004.INF"},
        {FileInfAnno(2005), "/srv/Norvestrande/2005/INFO/qrv-2005.INF"},
        {FileInfAnno(2006), "/srv/Norvestrande/2006/INFO/qrv-2006.INF"},
        {FileInfAnno(2007), "/srv/Norvestrande/2007/INFO/qrv-2007.INF"},
        {FileInfAnno(2009), "/srv/Norvestrande/Fiscali/Info/qrv-2009.INF"},
        {FileInfAnno(2010), "/srv/Norvestrande/Fiscali/Info/qrv-2010.INF"},
        {FileInfAnno(2011), "/srv/Norvestrande/Fiscali/Info/qrv-2011.INF"},
        {FileInfAnno(2012), "/srv/Norvestrande/Fiscali/Info/qrv-2012.INF"},
        {FileInfAnno(2013), "qrv-2013.INF"},
        {FileInfAnno(2014), "qrv-2014.inf"},
        {FileInfAnno(2015), "qrv-2015.inf"},
        {FileInfAnno(2016), "qrv-2016.inf"},
        {FileInfAnno(2017), "qrv-2017.inf"},
        {FileInfAnno(2018), "qrv-2018.inf"},
        {FileInfAnno(2019), "qrv-2019.inf"},
        {FileInfAnno(2020), "qrv-2020.inf"},
        {FileInfAnno(2021), "qrv-2021.inf"},
        {FileInfAnno(2022), "qrv-2022.inf"},
        {FileInfAnno(2023), "qrv-2023.inf"},
        {FileInfAnno(2024), "qrv-2024.inf"},
    };
    for (const auto& [valore, atteso] : anni)
        EXPECT_EQ(valore, atteso);
    // No edition in 2008, none before 2003, none from this edition on; last
    // year's index is the one the carry-ins read.
    for (int anno : {2002, 2008, 2025, 2026})
        EXPECT_TRUE(FileInfAnno(anno).isEmpty()) << anno;
    for (int anno : {2004, 2008})
        EXPECT_TRUE(CartellaDatiAnno(anno).isEmpty()) << anno;
    EXPECT_EQ(FileInfAnnoPrecedente(), "qrv-2024.inf");
}

TEST(HookProdotto, PropertyListColumnsAtEventFive)
{
    Definizioni d;
    ASSERT_TRUE(d.carica());
    EXPECT_EQ(Invia(MSG_INIT_VIEW_LISTA_NOME_CAMPI), 0);
    const std::pair<int, const char*> liste[] = {
        {51, "key2,soggirpef,soggici,idfabbrica,idcontinua,codicecomu,indirizzo,possesso1_,categoriac,rendita,fitto,"
             "partitacat,sezione,foglio,numero,subalterno,notaricord"},
        {50, "key2,soggirpef,soggici,idterreno,idcontinua,codicecomu,notaricord"},
    };
    for (const auto& [id, campi] : liste) {
        EXPECT_EQ(ReadStringRes(id, "globale", "ViewListaNomeCampi", ""), campi) << id;
        EXPECT_EQ(ReadIntegerRes(id, "globale", "ViewListaSortOrder", 0), 1) << id;
        EXPECT_EQ(ReadStringRes(id, "globale", "ViewListaDetail", "?"), "") << id;
        EXPECT_EQ(ReadStringRes(id, "globale", "ViewListaGroupField", "?"), "") << id;
    }
}

// The shipped frontispiece: record B reads it by column number, the option
// checks and the carry-in by column name and mask id. Each row ties the n-th
// column to the name and mask id those readers give it.
TEST(HookProdotto, FrontispieceColumnsInRecordBOrder)
{
    struct Riga {
        int n;
        const char* colonna;
        int mask;
    };
    const Riga righe[] = {
        {1, "key1", 0},          {2, "denominazi", 101},  {3, "key3", 1101},        {4, "daperiodo", 108},
        {5, "aperiodo", 109},    {6, "datainizio", 110},  {7, "termlegale", 111},   {8, "situazione", 124},
        {9, "codperiodo", 126},  {11, "eventiecc", 128},  {12, "esclparam", 158},   {13, "tipocoop", 131},
        {14, "canonerai", 1154}, {15, "attcoop", 132},    {16, "esclstudi", 159},   {17, "sitpartic", 1512},
        {18, "cfrappr", 1343},   {19, "carica", 140},     {21, "cfsocrappr", 127},  {22, "key9", 860},
        {23, "key10", 861},      {24, "key11", 862},      {25, "cas160", 160},      {26, "key12", 863},
        {27, "key13", 864},      {28, "cas153", 153},     {29, "key14", 865},       {30, "key15", 866},
        {31, "cas152", 152},     {32, "cas1160", 1160},   {33, "qra", 2000},        {34, "qrb", 2001},
        {35, "qrh", 2002},       {36, "qrl", 2003},       {37, "qrt", 2004},        {38, "qro", 171},
        {39, "qrn", 170},        {40, "qrf", 164},        {41, "qrs", 175},         {42, "qtn", 963},
        {43, "qgn", 964},        {44, "qgc", 965},        {45, "qpn", 966},         {46, "qrx", 178},
        {47, "qrk", 169},        {48, "qop", 1171},       {49, "qri", 167},         {50, "qce", 343},
        {51, "qni", 1342},       {52, "qtr", 168},        {53, "q70", 301},         {54, "qrm", 210},
        {55, "qrq", 173},        {56, "qdi", 12342},      {57, "qru", 176},         {58, "qrv", 177},
        {59, "qrz", 180},        {60, "q62", 300},        {61, "cas208", 208},      {62, "consolida", 961},
        {63, "traspare", 962},   {64, "key16", 1716},     {65, "revcod1", 701},     {69, "revcod2", 704},
        {73, "revcod3", 707},    {77, "revcod4", 710},    {81, "revcod5", 713},     {85, "key4", 195},
        {86, "key5", 197},       {87, "key6", 1198},      {91, "key17", 1200},      {99, "cas155", 155},
        {100, "cas156", 156},    {101, "cas157", 157},    {102, "trust", 1962},     {103, "cas1161", 1161},
        {105, "cas2226", 2226},
    };
    const auto& fd = qrv::def::RisorsaDi(3);
    ASSERT_GE(fd.numero, 105);
    for (const Riga& r : righe) {
        const auto& c = fd.colonne[r.n - 1];
        EXPECT_EQ(c.nome, r.colonna) << "F(" << r.n << ")";
        EXPECT_EQ(c.mask, r.mask) << "F(" << r.n << ")";
    }
    // Past F(105), by name only: the verification and the section states, and
    // the fields the frontispiece's events and lists address.
    auto posizione = [&](std::string_view nome) {
        for (int i = 0; i < fd.numero; ++i)
            if (fd.colonne[i].nome == nome)
                return i + 1;
        return 0;
    };
    auto haMask = [&](int mask) {
        return std::any_of(fd.colonne, fd.colonne + fd.numero, [&](const auto& c) { return c.mask == mask; });
    };
    for (const char* nome : {"key20", "key21", "key22", "statosq", "relazsq"})
        EXPECT_GT(posizione(nome), 105) << nome;
    for (int mask : {112, 118, 196, 346, 1208})
        EXPECT_TRUE(haMask(mask)) << mask;
}

// Section RX's elements are renumbered when its table was restructured, and
// no other table's.
class HookTabelle : public ::testing::TestWithParam<qrv::DbEngine> {
protected:
    std::unique_ptr<qrvtest::TestDatabase> db;
    Definizioni def;
    void SetUp() override
    {
        QRV_REQUIRE_ENGINE(GetParam());
        db = std::make_unique<qrvtest::TestDatabase>(GetParam());
        ASSERT_TRUE(db->ok()) << db->why().toStdString();
        SetUniDB(db->db());
        ASSERT_TRUE(def.carica());
        ASSERT_TRUE(CreaTabellaDaIdRes(15, QString(), QString(), false, false));
        for (const auto& [cf, k] : {std::pair{"AAA", 2}, {"AAA", 5}, {"BBB", 3}})
            ASSERT_TRUE(InsertValoreCampo("qrv_2025_rx", {"key1", "key2", "rx001001"}, {cf, k, QString::number(k)}));
    }
    void TearDown() override { db.reset(); }
    QString elementi()
    {
        return qrvtest::scalarOf("select count(*) from qrv_2025_rx where key2 = cast(rx001001 as integer)").toString() + "/" +
               qrvtest::scalarOf("select max(key2) from qrv_2025_rx").toString();
    }
};
QRV_DB_SUITE(HookTabelle);

TEST_P(HookTabelle, RenumbersSectionRXAfterItsRestructureOnly)
{
    for (std::int32_t altra : {0, 3, 14, 16, 50})
        EXPECT_EQ(Invia(MSG_AFTER_RESTRUCTURE_FILE_DBF, altra), 0);
    EXPECT_EQ(elementi(), "3/5");  // untouched
    EXPECT_EQ(Invia(MSG_AFTER_RESTRUCTURE_FILE_DBF, 15), 0);
    EXPECT_EQ(elementi(), "0/2");  // AAA 1, 2 and BBB 1
    EXPECT_EQ(qrvtest::scalarOf("select count(*) from qrv_2025_rx where key2 = 1").toInt(), 2);
    EXPECT_EQ(qrvtest::scalarOf("select rx001001 from qrv_2025_rx where key1 = \"AAA\" and key2 = 2").toInt(), 5);
}
