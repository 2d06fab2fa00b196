// Compilation status of a return, on both engines.
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include "database/dbresources.h"
#include "database/dbstartup.h"
#include "masks/widgets/lockforms.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/tablecreate.h"
#include "database/statosq.h"
#include "framework/globals.h"
#include "framework/services.h"
#include "tests/support/db/mainformspia.h"
#include "framework/messages.h"
#include "tests/database/dbfixture.h"
#include "tests/support/db/fontememoria.h"

using namespace qrvtest;

namespace {

// A frontispiece (3), two single sections (5, 15) and a multi-element one (12).
const struct {
    int id;
    const char* tabella;
    bool multi;
} kSezioni[] = {{3, "qrv_2025_fd", false}, {5, "sez_5", false}, {12, "sez_12", true}, {15, "sez_15", false}};

class StatoSQ : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallaLockForm();  // the lock wait window, through its slot
        // The frontispiece table as a start makes it, from the description
        // the program ships; the sections beside it are the test's own.
        {
            FonteMemoria spedite;
            ASSERT_TRUE(spedite.AggiungiSpediti());
            ImpostaFonteDefinizioni(&spedite);
            InstallaServiziRisorse();
            const bool fatta = CreaResInfoList(QStringLiteral("QRV-2025.INF")) && CreaTabellaDaIdRes(3, QString(), QString(), false, false);
            FreeResInfoList();
            ImpostaFonteDefinizioni(nullptr);
            ASSERT_TRUE(fatta);
        }
        salvate_ = qrv::dbResources();
        qrv::dbResources().nomeTabella = [](int id, bool, const QString&) {
            for (const auto& s : kSezioni)
                if (s.id == id)
                    return QString::fromLatin1(s.tabella);
            return QString();
        };
        qrv::dbResources().descrizione = [](int id, bool) -> std::shared_ptr<const TMemIniFile> {
            for (const auto& s : kSezioni)
                if (s.id == id) {
                    auto d = std::make_shared<TMemIniFile>();
                    d->SetText(QStringLiteral("[globale]\nTitolo=Quadro %1\n[key1]\nTipo=A\n%2[newstatus]\nTipo=A\n")
                                   .arg(id)
                                   .arg(s.multi ? "[key2]\nTipo=S\n" : ""));
                    return d;
                }
            return nullptr;
        };
        PrgConf.SelDich.IdRes = 3;
        PrgConf.AppInfo.UserName = "mario";
        for (const auto& s : kSezioni)
            if (s.id != 3) {
                TListaCampiDef defs{{"key1", tcText, 16}};
                if (s.multi)
                    defs.push_back({"key2", tcInteger, 0});
                defs.push_back({"newstatus", tcText, 10});
                defs.push_back({"rf001", tcFloat, 0});
                ASSERT_TRUE(CreaTabella(s.tabella, defs));
            }
        exec(R"(insert into qrv_2025_fd (key1, statosq, relazsq) values ("RSSMRA80A01H501U", "", ""))");
    }
    void TearDown() override
    {
        qrv::dbResources() = salvate_;
        qrv::services().EseguiLockForm = nullptr;
        DbTest::TearDown();
    }
    static QString pos(const QString& s, int p) { return s.mid(p - 1, 1); }
    QString colonna(const QString& c) { return scalar("select " + c + " from qrv_2025_fd where key1 = \"RSSMRA80A01H501U\"").toString(); }

    qrv::DbResourceSlots salvate_;
    const QString cf = "RSSMRA80A01H501U";
};

} // namespace

TEST_P(StatoSQ, DerivedStatesFromTheSectionRows)
{
    // No rows: empty; a row: compiled; a row flagged R among others: to review.
    EXPECT_EQ(GetStatusCompilazione(5, cf), "V");
    exec(R"(insert into sez_5 (key1, newstatus) values ("RSSMRA80A01H501U", "M"))");
    EXPECT_EQ(GetStatusCompilazione(5, cf), "C");
    exec(R"(insert into sez_12 (key1, key2, newstatus) values ("RSSMRA80A01H501U", 1, ""), ("RSSMRA80A01H501U", 2, "XR"))");
    EXPECT_EQ(GetStatusCompilazione(12, cf), "R");
    EXPECT_EQ(GetStatusCompilazione(12, "ALTRO"), "V");

    ASSERT_TRUE(UpdateStatusSQ(5, cf));
    ASSERT_TRUE(UpdateStatusSQ(12, cf));
    const QString st = colonna("statosq");
    EXPECT_EQ(st.size(), 100);
    EXPECT_EQ(pos(st, 5), "C");
    EXPECT_EQ(pos(st, 12), "R");
    EXPECT_EQ(pos(st, 15), "V");
    EXPECT_EQ(colonna("username"), "mario");
    EXPECT_EQ(colonna("ultmoddate").size(), 12);
    EXPECT_EQ(ReadStatusSQ(cf), st);
}

