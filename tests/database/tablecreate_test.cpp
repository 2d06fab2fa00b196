// Table creation at start: every description's table created once, checked
// afterwards without rebuilding, the trace table first, the check events.
#include <algorithm>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

#include "qrv_definizioni.h"

#include "database/dataapi.h"
#include "database/dbconnection.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "database/restructure.h"
#include "database/tablecreate.h"
#include "framework/events.h"
#include "framework/messages.h"
#include "tests/database/systables_fixture.h"
#include "tests/support/db/formaprecedente.h"

using namespace qrvtest;

class TableCreate : public DefTest {};
QRV_DB_SUITE(TableCreate);

namespace {

// What the creation of each table found around it: the depth of the open
// transaction and the table locks held in the lock table.
struct Intorno {
    int profondita;
    QStringList lock;
};
std::vector<Intorno> gIntorno;

// The sections of the return, each with a table of its own: every
// description with a layout but the archive's debts, whose screen has one
// too (ids 86 and 206, their table made with the built-in descriptions).
int sezioniConTabellaPropria()
{
    int n = 0;
    for (const auto& s : qrv::def::sezioni)
        if (s.idres != 86 && s.idres != 206)
            ++n;
    return n;
}

std::int32_t osservaCreazione(std::uint32_t Msg, std::int32_t, std::int32_t, THandleEventParams&)
{
    if (Msg == MSG_AFTER_CREATE_FILE_DBF) {
        Intorno i{GetUniDB()->ProfonditaTransazione(), {}};
        for (const TLockRiga& r : GetLocks()->ListaLocks())
            if (r.Tipo == QLatin1String("TBL"))
                i.lock << r.Nome;
        gIntorno.push_back(i);
    }
    return 0;
}

// The product's action on the first new table that fails inside its own
// transaction (a carry-over that could not complete), once.
int gFallisceUnaVolta = 0;

std::int32_t ripresaFallita(std::uint32_t Msg, std::int32_t wParam, std::int32_t, THandleEventParams&)
{
    if (Msg == MSG_AFTER_CREATE_FILE_DBF && wParam == 0 && gFallisceUnaVolta-- > 0) {
        InizioTransazione();
        FineTransazione();  // ends without its commit: the transaction around it must roll back
    }
    return 0;
}

} // namespace

// The ids of the index that are no section of the return: the F24
// archive's forms, debts and tribute codes (85, 86, 204).
constexpr int kArchivioF24 = 3;
// The ids whose table another id made first: 98 and 99 find 500's and 0's,
// the built-in 205 and 206 the archive's forms and debts (85 and 86).
constexpr int kGiaFatte = 4;

TEST_P(TableCreate, WithoutDescriptionsOnlyTheTraceTableIsLookedFor)
{
    EXPECT_TRUE(CreaTabelleDiPartenza(true, nullptr));
    EXPECT_TRUE(eventi().empty());
}

TEST_P(TableCreate, CreatesEveryTableOnceAndThenOnlyChecksThem)
{
    caricaDaMemoria();
    std::vector<std::pair<int, int>> progresso;
    const TProgressCallBack P = [&](const QString& t, int pos, int max) {
        if (!t.startsWith("Analisi"))
            progresso.emplace_back(pos, max);
        return 0;
    };
    ASSERT_TRUE(CreaTabelleDiPartenza(true, P));
    // The built-in entries, every section of the return and the F24
    // archive's ids of the index.
    const int tabelle = int(ResIncorporate().size()) + sezioniConTabellaPropria() + kArchivioF24;
    EXPECT_EQ(conta(MSG_BEFORE_CHECK_FILE_DBF), tabelle);
    EXPECT_EQ(conta(MSG_BEFORE_CREATE_FILE_DBF), tabelle - kGiaFatte);
    EXPECT_EQ(conta(MSG_AFTER_CREATE_FILE_DBF), tabelle - kGiaFatte);
    EXPECT_EQ(conta(MSG_AFTER_CHECK_FILE_DBF), kGiaFatte);  // checked, not created
    ASSERT_FALSE(eventi().empty());
    EXPECT_EQ(eventi().front(), std::make_pair(int(MSG_BEFORE_CHECK_FILE_DBF), 495));  // the trace table first
    EXPECT_EQ(eventi()[1], std::make_pair(int(MSG_BEFORE_CREATE_FILE_DBF), 495));
    EXPECT_EQ(progresso.front(), std::make_pair(496, 501));
    for (const char* t : {"log_trace", "au_2025", "au_2025_altro", "qrv_2025_fd", "tel_controlli", "distinte_2025"})
        EXPECT_TRUE(EsisteTabella(t, false)) << t;
    for (int id : {0, 2, 3, 98, 99, 201, 493, 494, 495, 496, 497, 498, 500})
        EXPECT_EQ(VerificaStruttura(id), 0) << id;
    for (const auto& s : qrv::def::sezioni) {
        EXPECT_TRUE(EsisteTabella(QString::fromLatin1(s.tabella.data(), int(s.tabella.size())), false)) << s.idres;
        EXPECT_EQ(VerificaStruttura(s.idres), 0) << s.idres;
    }

    eventi().clear();
    ASSERT_TRUE(CreaTabelleDiPartenza(true, nullptr));
    EXPECT_EQ(conta(MSG_BEFORE_CHECK_FILE_DBF), tabelle);
    EXPECT_EQ(conta(MSG_AFTER_CHECK_FILE_DBF), tabelle);
    EXPECT_EQ(conta(MSG_BEFORE_CREATE_FILE_DBF) + conta(MSG_BEFORE_RESTRUCTURE_FILE_DBF), 0);

    eventi().clear();
    ASSERT_TRUE(CreaTabelleDiPartenza(false, nullptr));
    EXPECT_TRUE(eventi().empty());
}

