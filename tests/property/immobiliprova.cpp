/*
 * Builds the state a property test starts from and takes it down again. SetUp puts last year's
 * index and resources in memory beside the shipped files, opens the starting database, starts the
 * locks on it, creates last year's tables, and last of all enters the taxpayer in the global
 * PrgConf. The row and SQL helpers then work on those tables through the names held as constants.
 * TearDown resets PrgConf and ends the locks before the base class takes over, because both
 * outlive a single fixture object.
 */
#include "tests/property/immobiliprova.h"

#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "framework/globals.h"
#include "masks/widgets/lockforms.h"

namespace qrvtest {

const QString ImmobiliTest::kReale = QStringLiteral("01234567890");
const QString ImmobiliTest::kEsteso = QStringLiteral("01234567890_2");
const QString ImmobiliTest::kTerreni = QStringLiteral("qrv_2025_terreni");
const QString ImmobiliTest::kFabbricati = QStringLiteral("qrv_2025_fabbricati");
// These names do not follow the pattern of this year's tables, so a routine that built the name
// from the year instead of reading the index would not find them.
const QString ImmobiliTest::kTerreniPrec = QStringLiteral("imu_prova_terreni_2024");
const QString ImmobiliTest::kFabbricatiPrec = QStringLiteral("imu_prova_fabbricati_2024");

namespace {

// One definition serves both of last year's tables; the parameters are the three column names that
// differ. An identifier takes nine characters, two letters and seven digits, and idcontinua has
// the same width because it holds another row's identifier.
TListaCampiDef campiImmobili(const QString& Id, const QString& Valore, const QString& Comune)
{
    return CreaListaCampi({{"key1", tcText, 16}, {"key2", tcInteger, 0}, {Id, tcText, 9}, {"idcontinua", tcText, 9},
                           {"continuaz", tcText, 1}, {"soggici", tcText, 1}, {Valore, tcFloat, 0},
                           {"accstato", tcFloat, 0}, {"sdostato", tcFloat, 0}, {"sdosta_as", tcFloat, 0},
                           {Comune, tcFloat, 0}, {"sdocomune", tcFloat, 0}, {"sdocom_as", tcFloat, 0},
                           {"newstatus", tcText, 10}, {"ultmoddate", tcText, 12}, {"username", tcText, 30}});
}

} // namespace

void ImmobiliTest::SetUp()
{
    const auto proprieta = [](FonteMemoria& f) {
        // Last year's tables come from last year's program: an index of
        // that year naming them is all this one reads of it.
        f.file[QStringLiteral("ici-2024.inf")] =
            QStringLiteral("[50]\nFileRes=prova-2024-terreni.res\n[51]\nFileRes=prova-2024-fabbricati.res\n");
        // The name is reached in two steps: section 50 of the index names this resource, and its
        // FileDBF names the table.
        f.file[QStringLiteral("prova-2024-terreni.res")] = QStringLiteral("[globale]\nFileDBF=%1\n").arg(kTerreniPrec);
        f.file[QStringLiteral("prova-2024-fabbricati.res")] =
            QStringLiteral("[globale]\nFileDBF=%1\n").arg(kFabbricatiPrec);
    };
    if (!caricaSpediti(proprieta) || !apriDatabaseDiPartenza())
        return;
    ASSERT_TRUE(InitLocks(tdb->name()));
    InstallaLockForm();
    // The helpers write to fixed names while the routines look theirs up, so the two must agree or
    // the tests would fill tables nobody reads.
    ASSERT_EQ(GetNomeTabellaRes(50, 0, QStringLiteral("ICI-2025.INF")), kTerreni);
    ASSERT_EQ(GetNomeTabellaRes(51, 0, QStringLiteral("ICI-2025.INF")), kFabbricati);
    const auto terreni = campiImmobili(QStringLiteral("idterreno"), QStringLiteral("valorevena"), QStringLiteral("acccomune"));
    const auto fabbricati = campiImmobili(QStringLiteral("idfabbrica"), QStringLiteral("rendita"), QStringLiteral("acc1comune"));
    // This year's tables are the shipped ones, made by the start above.
    ASSERT_TRUE(EsisteTabella(kTerreni));
    ASSERT_TRUE(EsisteTabella(kFabbricati));
    ASSERT_TRUE(CreaTabella(kTerreniPrec, terreni));
    ASSERT_TRUE(CreaTabella(kFabbricatiPrec, fabbricati));
    PrgConf.CurrDich.CodFiscReale = kReale;
    PrgConf.CurrDich.CodFiscEsteso = kEsteso;
    PrgConf.ElencoVariazioniImmobili.IdResTerreni = 50;
    PrgConf.ElencoVariazioniImmobili.IdResFabbricati = 51;
}

void ImmobiliTest::TearDown()
{
    PrgConf.CurrDich.CodFiscReale.clear();
    PrgConf.CurrDich.CodFiscEsteso.clear();
    // Back to -1, so that a later test without this fixture does not inherit 50 and 51.
    PrgConf.ElencoVariazioniImmobili.IdResTerreni = -1;
    PrgConf.ElencoVariazioniImmobili.IdResFabbricati = -1;
    DoneLocks();
    FixtureDatabase::TearDown();
}

void ImmobiliTest::inserisci(bool Fabbricati, const TRigaImmobile& Riga)
{
    // The assertion ends this helper, not the test that called it; a failed insert is reported and
    // the test goes on.
    ASSERT_TRUE(InsertValoreCampo(Fabbricati ? kFabbricati : kTerreni,
                                  {"key1", "key2", Fabbricati ? "idfabbrica" : "idterreno", "idcontinua", "continuaz"},
                                  {Riga.Key1, Riga.Key2, Riga.Id, Riga.IdContinua, Riga.Continuaz}));
}

QVariant ImmobiliTest::valore(const QString& Sql)
{
    return scalarOf(Sql);
}

void ImmobiliTest::exec(const QString& Sql)
{
    ASSERT_TRUE(EseguiSQL(Sql)) << Sql.toStdString();
}

} // namespace qrvtest