TEST_P(StatoSQ, PreviousYearKeptOnlyBySingleSectionUpdate)
{
    QString st = qrv::statosq::vuoto();
    st[4] = 'O';
    ASSERT_TRUE(WriteStatusSQ(cf, st));
    ASSERT_TRUE(UpdateStatusSQ(5, cf));
    EXPECT_EQ(pos(ReadStatusSQ(cf), 5), "O");
    ASSERT_TRUE(UpdateStatusSQ(0, cf));
    EXPECT_EQ(pos(ReadStatusSQ(cf), 5), "V");
    // Unknown ids are refused; 100 and above change nothing.
    EXPECT_FALSE(UpdateStatusSQ(44, cf));
}

TEST_P(StatoSQ, OnlyTheFirstRIsRemovedAndTheStateFollows)
{
    exec(R"(insert into sez_12 (key1, key2, newstatus) values ("RSSMRA80A01H501U", 1, "RR"), ("RSSMRA80A01H501U", 2, "XR"))");
    exec(R"(insert into sez_5 (key1, newstatus) values ("RSSMRA80A01H501U", "XR"))");
    ASSERT_TRUE(UpdateStatusSQ(0, cf));
    EXPECT_EQ(pos(ReadStatusSQ(cf), 12), "R");

    ASSERT_TRUE(RimuoviFlagDaRivedereQuadro(cf, 12));
    EXPECT_EQ(scalar("select newstatus from sez_12 where key2 = 1").toString(), "R");
    EXPECT_EQ(scalar("select newstatus from sez_12 where key2 = 2").toString(), "X");
    EXPECT_EQ(pos(ReadStatusSQ(cf), 12), "R");  // RR lost one R only
    ASSERT_TRUE(RimuoviFlagDaRivedereQuadro(cf, 12));
    EXPECT_EQ(pos(ReadStatusSQ(cf), 12), "C");

    ASSERT_TRUE(RimuoviFlagDaRivedereQuadro(cf, 5));
    EXPECT_EQ(scalar("select newstatus from sez_5").toString(), "X");
    EXPECT_EQ(pos(ReadStatusSQ(cf), 5), "C");
    EXPECT_FALSE(RimuoviFlagDaRivedereQuadro(cf, 100));
}

TEST_P(StatoSQ, MarksToRecalculate)
{
    exec(R"(insert into sez_12 (key1, key2, newstatus) values ("RSSMRA80A01H501U", 1, ""))");
    exec(R"(insert into sez_5 (key1, newstatus) values ("RSSMRA80A01H501U", ""))");
    ASSERT_TRUE(UpdateStatusSQ(0, cf));
    QString rel = qrv::statosq::vuoto();
    rel[9] = 'R';  // section 10 waits for a recalculation
    ASSERT_TRUE(WriteRelazioniQuadri(cf, rel));
    ASSERT_TRUE(SetQuadriDaRivedere(cf, {12, 15, -10}));
    rel = ReadRelazioniQuadri(cf);
    EXPECT_EQ(pos(rel, 12), "R");
    EXPECT_EQ(pos(rel, 15), "V");  // empty
    EXPECT_EQ(pos(rel, 10), "V");
    EXPECT_TRUE(EsisteQuadroDaRivedere(cf));
    ASSERT_TRUE(SetQuadriDaRivedere(cf, {-12}));
    EXPECT_FALSE(EsisteQuadroDaRivedere(cf));

    // A stored relazsq holding anything but R and V reads as all V.
    exec(R"(update qrv_2025_fd set relazsq = "R?R")");
    EXPECT_EQ(ReadRelazioniQuadri(cf), qrv::statosq::vuoto());
}