// A table whose index went missing (a first start cut short) gets it back at
// the next start, with its rows.
TEST_P(TableCreate, MissingIndexIsCreatedAtTheNextStart)
{
    caricaDaMemoria();
    ASSERT_TRUE(CreaTabelleDiPartenza(false, nullptr));
    QStringList conIndice;
    for (const char* t : {"au_2025", "qrv_2025_fd", "tel_controlli", "distinte_2025"})
        if (EsisteIndice(t))
            conIndice << t;
    ASSERT_TRUE(conIndice.contains("tel_controlli"));
    exec("insert into tel_controlli (key1) values (\"A1\")");
    for (const QString& t : conIndice)
        exec("drop index " + t + "_idx");
    for (const QString& t : conIndice)
        ASSERT_FALSE(EsisteIndice(t)) << t.toStdString();
    ASSERT_TRUE(CreaTabelleDiPartenza(false, nullptr));
    for (const QString& t : conIndice)
        EXPECT_TRUE(EsisteIndice(t)) << t.toStdString();
    EXPECT_EQ(scalar("select count(*) from tel_controlli").toInt(), 1);
}

// A pass that found every table as described is trusted by the next one,
// which then sends no statement per table; a changed description, or a
// table changed behind the program's back, is compared and rebuilt again.
TEST_P(TableCreate, AVerifiedPassIsTrustedOnlyWhileNothingChanged)
{
    const QString colonne = colonnaRes("key1", 1, "A", 16) + colonnaRes("newstatus", 2, "A", 10)
                            + colonnaRes("ultmoddate", 3, "A", 12) + colonnaRes("username", 4, "A", 30);
    fonte_.aggiungi(11, "q12.res", "[globale]\nFileDBF=q12\n" + colonne);
    caricaDaMemoria();
    ASSERT_TRUE(CreaTabelleDiPartenza(false, nullptr));
    const int tabelle = 1 + int(ResIncorporate().size()) + sezioniConTabellaPropria() + kArchivioF24;

    // the statements of a pass
    auto passo = [this] {
        int inviati = 0;
        qrv::DbConnection::setMonitor([&inviati](const QString&) { ++inviati; });
        eventi().clear();
        const bool ok = CreaTabelleDiPartenza(true, nullptr);
        qrv::DbConnection::setMonitor(nullptr);
        return ok ? inviati : -1;
    };
    const int fidata = passo();
    EXPECT_EQ(conta(MSG_BEFORE_CHECK_FILE_DBF), tabelle);
    EXPECT_EQ(conta(MSG_AFTER_CHECK_FILE_DBF), tabelle);
    EXPECT_EQ(conta(MSG_BEFORE_RESTRUCTURE_FILE_DBF), 0);
    exec("delete from log_trace where key1 = \"StrutturaTabelleVerificata\"");
    const int confronto = passo();
    ASSERT_GT(fidata, 0);
    EXPECT_LE(fidata + tabelle, confronto);  // at least one statement less for every table
    EXPECT_EQ(conta(MSG_AFTER_CHECK_FILE_DBF), tabelle);

    struct Caso {
        const char* cosa;
        std::function<void()> cambia;
        const char* colonna;  // the column the table must have afterwards
        bool presente;
    };
    const Caso casi[] = {
        {"a column added to the description",
         [&] {
             FreeResInfoList();
             fonte_.aggiungi(11, "q12.res", "[globale]\nFileDBF=q12\n" + colonne + colonnaRes("nuova", 5, "A", 8));
             caricaDaMemoria();
         },
         "nuova", true},
        {"a column added to the table", [&] { exec("alter table q12 add column estranea varchar(3)"); }, "estranea", false},
    };
    std::vector<Caso> tutti(std::begin(casi), std::end(casi));
    // The embedded engine's file tells a change another program made to it
    // (a server's session reads its catalogue once: the next start sees it).
    if (sqlite())
        tutti.push_back({"a column added by another program",
                         [&] {
                             auto altro = qrv::DbConnection::open(ParametriConnessione(tdb_->params(), db()->GetDatabase()));
                             altro->exec(QStringLiteral("alter table q12 add column altrove varchar(3)"));
                         },
                         "altrove", false});
    for (const Caso& c : tutti) {
        c.cambia();
        eventi().clear();
        ASSERT_TRUE(CreaTabelleDiPartenza(true, nullptr)) << c.cosa;
        EXPECT_EQ(conta(MSG_BEFORE_RESTRUCTURE_FILE_DBF), 1) << c.cosa;
        EXPECT_EQ(EsisteCampo(QStringLiteral("q12"), {QString::fromLatin1(c.colonna)}), c.presente) << c.cosa;
        EXPECT_EQ(VerificaStruttura(11), 0) << c.cosa;
    }
}

