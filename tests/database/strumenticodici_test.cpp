// The support tools over the whole database on both engines: a tax code
// renamed, cloned and deleted in every table, all or nothing and under the
// code's lock; elements checked and deleted with the rest renumbered; a text
// searched in texts, numbers and dates; the server's information.
#include <QDate>

#include "database/cercatesto.h"
#include "database/locks.h"
#include "database/serverinfo.h"
#include "database/strumenticodici.h"
#include "database/strumentielementi.h"
#include "framework/services.h"
#include "tests/database/dbfixture.h"
#include "tests/support/db/helperprocess.h"

using namespace qrvtest;

namespace {

const QString kOld = QStringLiteral("RSSMRA80A01H501U");
const QString kNew = QStringLiteral("VRDLGU75B02F205X");
const QString kAltro = QStringLiteral("BNCGPP70C03L219Y");
const QString kEsteso = kOld + QStringLiteral("_2");

class StrumentiCodiciTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TLockIdentita id;
        id.NomeUtente = QStringLiteral("mario");
        id.Computer = QStringLiteral("pc1");
        id.Sigla = QStringLiteral("RSC");
        SetIdentitaLocks(id);
        // No wait window: a code held elsewhere is refused at once, whatever
        // an earlier test of this process installed.
        qrv::services().EseguiLockForm = nullptr;
        ASSERT_TRUE(InitLocks(db()->GetDatabase()));
        // Two sections and a registry: key1 of 20 characters (room for an
        // extended code), a spouse's code (20), a long note (30), a short
        // code (10), a number and a date.
        const TListaCampiDef sezione{{QStringLiteral("key1"), tcText, 20},  {QStringLiteral("key2"), tcInteger, 0},
                                     {QStringLiteral("rf001"), tcFloat, 0}, {QStringLiteral("rf002"), tcText, 20},
                                     {QStringLiteral("rf003"), tcDate, 0},  {QStringLiteral("rf005"), tcText, 30},
                                     {QStringLiteral("rf006"), tcText, 10}};
        for (const char* t : {"sez_a", "sez_b", "sez_c"})
            ASSERT_TRUE(CreaTabella(QLatin1String(t), sezione));
        ASSERT_TRUE(CreaTabella(QStringLiteral("au_prova"),
                                {{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("cogn_rag_s"), tcText, 60}}));
    }
    void TearDown() override
    {
        DoneLocks();
        DbTest::TearDown();
    }
    void riga(const char* tabella, const QString& key1, int key2, const QString& rf002 = QString(),
              const QString& rf005 = QString())
    {
        ASSERT_TRUE(InsertValoreCampo(QLatin1String(tabella),
                                      {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("rf001"),
                                       QStringLiteral("rf002"), QStringLiteral("rf005")},
                                      {key1, key2, key2 * 10.5, rf002, rf005}));
    }
    int conta(const char* tabella, const QString& condizione)
    {
        return scalar(QStringLiteral("select count(*) from %1 where %2").arg(QLatin1String(tabella), condizione)).toInt();
    }
    // Every row of the fixture's tables, to compare before and after.
    QStringList istantanea()
    {
        QStringList out;
        for (const char* t : {"sez_a", "sez_b", "sez_c", "au_prova"}) {
            TUniQuery* q = EseguiQuery(QStringLiteral("select * from %1 order by key1").arg(QLatin1String(t)));
            if (!q)
                return {};
            for (q->First(); !q->Eof(); q->Next()) {
                QStringList r;
                for (int i = 0; i < q->FieldCount(); ++i)
                    r << q->Field(i)->AsString();
                out << QLatin1String(t) + QLatin1Char(':') + r.join(QLatin1Char('|'));
            }
            ChiudiQuery(q);
        }
        out.sort();
        return out;
    }
    void popola()
    {
        riga("sez_a", kOld, 1, kAltro, kOld);
        riga("sez_a", kAltro, 1, kOld.toLower());  // a spouse's code, typed in lower case
        riga("sez_a", kEsteso, 1);
        riga("sez_b", kOld, 1);
        riga("sez_b", kOld, 2);
        exec(QStringLiteral("insert into au_prova (key1, cogn_rag_s) values (\"%1\", \"ROSSI MARIO\")").arg(kOld));
    }
    TAvanzamentoStrumenti registro()
    {
        return {[this](const QString& r) { log_ << r; }, {}};
    }
    QStringList log_;
};
QRV_DB_SUITE(StrumentiCodiciTest);