// Marking stores relazsq only: statosq stays as it was stored, and position
// 100 of relazsq (no section) keeps its letter.
TEST_P(StatoSQ, MarkingStoresOnlyTheSectionMarks)
{
    exec(R"(insert into sez_5 (key1, newstatus) values ("RSSMRA80A01H501U", ""))");
    QString rel = qrv::statosq::vuoto();
    rel[99] = 'R';
    exec(R"(update qrv_2025_fd set statosq = "VVVVC", relazsq = ")" + rel + R"(")");
    ASSERT_TRUE(SetQuadriDaRivedere(cf, {5, 12}));
    EXPECT_EQ(colonna("statosq"), "VVVVC");
    rel = colonna("relazsq");
    EXPECT_EQ(rel.size(), 100);
    EXPECT_EQ(pos(rel, 5), "R");
    EXPECT_EQ(pos(rel, 12), "V");
    EXPECT_EQ(pos(rel, 100), "R");
    EXPECT_EQ(colonna("username"), "mario");
}

// The statements that read the texts and derive a section's state.
TEST_P(StatoSQ, StatementTexts)
{
    QStringList visti;
    {
        TDBMonitor m;
        m.SQLMonitor()->OnSQL = [&](TSQLMonitor*, const QString& t, int) { visti << t.simplified(); };
        m.SetAbilita(true);
        ReadStatusSQ(cf);
        ReadRelazioniQuadri(cf);
        GetStatusCompilazione(5, cf);
    }
    const QString tutti = visti.join('\n');
    for (const char* atteso : {"statosq from qrv_2025_fd where key1='RSSMRA80A01H501U'", "relazsq from qrv_2025_fd where key1='RSSMRA80A01H501U'",
                               "newstatus from sez_5 where ( key1 = 'RSSMRA80A01H501U' ) and ( ( newstatus LIKE '%R%' ) )"})
        EXPECT_TRUE(tutti.contains(QLatin1String(atteso))) << atteso << "\n" << tutti.toStdString();
}

TEST_P(StatoSQ, NoRowMeansNothingStored)
{
    const QString altro = "BNCLGU70B02F205X";
    EXPECT_EQ(ReadStatusSQ(altro), qrv::statosq::vuoto());
    EXPECT_EQ(ReadRelazioniQuadri(altro), qrv::statosq::vuoto());
    EXPECT_FALSE(WriteStatusSQ(altro, qrv::statosq::vuoto()));
    EXPECT_FALSE(WriteRelazioniQuadri(altro, qrv::statosq::vuoto()));
    // The states are computed and the update succeeds, with nothing to store.
    exec(R"(insert into sez_5 (key1, newstatus) values ("BNCLGU70B02F205X", "R"))");
    EXPECT_TRUE(UpdateStatusSQ(5, altro));
    EXPECT_TRUE(UpdateStatusSQ(0, altro));
    EXPECT_TRUE(RimuoviFlagDaRivedereQuadro(altro, 5));
    EXPECT_EQ(scalar(R"(select newstatus from sez_5 where key1 = "BNCLGU70B02F205X")").toString(), "");
    EXPECT_FALSE(SetQuadriDaRivedere(altro, {5}));
    // A section's save marks the others the same way, where a taxpayer
    // without the row has nothing to mark and that is no failure.
    EXPECT_TRUE(SegnaQuadriDaRivedere(altro, {5}));
    EXPECT_FALSE(SetDichiarazioneVerificata(altro, true, true));
    EXPECT_EQ(scalar("select count(*) from qrv_2025_fd").toInt(), 1);

    // An empty tax code touches nothing and answers as the rules say.
    EXPECT_TRUE(WriteStatusSQ("", "x"));
    EXPECT_TRUE(UpdateStatusSQ(5, ""));
    EXPECT_TRUE(SetQuadriDaRivedere("", {5}));
    EXPECT_TRUE(RimuoviFlagDaRivedereQuadro("", 5));
    EXPECT_TRUE(EsisteQuadroDaRivedere(""));
    EXPECT_TRUE(ReadStatusSQ("").isEmpty());
}

namespace {
} // namespace

TEST_P(StatoSQ, EveryStoredUpdateNotifiesTheMainWindowOnce)
{
    MainFormSpia spia;
    MainForm = &spia;
    const MainFormSpia::Ricevuto atteso{1147, 50058, 0};
    struct {
        int idRes;
        const char* cf;
        bool esito;
        int messaggi;
    } casi[] = {
        {5, "RSSMRA80A01H501U", true, 1},
        {0, "RSSMRA80A01H501U", true, 1},
        {100, "RSSMRA80A01H501U", false, 0},  // no description
        {5, "BNCLGU70B02F205X", true, 1},     // no frontispiece: nothing stored, still notified
        {5, "", true, 0},                     // nothing done at all
    };
    for (const auto& c : casi) {
        spia.ricevuti.clear();
        EXPECT_EQ(UpdateStatusSQ(c.idRes, c.cf), c.esito) << c.idRes << ' ' << c.cf;
        ASSERT_EQ(spia.ricevuti.size(), c.messaggi) << c.idRes << ' ' << c.cf;
        if (c.messaggi) {
            EXPECT_EQ(spia.ricevuti[0], atteso);
        }
    }
    MainForm = nullptr;
}