// A pass that found no table of an earlier form does not look through the
// schema for one again while the file's structure stays as it was; one put
// in since (an old copy's, another program's) is made again by the next pass.
TEST_P(TableCreate, AnEarlierFormIsLookedForAgainOnlyOnceTheFileChanged)
{
    if (!sqlite())
        GTEST_SKIP() << "the earlier forms are the embedded engine's";
    caricaDaMemoria();
    // the first pass makes the tables, the next finds the file as they left it
    ASSERT_TRUE(CreaTabelleDiPartenza(false, nullptr));
    ASSERT_TRUE(CreaTabelleDiPartenza(false, nullptr));
    auto cerca = [this] {
        int cercata = 0;
        qrv::DbConnection::setMonitor([&cercata](const QString& sql) { cercata += sql.contains("instr(sql"); });
        const bool ok = CreaTabelleDiPartenza(false, nullptr);
        qrv::DbConnection::setMonitor(nullptr);
        return ok ? cercata : -1;
    };
    EXPECT_EQ(cerca(), 0);

    creaTabellaSezione(QStringLiteral("vecchia"));
    const QStringList forma = IstruzioniFormaPrecedente(db()->connection(), "vecchia", FormaPrecedente::Prima);
    for (const bool trigger : {false, true})
        for (const QString& s : forma)
            if (s.startsWith(QLatin1String("create trigger")) == trigger)
                db()->connection().exec(s);
    auto trigger = [this] {
        return db()->connection()
            .exec("select count(*) from sqlite_master where type = 'trigger' and name like 'qrv\\_vecchia\\_data\\_%' escape '\\'")
            .rows.at(0).at(0).toInt();
    };
    ASSERT_GT(trigger(), 0);
    EXPECT_EQ(cerca(), 1);
    EXPECT_EQ(trigger(), 0);
    EXPECT_EQ(cerca(), 0);
}

// The tables a first pass makes go in one transaction under one lock of the
// pass: no lock per table and per index, one commit for them all.
TEST_P(TableCreate, NewTablesAreMadeInOneTransactionUnderOneLock)
{
    caricaDaMemoria();
    GlobalHandleEvent = &osservaCreazione;
    gIntorno.clear();
    int rilasci = 0;
    qrv::DbConnection::setMonitor([&rilasci](const QString& sql) {
        rilasci += sql.contains(QLatin1String("locks where session_id")) && sql.contains(QLatin1String("and kind"));
    });
    const bool ok = CreaTabelleDiPartenza(true, nullptr);
    qrv::DbConnection::setMonitor(nullptr);
    ASSERT_TRUE(ok);
    const size_t tabelle = ResIncorporate().size() + size_t(sezioniConTabellaPropria()) + kArchivioF24 - kGiaFatte;
    ASSERT_EQ(gIntorno.size(), tabelle);
    // The trace table comes first, alone; every other one inside the batch.
    for (size_t i = 1; i < gIntorno.size(); ++i) {
        EXPECT_EQ(gIntorno[i].profondita, 1) << i;
        EXPECT_EQ(gIntorno[i].lock, QStringList{"QRV_TABELLE_DI_PARTENZA"}) << i;
    }
    // The trace table's locks and the pass's, not one per table and per index.
    EXPECT_LT(rilasci, 10);
    EXPECT_EQ(GetUniDB()->ProfonditaTransazione(), 0);
    EXPECT_TRUE(GetLocks()->ListaLocks().empty());
    EXPECT_EQ(GetLocks()->Conteggio(ltTabella, "QRV_TABELLE_DI_PARTENZA"), 0);
}

