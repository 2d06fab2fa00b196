// The road of the land and building income: a non-resident company's plots
// and buildings in the shipped land and buildings tables, the income runs started by the product's hook after the
// property screens close, the amounts written back on the rows and the RA and
// RB modules of the filing file written from them, on both engines.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "database/dataapi.h"
#include "database/resinfo.h"
#include "database/systables_trace.h"
#include "filing/makeqrv2025.h"
#include "filing/quadritelematico.h"
#include "filing/sorgentedatabase.h"
#include "framework/globals.h"
#include "product/shell/hook.h"
#include "product/shell/immobili.h"
#include "product/shell/servizi.h"
#include "product/shell/verifiche.h"
#include "property/immobili/redditiimmobili.h"
#include "tests/filing/supporto.h"
#include "tests/product/ambiente.h"

using namespace qrvtest;

namespace {

class RedditiImmobili : public ProdottoTest {
protected:
    // The land and buildings tables as shipped, under both indexes.
    void aggiungiDefinizioni(FonteMemoria& f) override
    {
        ProdottoTest::aggiungiDefinizioni(f);
        QString inf;
        for (const auto& [id, nome] : {std::pair{50, "qrv-2025-terreni.res"}, {51, "qrv-2025-fabbricati.res"}}) {
            const QString spedito = f.file.value(QString::fromLatin1(nome));
            ASSERT_FALSE(spedito.isEmpty()) << nome;
            definisci(f, id, QString::fromLatin1(nome), spedito);
            inf += QStringLiteral("[%1]\nFileRes=prova-%2\n").arg(id).arg(QString::fromLatin1(nome));
        }
        f.file["ici-2025.inf"] = inf;
    }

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
                   "giorniposs", "possesso", "redd_effet", "esenteimu", "dataregist"},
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
    EXPECT_EQ(ra["1"].value("RA052010"), "111");
    const Campi rb = Quadro(QStringLiteral("RB"), dir.path());
    EXPECT_EQ(rb["1"].value("RB001010"), "1200");
    EXPECT_EQ(rb["1"].value("RB002001"), "1000");
    EXPECT_EQ(rb["1"].value("RB002010"), "1400");
    EXPECT_EQ(rb["1"].value("RB004009"), "1");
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