TEST_P(StrumentiCodiciTest, RenameMovesEveryRowOfEveryTableAndNothingElse)
{
    popola();
    ASSERT_TRUE(LoopRenameCodFisc(kOld, kNew, registro()));
    EXPECT_EQ(conta("sez_a", QStringLiteral("key1 = \"%1\"").arg(kNew)), 1);
    EXPECT_EQ(conta("sez_b", QStringLiteral("key1 = \"%1\"").arg(kNew)), 2);
    EXPECT_EQ(conta("au_prova", QStringLiteral("key1 = \"%1\"").arg(kNew)), 1);
    // the spouse's code too, whatever its case; not a 30-character note,
    // nor the extended code
    EXPECT_EQ(conta("sez_a", QStringLiteral("key1 = \"%1\" and rf002 = \"%2\"").arg(kAltro, kNew)), 1);
    EXPECT_EQ(conta("sez_a", QStringLiteral("rf005 = \"%1\"").arg(kOld)), 1);
    EXPECT_EQ(conta("sez_a", QStringLiteral("key1 = \"%1\"").arg(kEsteso)), 1);
    for (const char* t : {"sez_a", "sez_b", "au_prova"})
        EXPECT_EQ(conta(t, QStringLiteral("key1 = \"%1\"").arg(kOld)), 0) << t;
    EXPECT_TRUE(log_.contains(QStringLiteral("Tabella: sez_a; Campo: rf002; (1)"))) << log_.join('\n').toStdString();
    EXPECT_EQ(GetLocks()->Conteggio(ltKey, NomeLock(kOld, ltKey)), 0) << "the locks are released";
}

TEST_P(StrumentiCodiciTest, CloneCopiesTheRowsUnderTheNewCodeAndDeleteRemovesThem)
{
    popola();
    ASSERT_TRUE(LoopCloneCodFisc(kOld, kNew, registro()));
    EXPECT_EQ(conta("sez_b", QStringLiteral("key1 = \"%1\"").arg(kNew)), 2);
    EXPECT_EQ(conta("sez_b", QStringLiteral("key1 = \"%1\"").arg(kOld)), 2);
    EXPECT_EQ(conta("sez_a", QStringLiteral("key1 = \"%1\" and rf002 = \"%2\" and rf005 = \"%3\"").arg(kNew, kAltro, kOld)), 1);
    EXPECT_EQ(conta("sez_b", QStringLiteral("key1 = \"%1\" and key2 = 2 and rf001 = 21").arg(kNew)), 1);
    EXPECT_EQ(conta("au_prova", QStringLiteral("key1 = \"%1\" and cogn_rag_s = \"ROSSI MARIO\"").arg(kNew)), 1);
    EXPECT_EQ(conta("sez_a", QStringLiteral("key1 = \"%1\"").arg(kEsteso)), 1);

    EXPECT_EQ(ContaCodFiscKey1(QStringLiteral("sez_b"), kOld), 2);
    ASSERT_TRUE(LoopDeleteCodFisc(kOld, registro()));
    for (const char* t : {"sez_a", "sez_b", "au_prova"}) {
        EXPECT_EQ(conta(t, QStringLiteral("key1 = \"%1\"").arg(kOld)), 0) << t;
        EXPECT_EQ(conta(t, QStringLiteral("key1 = \"%1\"").arg(kNew)), t == std::string("sez_b") ? 2 : 1) << t;
    }
    EXPECT_EQ(conta("sez_a", QStringLiteral("key1 = \"%1\"").arg(kEsteso)), 1);
    EXPECT_TRUE(log_.contains(QStringLiteral("Tabella: sez_b elaborata (2)"))) << log_.join('\n').toStdString();
}

// A code already a key1 in any table (here the last ones) refuses the rename
// and the clone with every such table named; a table that refuses halfway
// leaves all of them as they were.
TEST_P(StrumentiCodiciTest, ChangesAreRefusedOrUndoneWhole)
{
    popola();
    riga("sez_c", kNew, 1);
    exec(QStringLiteral("insert into au_prova (key1) values (\"%1\")").arg(kNew));
    const QStringList prima = istantanea();
    ASSERT_FALSE(prima.isEmpty());
    EXPECT_FALSE(LoopRenameCodFisc(kOld, kNew, registro()));
    EXPECT_FALSE(LoopCloneCodFisc(kOld, kNew, registro()));
    EXPECT_EQ(log_.count(QStringLiteral("Codice fiscale già presente nella tabella: sez_c")), 2);
    EXPECT_EQ(log_.count(QStringLiteral("Codice fiscale già presente nella tabella: au_prova")), 2);
    EXPECT_EQ(istantanea(), prima);

    // A unique index on another column: the clone's copy in sez_a fails
    // after other tables may have been copied.
    exec(QStringLiteral("delete from sez_c"));
    exec(QStringLiteral("delete from au_prova where key1 = \"%1\"").arg(kNew));
    exec(QStringLiteral("create unique index sez_a_rf002 on sez_a (rf002)"));
    const QStringList prima2 = istantanea();
    expectReport(QStringLiteral("sez_a"));
    EXPECT_FALSE(LoopCloneCodFisc(kOld, kNew, registro()));
    EXPECT_TRUE(log_.contains(QStringLiteral("Tabella: sez_a errore")));
    EXPECT_EQ(istantanea(), prima2);

    // Empty codes select nothing and change nothing.
    expectReport(QStringLiteral("LoopRenameCodFisc"));
    EXPECT_FALSE(LoopRenameCodFisc(QString(), kNew, registro()));
    expectReport(QStringLiteral("LoopDeleteCodFisc"));
    EXPECT_FALSE(LoopDeleteCodFisc(QStringLiteral("  "), registro()));
    EXPECT_EQ(istantanea(), prima2);
}