// Without the stamp, a state already stored as computed is not written
// again: the row keeps the time and user of its last change. A state that
// changes, or texts stored in another shape, are written and stamped as ever;
// the main window hears of every update all the same.
TEST_P(StatoSQ, AnUnchangedStateIsNotWrittenAgainWithoutTheStamp)
{
    MainFormSpia spia;
    MainForm = &spia;
    exec(R"(insert into sez_5 (key1, newstatus) values ("RSSMRA80A01H501U", ""))");
    ASSERT_TRUE(UpdateStatusSQ(5, cf));
    const QString st = colonna("statosq"), rel = colonna("relazsq");
    auto vecchioTimbro = [&] { exec(R"(update qrv_2025_fd set ultmoddate = "202401010000", username = "luigi")"); };
    vecchioTimbro();
    spia.ricevuti.clear();
    ASSERT_TRUE(UpdateStatusSQ(5, cf, false));
    EXPECT_EQ(spia.ricevuti.size(), 1u);
    EXPECT_EQ(colonna("statosq"), st);
    EXPECT_EQ(colonna("relazsq"), rel);
    EXPECT_EQ(colonna("ultmoddate"), "202401010000");
    EXPECT_EQ(colonna("username"), "luigi");
    ASSERT_TRUE(UpdateStatusSQ(5, cf, true));  // asked for: stamped
    EXPECT_EQ(colonna("username"), "mario");

    struct {
        const char* prima;  // run before the update
        int idRes;
        const char* stato;  // the section's letter then stored
    } casi[] = {
        {R"(insert into sez_12 (key1, key2, newstatus) values ("RSSMRA80A01H501U", 1, ""))", 12, "C"},  // V to C
        {R"(update sez_12 set newstatus = "xr")", 12, "R"},                                             // C to R
        {R"(delete from sez_12)", 12, "V"},                                                              // R to V
        {R"(update qrv_2025_fd set statosq = "VVVVC")", 5, "C"},                                         // short text
        {R"(update qrv_2025_fd set relazsq = "")", 5, "C"},                                              // empty marks
    };
    for (const auto& c : casi) {
        vecchioTimbro();
        exec(c.prima);
        ASSERT_TRUE(UpdateStatusSQ(c.idRes, cf, false)) << c.prima;
        EXPECT_EQ(colonna("username"), "mario") << c.prima;
        EXPECT_EQ(colonna("statosq").size(), 100) << c.prima;
        EXPECT_EQ(colonna("relazsq").size(), 100) << c.prima;
        EXPECT_EQ(pos(colonna("statosq"), c.idRes), c.stato) << c.prima;
    }
    // A section of another return's rows changes nothing here.
    vecchioTimbro();
    exec(R"(insert into sez_12 (key1, key2, newstatus) values ("BNCLGU70B02F205X", 1, "R"))");
    ASSERT_TRUE(UpdateStatusSQ(12, cf, false));
    EXPECT_EQ(colonna("username"), "luigi");
    MainForm = nullptr;
}

TEST_P(StatoSQ, VerifiedFlag)
{
    EXPECT_FALSE(IsDichiarazioneVerificata(cf));
    ASSERT_TRUE(SetDichiarazioneVerificata(cf, true, true));
    EXPECT_TRUE(IsDichiarazioneVerificata(cf));
    bool v = false;
    QString data, utente;
    ASSERT_TRUE(GetDichiarazioneVerificata(cf, v, data, utente));
    EXPECT_TRUE(v);
    EXPECT_EQ(utente, "mario");
    EXPECT_EQ(data.size(), 19) << data.toStdString();  // dd/mm/yyyy hh:mm:ss
    ASSERT_TRUE(SetDichiarazioneVerificata(cf, false, false));  // info kept
    ASSERT_TRUE(GetDichiarazioneVerificata(cf, v, data, utente));
    EXPECT_FALSE(v);
    EXPECT_EQ(utente, "mario");
    ASSERT_TRUE(SetDichiarazioneVerificata(cf, false, true));  // info cleared
    ASSERT_TRUE(GetDichiarazioneVerificata(cf, v, data, utente));
    EXPECT_TRUE(utente.isEmpty());
    EXPECT_TRUE(data.isEmpty());
}