// A table of the batch that cannot be made takes the batch's tables away
// with it: the failure names the table, nothing half-made stays, and the
// next pass finds and makes them all.
TEST_P(TableCreate, AFailedCreationLeavesNoneOfTheNewTables)
{
    const QString colonne = colonnaRes("key1", 1, "A", 16) + colonnaRes("newstatus", 2, "A", 10)
                            + colonnaRes("ultmoddate", 3, "A", 12) + colonnaRes("username", 4, "A", 30);
    const QString lungo = QString(29, QLatin1Char('q'));
    fonte_.aggiungi(11, "q12.res", "[globale]\nFileDBF=" + lungo + "\n" + colonne);
    caricaDaMemoria();
    dialogs().expect("Nome tabella: " + lungo);
    EXPECT_FALSE(CreaTabelleDiPartenza(true, nullptr));
    EXPECT_GT(conta(MSG_AFTER_CREATE_FILE_DBF), 3);  // some were made before it
    EXPECT_TRUE(EsisteTabella("log_trace", false));   // made alone, before the batch
    for (const char* t : {"au_2025", "qrv_2025_fd", "au_2025_altro"})
        EXPECT_FALSE(EsisteTabella(t, false)) << t;
    EXPECT_EQ(GetUniDB()->ProfonditaTransazione(), 0);
    EXPECT_TRUE(GetLocks()->ListaLocks().empty());

    FreeResInfoList();
    fonte_.aggiungi(11, "q12.res", "[globale]\nFileDBF=q12\n" + colonne);
    caricaDaMemoria();
    ASSERT_TRUE(CreaTabelleDiPartenza(false, nullptr));
    for (const char* t : {"au_2025", "qrv_2025_fd", "au_2025_altro", "q12"})
        EXPECT_TRUE(EsisteTabella(t, false)) << t;
    for (int id : {0, 3, 11})
        EXPECT_EQ(VerificaStruttura(id), 0) << id;
}

// An action of the product on a new table that fails in a transaction of
// its own does not stop the start: the pass is made again table by table.
TEST_P(TableCreate, AFailedActionOnANewTableDoesNotStopThePass)
{
    caricaDaMemoria();
    gFallisceUnaVolta = 1;
    GlobalHandleEvent = &ripresaFallita;
    EXPECT_TRUE(CreaTabelleDiPartenza(true, nullptr));
    EXPECT_EQ(gFallisceUnaVolta, -1);  // the table was made twice, the second time outside the batch
    for (const char* t : {"au_2025", "qrv_2025_fd", "au_2025_altro"})
        EXPECT_TRUE(EsisteTabella(t, false)) << t;
    for (int id : {0, 3, 98})
        EXPECT_EQ(VerificaStruttura(id), 0) << id;
    EXPECT_EQ(GetUniDB()->ProfonditaTransazione(), 0);
    EXPECT_TRUE(GetLocks()->ListaLocks().empty());
}