// Another workstation holding the code (an open return, or the same tool)
// stops the rename before anything changes.
TEST_P(StrumentiCodiciTest, TwoWorkstationsCannotRenameTheSameCode)
{
    popola();
    const QStringList prima = istantanea();
    const QStringList env{QStringLiteral("QRV_HELPER_USER=anna"),  QStringLiteral("QRV_HELPER_COMPUTER=pc9"),
                          QStringLiteral("QRV_HELPER_SIGLA=RSC"),  QStringLiteral("QRV_HELPER_APP=Redditi SC"),
                          QStringLiteral("QRV_HELPER_LOCK=") + kOld, QStringLiteral("QRV_HELPER_KIND=0"),
                          QStringLiteral("QRV_HELPER_INFO=Sostituzione codice fiscale")};
    HelperProcess a(QStringLiteral("DISABLED_DbHelper.Run"), *tdb_, GetParam(), QStringLiteral("hold_lock"), env);
    ASSERT_TRUE(a.waitFor(QStringLiteral("TAKEN"))) << a.output().toStdString();
    EXPECT_FALSE(LoopRenameCodFisc(kOld, kNew, registro()));
    EXPECT_FALSE(LoopDeleteCodFisc(kOld, registro()));
    EXPECT_TRUE(log_.contains(QStringLiteral("Codice fiscale in uso: ") + kOld));
    EXPECT_EQ(istantanea(), prima);
    a.send(QStringLiteral("release"));
    ASSERT_TRUE(a.waitFor(QStringLiteral("RELEASED")));
    EXPECT_TRUE(LoopRenameCodFisc(kOld, kNew, registro()));
    a.send(QStringLiteral("exit"));
}

TEST_P(StrumentiCodiciTest, ElementCheckFindsGapsAndDuplicatesAndDeleteRenumbers)
{
    for (int k : {1, 3, 3, 4})
        riga("sez_b", kOld, k);
    for (int k : {1, 2, 3})
        riga("sez_b", kAltro, k);
    struct Caso {
        QString cf;
        QList<int> mancanti, duplicati;
    };
    for (const Caso& c : {Caso{kOld, {2}, {3}}, Caso{kAltro, {}, {}}, Caso{kNew, {}, {}}}) {
        TAnomalieElementi a;
        ASSERT_TRUE(ControllaElementi(QStringLiteral("sez_b"), c.cf, a));
        EXPECT_EQ(a.Mancanti, c.mancanti) << c.cf.toStdString();
        EXPECT_EQ(a.Duplicati, c.duplicati) << c.cf.toStdString();
    }
    ASSERT_TRUE(CorreggiElementi(QStringLiteral("sez_b"), kOld));
    TAnomalieElementi a;
    ASSERT_TRUE(ControllaElementi(QStringLiteral("sez_b"), kOld, a));
    EXPECT_TRUE(a.Ordinati());

    // Element 2 of 1, 2, 3 deleted: the old 3 (rf001 31.5) is now 2.
    ASSERT_TRUE(EliminaElementi(QStringLiteral("sez_b"), kAltro, {2}));
    std::vector<TElementoSezione> e;
    ASSERT_TRUE(ListaElementi(QStringLiteral("sez_b"), kAltro, e));
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].Key2, QStringLiteral("2"));
    EXPECT_EQ(conta("sez_b", QStringLiteral("key1 = \"%1\" and key2 = 2 and rf001 = 31.5").arg(kAltro)), 1);
    EXPECT_EQ(conta("sez_b", QStringLiteral("key1 = \"%1\"").arg(kOld)), 4);

    expectReport(QStringLiteral("Elimina"));
    EXPECT_FALSE(EliminaElementi(QStringLiteral("sez_b; drop table sez_a"), kAltro, {1}));
}