TEST_P(StatoSQ, DeclarantRowsAndKeys)
{
    EXPECT_TRUE(EsisteKey1(cf, 3));
    EXPECT_FALSE(EsisteKey1("NESSUNO", 3));
    EXPECT_FALSE(EsisteKey1(cf, 77));
    EXPECT_EQ(PrefissoUnderscore("RSSMRA80A01H501U_2"), "RSSMRA80A01H501U");
    EXPECT_EQ(PrefissoUnderscore("RSSMRA80A01H501U"), "RSSMRA80A01H501U");
    ASSERT_TRUE(InitLocks(tdb_->name()));
    EXPECT_TRUE(CancellaDichiarante(cf));
    EXPECT_FALSE(EsisteKey1(cf, 3));
    // A delete that fails is a failure, not a success.
    exec("drop table qrv_2025_fd");
    expectReport("qrv_2025_fd");
    EXPECT_FALSE(CancellaDichiarante(cf));
}

// A declarant that another user holds: the deletion waits in the lock wait
// window; given up, nothing is deleted and the result is false.
TEST_P(StatoSQ, DeclarantHeldElsewhereIsNotDeleted)
{
    ASSERT_TRUE(InitLocks(tdb_->name()));
    TLocks altro(db()->GetDatabase());
    altro.Identita.NomeUtente = "luigi";
    altro.Identita.Computer = "pc2";
    altro.Identita.Sigla = "RSC";
    ASSERT_TRUE(altro.Apri());
    ASSERT_EQ(altro.StartLockKey(cf, "Stampa", 1000), 0);
    QString intestazione;
    TLockForm::TickHook() = [&](TLockForm* w) {
        intestazione = w->Intestazione();
        w->close();
    };
    dialogs().expectButton("Interrompere l'operazione?", mrYes);
    EXPECT_FALSE(CancellaDichiarante(cf));
    TLockForm::TickHook() = nullptr;
    EXPECT_EQ(intestazione, "  Identificativo (RSSMRA80A01H501U) già in uso da:");
    EXPECT_TRUE(EsisteKey1(cf, 3));
    // Once the holder lets go, the deletion goes through and releases its lock.
    ASSERT_TRUE(altro.EndLockKey(cf, 1000));
    EXPECT_TRUE(CancellaDichiarante(cf));
    EXPECT_FALSE(EsisteKey1(cf, 3));
    EXPECT_EQ(altro.StartLockKey(cf, QString(), 1000), 0);
}

QRV_DB_SUITE(StatoSQ);

// Two workstations mark sections of the same return at the same time, each
// save a read-modify-write of relazsq: every mark must survive.
TEST_P(StatoSQ, ConcurrentUpdatesFromTwoProcessesLoseNothing)
{
    exec(QString(R"(update qrv_2025_fd set statosq = "%1")").arg(QString(100, 'C')));
    QStringList motore;
    if (sqlite()) {
        motore = {"sqlite", QFileInfo(db()->FileDatabase(tdb_->name())).absolutePath(), tdb_->name(), "", "0", ""};
    } else {
        const auto& p = tdb_->params();
        motore = {"postgresql", "", tdb_->name(), p.Server, QString::number(p.Port), p.Utente};
    }
    const QString helper = QCoreApplication::applicationDirPath() + "/crash/qrv_crash";
    QProcess a, b;
    a.start(helper, QStringList{"marca"} + motore + QStringList{"10", "49"});
    b.start(helper, QStringList{"marca"} + motore + QStringList{"50", "89"});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    const QString rel = ReadRelazioniQuadri(cf);
    EXPECT_EQ(rel.mid(9, 80), QString(80, 'R')) << rel.toStdString();
    EXPECT_EQ(rel.left(9), QString(9, 'V'));
}

// A status update for a return without frontispiece inside a caller's
// transaction stores nothing and does not undo the caller's work.
TEST_P(StatoSQ, NoRowInsideATransactionKeepsTheCallersWork)
{
    ASSERT_TRUE(InizioTransazione());
    exec(R"(insert into sez_5 (key1, newstatus) values ("ORFANO", ""))");
    EXPECT_TRUE(UpdateStatusSQ(5, "ORFANO"));
    EXPECT_TRUE(ConsolidaTransazione());
    FineTransazione();
    EXPECT_EQ(scalar(R"(select count(*) from sez_5 where key1 = "ORFANO")").toInt(), 1);
}