TEST_P(TableCreate, StopsAtATableThatCannotBeChecked)
{
    fonte_.aggiungi(11, "q12.res", "[globale]\nFileDBF=q12\n" + colonnaRes("key1", 1, "A", 16) + colonnaRes("newstatus", 2, "A", 10)
                                       + colonnaRes("ultmoddate", 3, "A", 12) + colonnaRes("username", 4, "A", 30));
    caricaDaMemoria();
    exec("create table q12 (key1 varchar(16))");  // neither its columns nor creatable over
    // The table differs, and the rebuild refuses nothing here: it succeeds.
    ASSERT_TRUE(CreaTabelleDiPartenza(true, nullptr));
    EXPECT_EQ(conta(MSG_BEFORE_RESTRUCTURE_FILE_DBF), 1);
    EXPECT_EQ(conta(MSG_AFTER_RESTRUCTURE_FILE_DBF), 1);
    // A description without a table name stops the pass.
    FreeResInfoList();
    fonte_.aggiungi(12, "q13.res", "[globale]\nTitolo=x\n" + colonnaRes("key1", 1, "A", 16) + colonnaRes("newstatus", 2, "A", 10)
                                       + colonnaRes("ultmoddate", 3, "A", 12) + colonnaRes("username", 4, "A", 30));
    caricaDaMemoria();
    eventi().clear();
    EXPECT_FALSE(CreaTabelleDiPartenza(true, nullptr));
    // 495, 0, 2, 3, the sections below 11 and 11; 12 stops before its event
    const auto prima = std::count_if(std::begin(qrv::def::sezioni), std::end(qrv::def::sezioni),
                                     [](const auto& s) { return s.idres > 3 && s.idres < 11; });
    EXPECT_EQ(conta(MSG_BEFORE_CHECK_FILE_DBF), 5 + int(prima));
}

TEST(TableCreateProgress, ShowsThePercentage)
{
    EXPECT_EQ(Percentuale(200, 50), 25);
    EXPECT_EQ(MostraProgressoPercentuale("T", 50, 200), 0);  // no splash: nothing shown, nothing raised
}

namespace {

// Whether the server (or the file) holds the table, asked past the catalogue
// the database object keeps.
bool sulServer(const char* tabella)
{
    const auto esiste = [] {
        return GetUniDB()->dialetto().DatabaseSuFile
                   ? QStringLiteral("select 1 from sqlite_master where type = 'table' and name = '%1'")
                   : QStringLiteral("select 1 where to_regclass('%1') is not null");
    };
    return !GetUniDB()->connection().exec(esiste().arg(QLatin1String(tabella))).rows.empty();
}

// The database the test runs on, as the start has it once it has created it.
void comeAppenaCreato()
{
    const QString nome = GetNomeDatabase();
    GetUniDB()->PreparaSenzaAttesaDisco(nome);
    ASSERT_TRUE(ConnettiDatabase(nome));
}

} // namespace