TEST_P(StrumentiCodiciTest, TextSearchFindsTextsNumbersAndDates)
{
    riga("sez_a", kOld, 1, QString(), QStringLiteral("l'anno \"scorso\""));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("sez_b"),
                                  {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("rf001"), QStringLiteral("rf003")},
                                  {kAltro, 7, 987654.0, QDate(2024, 3, 15)}));
    struct Caso {
        QString testo;
        TModoRicercaTesto modo;
        QStringList trovate;
    };
    const Caso casi[] = {
        {QStringLiteral("l'anno"), mrtIniziaPer, {QStringLiteral("Tabella: sez_a (1)")}},
        {QStringLiteral("\"SCORSO\""), mrtFiniscePer, {QStringLiteral("Tabella: sez_a (1)")}},
        {QStringLiteral("98765"), mrtIniziaPer, {QStringLiteral("Tabella: sez_b (1)")}},
        {QStringLiteral("15/03/2024"), mrtContiene, {QStringLiteral("Tabella: sez_b (1)")}},
        {QStringLiteral("/03/"), mrtContiene, {QStringLiteral("Tabella: sez_b (1)")}},
        {QStringLiteral("niente di simile"), mrtContiene, {}},
    };
    for (const Caso& c : casi) {
        log_.clear();
        EXPECT_EQ(LoopEsisteTesto(c.testo, c.modo, registro()), !c.trovate.isEmpty()) << c.testo.toStdString();
        EXPECT_EQ(log_, c.trovate) << c.testo.toStdString();
    }
}

TEST_P(StrumentiCodiciTest, TextSearchLooksForWhatWasTyped)
{
    int n = 0;
    for (const char* t : {"100%", "1000", "a_b", "axb", "x!y", "[ab]"})
        riga("sez_c", QStringLiteral("K%1").arg(++n), n, QLatin1String(t));
    struct Caso {
        QString testo;
        TModoRicercaTesto modo;
        QStringList trovate;
    };
    const Caso casi[] = {
        {QStringLiteral("100%"), mrtContiene, {QStringLiteral("Tabella: sez_c (1)")}},
        {QStringLiteral("a_b"), mrtContiene, {QStringLiteral("Tabella: sez_c (1)")}},
        {QStringLiteral("A_B"), mrtIniziaPer, {QStringLiteral("Tabella: sez_c (1)")}},  // without regard to case
        {QStringLiteral("%"), mrtFiniscePer, {QStringLiteral("Tabella: sez_c (1)")}},
        {QStringLiteral("_"), mrtContiene, {QStringLiteral("Tabella: sez_c (1)")}},
        {QStringLiteral("!"), mrtContiene, {QStringLiteral("Tabella: sez_c (1)")}},
        {QStringLiteral("[ab]"), mrtContiene, {QStringLiteral("Tabella: sez_c (1)")}},
        {QStringLiteral("[a"), mrtIniziaPer, {QStringLiteral("Tabella: sez_c (1)")}},
        {QStringLiteral("a%b"), mrtContiene, {}},
        {QString::fromUtf16(u"a\0b", 3), mrtContiene, {}},  // no stored value holds a NUL
        {QString(QChar(0)), mrtIniziaPer, {}},
    };
    for (const Caso& c : casi) {
        log_.clear();
        EXPECT_EQ(LoopEsisteTesto(c.testo, c.modo, registro()), !c.trovate.isEmpty()) << c.testo.toStdString();
        EXPECT_EQ(log_, c.trovate) << c.testo.toStdString();
    }
}

TEST_P(StrumentiCodiciTest, ServerInformationShowsVersionTimeAndSessions)
{
    TVistaServer v;
    ASSERT_TRUE(InfoServer(QStringLiteral("Versione"), v));
    ASSERT_FALSE(v.Righe.empty());
    EXPECT_TRUE(v.Righe[0][1].contains(sqlite() ? QStringLiteral("3.") : QStringLiteral("PostgreSQL")))
        << v.Righe[0][1].toStdString();
    ASSERT_TRUE(InfoServer(QStringLiteral("Data ora"), v));
    ASSERT_EQ(v.Righe.size(), 1u);
    EXPECT_EQ(v.Colonne, QStringList{QStringLiteral("dataoraserver")});
    const QDateTime ora = QDateTime::fromString(v.Righe[0][0], QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    EXPECT_LT(std::abs(ora.secsTo(QDateTime::currentDateTime())), 3600) << v.Righe[0][0].toStdString();
    ASSERT_TRUE(InfoServer(QStringLiteral("Sessioni"), v));
    EXPECT_GE(v.Righe.size(), 1u);
    EXPECT_EQ(v.Colonne.size(), 4);
    ASSERT_TRUE(InfoServer(QStringLiteral("Databases"), v));
    expectReport(QStringLiteral("AggiornaTreeList"));
    EXPECT_FALSE(InfoServer(QStringLiteral("Servizi"), v));
}

} // namespace