// In a database the start has just created, the tables are made beforehand
// side by side, and the pass creates them as its own: unseen until then, the
// same events, structures and indexes, and what it did not create dropped
// at the end. The embedded engine makes nothing beforehand and ends the same.
TEST_P(TableCreate, TablesMadeBeforehandAreTakenByThePassAsItsOwn)
{
    caricaDaMemoria();
    comeAppenaCreato();
    const bool server = !GetUniDB()->dialetto().DatabaseSuFile;
    PreparaTabelleDiPartenza();
    EXPECT_FALSE(EsisteTabella("qrv_2025_fd", false));
    EXPECT_FALSE(EsisteIndice("qrv_2025_fd"));
    int create = 0;
    qrv::DbConnection::setMonitor([&create](const QString& sql) { create += sql.contains(QLatin1String("create table")); });
    const bool ok = CreaTabelleDiPartenza(true, nullptr);
    qrv::DbConnection::setMonitor(nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(create == 0, server);  // on a server the pass only took what the sessions made
    const int tabelle = int(ResIncorporate().size()) + sezioniConTabellaPropria() + kArchivioF24;
    EXPECT_EQ(conta(MSG_BEFORE_CREATE_FILE_DBF), tabelle - kGiaFatte);
    EXPECT_EQ(conta(MSG_AFTER_CREATE_FILE_DBF), tabelle - kGiaFatte);
    EXPECT_EQ(conta(MSG_AFTER_CHECK_FILE_DBF), kGiaFatte);
    for (int id : {0, 2, 3, 98, 99, 201, 493, 494, 495, 496, 497, 498, 500})
        EXPECT_EQ(VerificaStruttura(id), 0) << id;
    for (const auto& s : qrv::def::sezioni) {
        const QString t = QString::fromLatin1(s.tabella.data(), int(s.tabella.size()));
        EXPECT_TRUE(EsisteTabella(t, false)) << s.idres;
        EXPECT_EQ(VerificaStruttura(s.idres), 0) << s.idres;
    }
    EXPECT_TRUE(EsisteIndice("qrv_2025_fd"));
    ScartaTabelleDiPartenza();
    EXPECT_FALSE(sulServer("tbgen_coiva"));
    EXPECT_TRUE(sulServer("qrv_2025_fd"));
    // The next pass finds every table as described.
    eventi().clear();
    ASSERT_TRUE(CreaTabelleDiPartenza(true, nullptr));
    EXPECT_EQ(conta(MSG_BEFORE_CREATE_FILE_DBF) + conta(MSG_BEFORE_RESTRUCTURE_FILE_DBF), 0);
}

// A creation rolled back takes away the table made beforehand that it took,
// as it would its own: the pass made again table by table makes it anew; a
// table asked for with other columns than those made beforehand has those.
TEST_P(TableCreate, ATakenTableGoesWithTheCreationRolledBack)
{
    caricaDaMemoria();
    comeAppenaCreato();
    PreparaTabelleDiPartenza();
    gFallisceUnaVolta = 1;
    GlobalHandleEvent = &ripresaFallita;
    int eliminate = 0;
    qrv::DbConnection::setMonitor([&eliminate](const QString& sql) { eliminate += sql.startsWith(QLatin1String("drop table")); });
    const bool ok = CreaTabelleDiPartenza(true, nullptr);
    qrv::DbConnection::setMonitor(nullptr);
    EXPECT_TRUE(ok);
    EXPECT_EQ(gFallisceUnaVolta, -1);
    EXPECT_EQ(eliminate > 0, !GetUniDB()->dialetto().DatabaseSuFile);
    for (const char* t : {"au_2025", "qrv_2025_fd", "au_2025_altro"})
        EXPECT_TRUE(EsisteTabella(t, false)) << t;
    for (int id : {0, 3, 98})
        EXPECT_EQ(VerificaStruttura(id), 0) << id;
    EXPECT_EQ(GetUniDB()->ProfonditaTransazione(), 0);

    ScartaTabelleDiPartenza();

    // a table of the test's own
    const TListaCampiDef fatte{{QStringLiteral("key1"), tcText, 7}, {QStringLiteral("descr"), tcText, 20}};
    const TListaCampiDef altre{{QStringLiteral("key1"), tcText, 7}, {QStringLiteral("nota"), tcMemo, 0}};
    GetUniDB()->PreparaTabelleNuove({{QStringLiteral("q_prova"), fatte}});
    ASSERT_TRUE(CreaTabella(QStringLiteral("q_prova"), altre));
    EXPECT_TRUE(EsisteCampo(QStringLiteral("q_prova"), {QStringLiteral("nota")}));
    EXPECT_FALSE(EsisteCampo(QStringLiteral("q_prova"), {QStringLiteral("descr")}));
    ScartaTabelleDiPartenza();
    EXPECT_TRUE(sulServer("q_prova"));
}

// Tables asked for while the sessions are still at the earlier ones follow
// on the same sessions: the start takes every one without a statement of
// its own, a table asked for twice is made once, and what it did not create
// goes at the end as before.
TEST_P(TableCreate, TablesAskedForWhileTheSessionsWorkFollowOnThem)
{
    caricaDaMemoria();
    comeAppenaCreato();
    const bool server = !GetUniDB()->dialetto().DatabaseSuFile;
    const TListaCampiDef campi{{QStringLiteral("key1"), tcText, 7}, {QStringLiteral("descr"), tcText, 20}};
    GetUniDB()->PreparaTabelleNuove({{QStringLiteral("q_prima"), campi}});
    PreparaTabelleDiPartenza();
    GetUniDB()->PreparaTabelleNuove({{QStringLiteral("q_prima"), campi}, {QStringLiteral("q_dopo"), campi}});
    EXPECT_FALSE(EsisteTabella("q_dopo", false));
    int create = 0;
    qrv::DbConnection::setMonitor([&create](const QString& sql) { create += sql.contains(QLatin1String("create table")); });
    const bool ok = CreaTabella(QStringLiteral("q_dopo"), campi) && CreaTabella(QStringLiteral("q_prima"), campi) &&
                    CreaTabelleDiPartenza(true, nullptr);
    qrv::DbConnection::setMonitor(nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(create == 0, server);
    for (const auto& s : qrv::def::sezioni)
        EXPECT_EQ(VerificaStruttura(s.idres), 0) << s.idres;
    ScartaTabelleDiPartenza();
    EXPECT_TRUE(sulServer("q_prima"));
    EXPECT_TRUE(sulServer("q_dopo"));
    EXPECT_FALSE(sulServer("tbgen_coiva"));
}
