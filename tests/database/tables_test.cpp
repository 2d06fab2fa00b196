// Tables, indexes, default values and databases of the database object on
// both engines, with tables described by resource descriptions.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "database/dbconnection.h"
#include "database/dbresources.h"
#include "database/sqliteconnection.h"
#include "framework/globals.h"
#include "framework/messages.h"
#include "tests/database/dbfixture.h"

using namespace qrvtest;
using qrv::DbEngine;

namespace {

std::shared_ptr<TMemIniFile> descrizione(const QString& testo)
{
    auto ini = std::make_shared<TMemIniFile>();
    ini->SetText(testo);
    return ini;
}

class TablesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // three descriptions: a multi-element section, a single-row one, one with Index=0
        res_[10] = descrizione(QStringLiteral("[globale]\nFileDBF=rf_multi\n[key1]\nTipoCampo=A\nLenCampo=16\n[key2]\nTipoCampo=S\n"
                                              "[rf001]\nTipoCampo=N\n[rf002]\nTipoCampo=D\n"));
        res_[11] = descrizione(QStringLiteral("[globale]\nFileDBF=rf_singola\n[key1]\nTipoCampo=A\nLenCampo=16\n[rf001]\nTipoCampo=$\n"));
        res_[12] = descrizione(QStringLiteral("[globale]\nFileDBF=rf_noindex\nIndex=0\n[key1]\nTipoCampo=A\nLenCampo=16\n"
                                              "[rf001]\nTipoCampo=E\n"));
        res_[13] = descrizione(QStringLiteral("[globale]\nFileDBF=abcdefghijklmnopqrstuvwxyz123\n[key1]\nTipoCampo=A\nLenCampo=16\n"));
        res_[14] = descrizione(QStringLiteral("[globale]\nFileDBF=rf_sbagliata\n[key1]\nTipoCampo=A\nLenCampo=16\n[x]\nTipoCampo=a\n[y]\nTipoCampo=N\n"));
        auto& r = qrv::dbResources();
        r.descrizione = [this](int id, bool) { return res_.count(id) ? res_[id] : nullptr; };
        r.nomeTabella = [this](int id, bool, const QString&) {
            return res_.count(id) ? res_[id]->ReadString(QStringLiteral("globale"), QStringLiteral("FileDBF"), QString()) : QString();
        };
        r.idResDaNomeTabella = [this](const QString& t) {
            for (const auto& [id, ini] : res_)
                if (ini->ReadString(QStringLiteral("globale"), QStringLiteral("FileDBF"), QString()).compare(t, Qt::CaseInsensitive) == 0)
                    return id;
            return -1;
        };
    }
    void TearDown() override
    {
        qrv::dbResources() = qrv::DbResourceSlots();
        DbTest::TearDown();
    }
    // The columns of the index of a table, as the engine lists them.
    QString indice(const QString& t)
    {
        const qrv::ResultSet rs =
            sqlite() ? db()->run(QStringLiteral("select sql from sqlite_master where type = 'index' and tbl_name = ?"), {t})
                     : db()->run(QStringLiteral("select indexdef from pg_indexes where tablename = $1"), {t});
        return rs.rows.empty() ? QString() : rs.rows[0][0].toString();
    }
    std::map<int, std::shared_ptr<TMemIniFile>> res_;
};
QRV_DB_SUITE(TablesTest);

TEST(NomiTabelle, OwnerPrefixesBracketsAndSpacesAreStrippedAndAPlainNameIsItself)
{
    const std::pair<const char*, const char*> casi[] = {
        {"qrv_2025_fd", "qrv_2025_fd"},   {"#FabbricatiIrpef", "#FabbricatiIrpef"},
        {"", ""},                         {" au_2025 ", "au_2025"},
        {"\tau_2025", "au_2025"},        {"dbo.au_2025", "au_2025"},
        {"DBO.au_2025", "au_2025"},       {"tempdb..#t", "#t"},
        {"tempdb.dbo.#t", "#t"},          {"[au 2025]", "au 2025"},
        {" [au_2025] ", "au_2025"},       {"dbo.[au_2025]", "au_2025"},
        {"[au_2025", "[au_2025"},         {"altro.au_2025", "altro.au_2025"},
        {"au_2025]", "au_2025]"},         {"dbo_au", "dbo_au"},
    };
    for (const auto& [nome, atteso] : casi)
        EXPECT_EQ(TUniDB::stripOwner(QString::fromLatin1(nome)), QString::fromLatin1(atteso)) << nome;
    // A plain name is given back as it is, its text shared.
    const QString semplice = QStringLiteral("qrv_2025_rn");
    EXPECT_EQ(TUniDB::stripOwner(semplice).constData(), semplice.constData());
}

TEST_P(TablesTest, TypeLettersAndTheCreateText)
{
    const std::pair<char, TTipoCampo> lettere[] = {{'A', tcText}, {'N', tcFloat}, {'S', tcInteger}, {'$', tcPercent},
                                                   {'D', tcDate}, {'M', tcMemo},  {'E', tcExtended}, {'?', tcUnknown},
                                                   {'a', tcUnknown}, {'X', tcUnknown}};
    for (const auto& [c, t] : lettere)
        EXPECT_EQ(ParadoxToTipoCampo(QChar(QLatin1Char(c))), t) << c;
    EXPECT_EQ(db()->ListaCampiToSQL({{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("rf001"), tcFloat, 0}}),
              QStringLiteral("(\r\nkey1 varchar(16) default '',\r\nrf001 decimal(15,5) default 0)"));
    dialogs().expect(QStringLiteral("Tipo campo non trovato"));
    EXPECT_TRUE(db()->ListaCampiToSQL({{QStringLiteral("x"), tcUnknown, 0}}).isEmpty());
    // a text column without length is refused, as the server would refuse
    // varchar(0): the statement fails with its text, lock and routine
    expectReport(QStringLiteral("EseguiSQL"));
    const size_t prima = dialogs().shown().size();
    EXPECT_FALSE(CreaTabella(QStringLiteral("t0"), {{QStringLiteral("a"), tcText, 0}}));
    ASSERT_EQ(dialogs().shown().size(), prima + 1);
    const qrv::DialogRequest& r = dialogs().shown().back();
    const QString tutto = r.text + QLatin1Char('\n') + r.detail.join(QLatin1Char('\n'));
    for (const QString& riga : {QStringLiteral("SQL: if object_id('t0', 'U') is null \r\ncreate table t0 (\r\na varchar(0) default '')"),
                                QStringLiteral("Nome tabelle di lock: t0"), QStringLiteral("Info lock: Crea tabella: t0"),
                                QStringLiteral("Nome funzione: CreaTabella")})
        EXPECT_TRUE(tutto.contains(riga)) << riga.toStdString() << "\n" << tutto.toStdString();
    EXPECT_FALSE(EsisteTabella(QStringLiteral("t0")));
    // every name of none is there; an empty list holds none
    EXPECT_TRUE(EsisteCampo(TListaCampiDef{{QStringLiteral("a"), tcText, 3}}, QStringList()));
    EXPECT_FALSE(EsisteCampo(TListaCampiDef{}, QStringList()));
    EXPECT_TRUE(EsisteCampo(TListaCampiDef{{QStringLiteral("A"), tcText, 3}, {QStringLiteral("b"), tcDate, 0}},
                            {QStringLiteral("b"), QStringLiteral("a")}));
    // a description with an unknown letter stops at that column: no table
    dialogs().expect(QStringLiteral("Tipo campo non trovato: a"));
    const TListaCampiDef defs = db()->GetListaCampiTabella(14);
    ASSERT_EQ(defs.size(), 3u);
    EXPECT_EQ(defs[0].Tipo, tcText);
    EXPECT_TRUE(defs[1].Nome.isEmpty());
    EXPECT_TRUE(defs[2].Nome.isEmpty());
}

TEST_P(TablesTest, TablesFromResourceDescriptionsAndTheirIndexes)
{
    std::vector<std::tuple<int, int, int>> eventi;
    ASSERT_TRUE(CreaTabellaDaIdRes(10, QString(), QString(), false, true));
    EXPECT_TRUE(indice(QStringLiteral("rf_multi")).contains(sqlite() ? QStringLiteral("\"key1\" asc, \"key2\" asc")
                                                                     : QStringLiteral("(key1, key2)")));
    EXPECT_FALSE(indice(QStringLiteral("rf_multi")).contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive));
    ASSERT_TRUE(CreaTabellaDaIdRes(11, QString(), QString(), false, true));
    EXPECT_TRUE(indice(QStringLiteral("rf_singola")).contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive));
    ASSERT_TRUE(CreaTabellaDaIdRes(12, QString(), QString(), false, true));
    EXPECT_FALSE(indice(QStringLiteral("rf_noindex")).contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive));
    EXPECT_TRUE(indice(QStringLiteral("rf_noindex")).contains(QStringLiteral("rf001")));
    // an index made again replaces the one there
    EXPECT_TRUE(CreaIndice(QStringLiteral("rf_multi")));
    EXPECT_TRUE(RebuildIndice(QStringLiteral("rf_multi")));
    EXPECT_TRUE(EsisteIndice(QStringLiteral("rf_multi")));
    // the unique index refuses a second row of the same taxpayer
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("rf_singola"), {QStringLiteral("key1")}, {QStringLiteral("CF")}));
    expectReport(QStringLiteral("EseguiSQL"));
    EXPECT_FALSE(InsertValoreCampo(QStringLiteral("rf_singola"), {QStringLiteral("key1")}, {QStringLiteral("cf")}));
    // names: at most 28 characters
    dialogs().expect(QStringLiteral("Nome tabella troppo lungo (Max = 28)"));
    EXPECT_FALSE(CreaTabellaDaIdRes(13, QString(), QString(), false, false));
    EXPECT_TRUE(CreaTabellaDaIdRes(13, QString(), QStringLiteral("abcdefghijklmnopqrstuvwxyz12"), false, false));
    // the types read back from the table are those described
    EXPECT_EQ(db()->GetTipoCampo(QStringLiteral("rf_singola"), QStringLiteral("RF001")), tcPercent);
    EXPECT_EQ(db()->GetTipoCampo(QStringLiteral("rf_noindex"), QStringLiteral("rf001")), tcExtended);
    EXPECT_EQ(db()->GetTipoCampo(QStringLiteral("rf_multi"), QStringLiteral("rf002")), tcDate);
}

TEST_P(TablesTest, ColumnQuestionsOnAMissingTableAnswerSilently)
{
    // No dialog is expected: one shown fails the test.
    EXPECT_EQ(db()->GetNumeroCampi(QStringLiteral("manca")), 0);
    EXPECT_FALSE(EsisteCampo(QStringLiteral("manca"), {QStringLiteral("key1")}));
    // Inside a transaction as well, which goes on as if nothing was asked.
    ASSERT_TRUE(InizioTransazione());
    EXPECT_EQ(db()->GetNumeroCampi(QStringLiteral("manca")), 0);
    EXPECT_FALSE(EsisteCampo(QStringLiteral("manca"), {QStringLiteral("key1")}));
    ASSERT_TRUE(CreaTabella(QStringLiteral("presente"), {{QStringLiteral("key1"), tcText, 16}}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("presente"), {QStringLiteral("key1")}, {QStringLiteral("A")}));
    ASSERT_TRUE(ConsolidaTransazione());
    ASSERT_TRUE(FineTransazione());
    EXPECT_EQ(db()->GetNumeroCampi(QStringLiteral("presente")), 1);
    EXPECT_TRUE(EsisteCampo(QStringLiteral("presente"), {QStringLiteral("key1")}));
    // The list of a missing table's columns is still a reported failure.
    expectReport(QStringLiteral("Eccezione catturata dalla funzione: GetListaNomeCampi"));
    EXPECT_TRUE(GetListaNomeCampi(QStringLiteral("manca")).isEmpty());
}

TEST_P(TablesTest, DropRenameListAndColumns)
{
    ASSERT_TRUE(CreaTabella(QStringLiteral("2024"), {{QStringLiteral("a"), tcText, 3}}));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("2024")));
    EXPECT_TRUE(EliminaTabella(QStringLiteral("2024")));
    EXPECT_FALSE(EsisteTabella(QStringLiteral("2024")));
    EXPECT_TRUE(EliminaTabella(QStringLiteral("2024")));  // not there: fine
    creaTabellaSezione(QStringLiteral("vecchia"));
    ASSERT_TRUE(db()->RinominaTabella(QStringLiteral("vecchia"), QStringLiteral("nuova")));
    EXPECT_FALSE(EsisteTabella(QStringLiteral("vecchia")));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("nuova")));
    bool ok = false;
    EXPECT_EQ(db()->GetListaTabelle(QString(), true, &ok), QStringList{QStringLiteral("nuova")});
    EXPECT_TRUE(ok);
    EXPECT_EQ(db()->GetNumeroCampi(QStringLiteral("nuova")), 6);
    EXPECT_TRUE(EsisteCampo(QStringLiteral("nuova"), {QStringLiteral("KEY1"), QStringLiteral("rf004")}));
    EXPECT_FALSE(EsisteCampo(QStringLiteral("nuova"), {QStringLiteral("key1"), QStringLiteral("manca")}));
    dialogs().expect(QStringLiteral("Nome campo non assegnato"));
    EXPECT_FALSE(EsisteCampo(QStringLiteral("nuova"), QStringList()));
    // defaults
    int n = -1;
    ASSERT_TRUE(GetNumeroVincoliTabella(QStringLiteral("nuova"), n));
    EXPECT_EQ(n, 5);  // every column but the date
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("nuova"), {QStringLiteral("key1")}, {QStringLiteral("A")}));
    ASSERT_TRUE(db()->EliminaVincoliTabella(QStringLiteral("nuova")));
    ASSERT_TRUE(GetNumeroVincoliTabella(QStringLiteral("nuova"), n));
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(db()->EliminaVincoliTabella(QStringLiteral("nuova")));  // none left: nothing sent
    ASSERT_TRUE(CreaVincoliTabella(QStringLiteral("nuova")));
    ASSERT_TRUE(GetNumeroVincoliTabella(QStringLiteral("nuova"), n));
    EXPECT_EQ(n, 5);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("nuova")), 1);
    ASSERT_TRUE(CreaTabella(QStringLiteral("date"), {{QStringLiteral("d"), tcDate, 0}}));
    // only dates: the list of defaults is empty and the statement is refused
    expectReport(QStringLiteral("EseguiSQL"));
    EXPECT_FALSE(CreaVincoliTabella(QStringLiteral("date")));
    EXPECT_TRUE(dialogs().shown().back().text.contains(QStringLiteral("SQL: alter table date add \r\n")) ||
                dialogs().shown().back().detail.join(QStringLiteral("\r\n")).contains(QStringLiteral("SQL: alter table date add \r\n")));
    // emptying the database drops every table, only when it is the current one
    EXPECT_FALSE(db()->SvuotaDatabase(QStringLiteral("altro")));
    EXPECT_TRUE(db()->SvuotaDatabase(db()->GetDatabase()));
    EXPECT_TRUE(db()->GetListaTabelle(QString(), false).isEmpty());
}

// A database another workstation has open is not deleted under it: on a
// server the drop is refused, and on SQLite its files stay where they are.
// Once nobody has it open, it goes.
TEST_P(TablesTest, ADatabaseAnotherConnectionUsesIsNotDeleted)
{
    const QString nome = tdb_->name() + QStringLiteral("_c");
    ASSERT_TRUE(CreaDatabase(nome));
    {
        const auto altra = qrv::DbConnection::open(ParametriConnessione(db()->ServerParams(), nome));
        altra->exec(QStringLiteral("create table lavoro (n integer)"));
        altra->exec(QStringLiteral("insert into lavoro (n) values (1)"));
        expectReport(QStringLiteral("EliminaDatabase"));
        EXPECT_FALSE(EliminaDatabase(nome));
        EXPECT_TRUE(EsisteDatabase(nome));
        if (sqlite())
            EXPECT_TRUE(QFileInfo::exists(db()->FileDatabase(nome) + QStringLiteral("-wal")));
        EXPECT_EQ(altra->exec(QStringLiteral("select count(*) from lavoro")).rows.at(0).at(0).toInt(), 1);
    }
    EXPECT_TRUE(EliminaDatabase(nome));
    EXPECT_FALSE(EsisteDatabase(nome));
}

TEST_P(TablesTest, Databases)
{
    dialogs().expect(QStringLiteral("Nome database non assegnato"));
    EXPECT_FALSE(CreaDatabase(QStringLiteral("   ")));
    const QString nome = tdb_->name() + QStringLiteral("_b");
    EXPECT_FALSE(EsisteDatabase(nome));
    ASSERT_TRUE(CreaDatabase(QStringLiteral("  ") + nome + QStringLiteral(" ")));
    EXPECT_TRUE(EsisteDatabase(nome));
    EXPECT_TRUE(CreaDatabase(nome));  // there already
    EXPECT_TRUE(GetListaDatabase().contains(nome, Qt::CaseInsensitive));
    if (!sqlite()) {
        // The mark a server gives a database as its drop begins, and keeps when
        // the drop is cut short: it can no longer be opened, nor listed.
        db()->run(QStringLiteral("update pg_database set datconnlimit = -2 where datname = $1"), {nome});
        EXPECT_FALSE(GetListaDatabase().contains(nome, Qt::CaseInsensitive));
        db()->run(QStringLiteral("update pg_database set datconnlimit = -1 where datname = $1"), {nome});
    }
    expectReport(QStringLiteral("EliminaDatabase"));
    EXPECT_FALSE(EliminaDatabase(db()->GetDatabase()));  // the one in use
    EXPECT_TRUE(EliminaDatabase(nome));
    EXPECT_FALSE(EsisteDatabase(nome));
    TUniDB scollegato;
    EXPECT_FALSE(scollegato.EliminaDatabase(nome));  // not connected: no report

    // The files of a database: its own name and the log; no other.
    const QString db1 = db()->GetDatabase();
    struct Caso {
        QString file;
        bool trovato;
    } casi[] = {{db1, true}, {db1.toUpper() + QStringLiteral("_LOG"), true}, {QStringLiteral("tempdev"), false},
                {db1 + QStringLiteral("_dati"), false}};
    for (const Caso& c : casi) {
        TGrowthType tipo = gtInPerc;
        int valore = -1;
        EXPECT_EQ(db()->GetGrowthDatabaseFile(db1, c.file, tipo, valore), c.trovato) << c.file.toStdString();
        EXPECT_EQ(valore, c.trovato ? 10 : 0);
        EXPECT_EQ(tipo, c.trovato ? gtInPerc : gtInMB);
        EXPECT_EQ(db()->GetMaxSizeDatabaseFile(db1, c.file) < 0, c.trovato);
        if (!c.trovato) {
            EXPECT_EQ(db()->GetSizeDatabaseFile(db1, c.file), 0.0);
        }
    }
    EXPECT_GT(db()->GetSizeDatabaseFile(db1, db1), 0.0);
    TGrowthType tipo = gtInPerc;
    int valore = -1;
    EXPECT_FALSE(db()->GetGrowthDatabaseFile(nome, nome, tipo, valore));  // dropped above
}

TEST_P(TablesTest, LostConnectionIsAskedAndRecovered)
{
    if (sqlite())
        GTEST_SKIP() << "an embedded database has no connection to lose";
    creaTabellaSezione(QStringLiteral("t"));
    {
        TUniDB admin;
        ASSERT_TRUE(admin.ConnettiServer(tdb_->params()));
        admin.run(QStringLiteral("select pg_terminate_backend($1)"), {db()->SPID()});
    }
    dialogs().expectButton(QStringLiteral("Impossibile connettersi al server."), mrRetry);
    EXPECT_TRUE(InsertValoreCampo(QStringLiteral("t"), {QStringLiteral("key1")}, {QStringLiteral("A")}));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("t")), 1);
    // the question names the component and what it was doing
    auto domanda = [&] {
        const qrv::DialogRequest& r = dialogs().shown().back();
        return r.text + QLatin1Char('\n') + r.detail.join(QLatin1Char('\n'));
    };
    EXPECT_TRUE(domanda().contains(QStringLiteral("Nome componente: TUniSQL\r\nTipo operazione: Execute"))) << domanda().toStdString();
    {
        TUniDB admin;
        ASSERT_TRUE(admin.ConnettiServer(tdb_->params()));
        admin.run(QStringLiteral("select pg_terminate_backend($1)"), {db()->SPID()});
    }
    dialogs().expectButton(QStringLiteral("Impossibile connettersi al server."), mrRetry);
    TUniTable* t = ApriTabella(QStringLiteral("t"), QString(), true, false, false, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->RecordCount(), 1);
    ChiudiTabella(t);
    EXPECT_TRUE(domanda().contains(QStringLiteral("Nome componente: TUniTable\r\nTipo operazione: Open"))) << domanda().toStdString();
}

} // namespace

// The server's catalogue is read once: existence, columns, their types and
// the index are answered without a statement, a table another connection
// creates is found, and a change this process makes is seen at once. The
// column types read from the catalogue are those a select describes.
TEST_P(TablesTest, CatalogueAnswersAndFollowsChanges)
{
    const TListaCampiDef campi{{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("testo"), tcText, 7},
                               {QStringLiteral("importo"), tcFloat, 0}, {QStringLiteral("intero"), tcInteger, 0},
                               {QStringLiteral("perc"), tcPercent, 0}, {QStringLiteral("data"), tcDate, 0},
                               {QStringLiteral("note"), tcMemo, 0}, {QStringLiteral("esteso"), tcExtended, 0}};
    ASSERT_TRUE(CreaTabella(QStringLiteral("rf_cat"), campi));
    ASSERT_TRUE(db()->CreaIndice(QStringLiteral("rf_cat")));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("RF_CAT")));
    const qrv::ResultSet sel = db()->run(QStringLiteral("select * from rf_cat limit 1"), {});
    TListaCampiDef descritti;
    for (const auto& c : sel.columns)
        descritti.push_back({c.name, TTipoCampo(0), 0});
    const TListaCampiDef letti = db()->GetListaCampiTabella(QStringLiteral("rf_cat"));
    ASSERT_EQ(letti.size(), campi.size());
    for (size_t i = 0; i < campi.size(); ++i) {
        EXPECT_EQ(letti[i].Nome, campi[i].Nome);
        EXPECT_EQ(letti[i].Tipo, campi[i].Tipo) << letti[i].Nome.toStdString();
        EXPECT_EQ(letti[i].Size, campi[i].Tipo == tcText ? campi[i].Size : letti[i].Size);
        EXPECT_EQ(letti[i].Nome, descritti[i].Nome);
    }
    EXPECT_EQ(db()->TipiColonne(QStringLiteral("rf_cat")).value(QStringLiteral("testo")).size, 7);

    // asked again: nothing goes to the server
    int inviati = 0;
    qrv::DbConnection::setMonitor([&inviati](const QString&) { ++inviati; });
    EXPECT_TRUE(EsisteTabella(QStringLiteral("rf_cat")));
    EXPECT_TRUE(db()->EsisteIndice(QStringLiteral("rf_cat")));
    EXPECT_EQ(db()->GetNumeroCampi(QStringLiteral("rf_cat")), int(campi.size()));
    EXPECT_EQ(db()->TipiColonne(QStringLiteral("rf_cat")).value(QStringLiteral("perc")).tipo, tcPercent);
    qrv::DbConnection::setMonitor(nullptr);
    if (!sqlite()) {
        EXPECT_EQ(inviati, 0);
    }

    // another program creates a table: found
    {
        TUniDB altro;
        ASSERT_TRUE(altro.ConnettiServer(db()->ServerParams()));
        ASSERT_TRUE(altro.ConnettiDatabase(db()->GetDatabase()));
        altro.run(QStringLiteral("create table rf_altro (key1 varchar(5))"), {});
    }
    EXPECT_TRUE(EsisteTabella(QStringLiteral("rf_altro")));
    // this process changes a table: seen at once
    db()->run(QStringLiteral("alter table rf_cat add column extra varchar(9)"), {});
    EXPECT_TRUE(EsisteCampo(QStringLiteral("rf_cat"), {QStringLiteral("extra")}));
    ASSERT_TRUE(db()->EliminaIndice(QStringLiteral("rf_cat")));
    EXPECT_FALSE(db()->EsisteIndice(QStringLiteral("rf_cat")));
    ASSERT_TRUE(EliminaTabella(QStringLiteral("rf_cat")));
    EXPECT_FALSE(EsisteTabella(QStringLiteral("rf_cat")));
}

// A table the catalogue does not hold is asked about with one short question
// before its structure is read: a missing one costs only the question, one
// this process has just made is read without it, and one another program
// made is found.
TEST_P(TablesTest, AMissingTableCostsOneShortQuestion)
{
    if (sqlite())
        GTEST_SKIP() << "the embedded engine's catalogue is its own file";
    EsisteTabella(QStringLiteral("rf_prima"));  // the catalogue is read whole
    QStringList inviati;
    qrv::DbConnection::setMonitor([&inviati](const QString& sql) { inviati << sql; });
    struct Smetti {
        ~Smetti() { qrv::DbConnection::setMonitor(nullptr); }
    } smetti;  // on every way out, a failed assertion's too
    auto struttura = [&inviati] {
        return std::count_if(inviati.begin(), inviati.end(), [](const QString& q) { return q.contains("with t as"); });
    };
    auto domande = [&inviati] {
        return std::count_if(inviati.begin(), inviati.end(), [](const QString& q) { return q.contains("is not null"); });
    };
    EXPECT_FALSE(EsisteTabella(QStringLiteral("rf_manca")));
    EXPECT_FALSE(EsisteTabella(QStringLiteral("rf_manca")));
    EXPECT_EQ(struttura(), 0) << inviati.join('\n').toStdString();
    EXPECT_GE(domande(), 1);

    inviati.clear();
    ASSERT_TRUE(CreaTabella(QStringLiteral("rf_manca"), {{QStringLiteral("key1"), tcText, 16}}));
    inviati.clear();
    EXPECT_TRUE(EsisteCampo(QStringLiteral("rf_manca"), {QStringLiteral("key1")}));
    EXPECT_EQ(domande(), 0) << inviati.join('\n').toStdString();
    EXPECT_EQ(struttura(), 1) << inviati.join('\n').toStdString();

    {
        TUniDB altro;
        ASSERT_TRUE(altro.ConnettiServer(db()->ServerParams()));
        ASSERT_TRUE(altro.ConnettiDatabase(db()->GetDatabase()));
        altro.run(QStringLiteral("create table rf_altrove (key1 varchar(5), testo varchar(9))"), {});
    }
    EXPECT_TRUE(EsisteCampo(QStringLiteral("rf_altrove"), {QStringLiteral("testo")}));
}

// A session opened before another program made the case-insensitive text
// the program's text type is made of (a workstation starting while another
// prepares the new database) reads the lengths of the tables that program
// makes, not texts of no length.
TEST_P(TablesTest, TextLengthsOfTablesMadeAfterTheSessionOpened)
{
    if (!sqlite())
        db()->run(QStringLiteral("drop extension citext cascade"), {});  // a new database, before its preparation
    auto sessione = qrv::DbConnection::open(ParametriConnessione(db()->ServerParams(), db()->GetDatabase()));
    ASSERT_TRUE(db()->ChangeDatabaseCollate(db()->GetDatabase(), QString()));
    ASSERT_TRUE(CreaTabella(QStringLiteral("rf_dopo"), {{QStringLiteral("key1"), tcText, 16},
                                                        {QStringLiteral("testo"), tcText, 7},
                                                        {QStringLiteral("note"), tcMemo, 0}}));
    const qrv::ResultSet rs = sessione->exec(QStringLiteral("select key1, testo, note from rf_dopo"));
    ASSERT_EQ(rs.columns.size(), 3u);
    const struct {
        qrv::FieldKind tipo;
        int lunghezza;
    } attesi[] = {{qrv::FieldKind::String, 16}, {qrv::FieldKind::String, 7}, {qrv::FieldKind::Memo, 0}};
    for (size_t i = 0; i < rs.columns.size(); ++i) {
        EXPECT_EQ(rs.columns[i].kind, attesi[i].tipo) << rs.columns[i].name.toStdString();
        EXPECT_EQ(rs.columns[i].size, attesi[i].lunghezza) << rs.columns[i].name.toStdString();
    }
}

// A pass that makes tables one after the other asks the server only about
// what it made: the tables read before stay known, and a table found missing
// is not asked for again until another statement has run.
TEST_P(TablesTest, MakingATableKeepsTheOthersKnownAndAMissingOneIsAskedOnce)
{
    ASSERT_TRUE(CreaTabella(QStringLiteral("rf_prima"), {{QStringLiteral("key1"), tcText, 16}}));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("rf_prima")));
    QStringList inviati;
    qrv::DbConnection::setMonitor([&inviati](const QString& sql) { inviati << sql; });
    ASSERT_TRUE(CreaTabella(QStringLiteral("rf_dopo"), {{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("nota"), tcText, 9}}));
    ASSERT_TRUE(CreaIndice(QStringLiteral("rf_dopo")));
    inviati.clear();
    EXPECT_TRUE(EsisteTabella(QStringLiteral("rf_prima")));
    EXPECT_FALSE(EsisteTabella(QStringLiteral("rf_manca")));
    const auto chiesti = inviati.size();
    EXPECT_FALSE(EsisteTabella(QStringLiteral("rf_manca")));
    if (!sqlite()) {
        EXPECT_EQ(chiesti, 1) << inviati.join('\n').toStdString();
        EXPECT_EQ(inviati.size(), chiesti);
    }
    exec(QStringLiteral("create table rf_manca (key1 integer)"));
    qrv::DbConnection::setMonitor(nullptr);
    EXPECT_TRUE(EsisteTabella(QStringLiteral("rf_manca")));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("rf_dopo")));
}

// On a server a column takes its default from the program's domain of its
// type, made with it; a domain an earlier version made without a default
// gets one before a new table uses it. What a row given only its key holds
// is the same either way, and the defaults are counted, taken away and put
// back as before.
TEST_P(TablesTest, ANewColumnTakesItsDefaultFromItsDomain)
{
    if (!sqlite()) {
        exec(QStringLiteral("create extension if not exists citext"));
        exec(QStringLiteral("create domain qrv_varchar_7 as citext check (char_length(value) <= 7)"));
    }
    ASSERT_TRUE(CreaTabella(QStringLiteral("rf_dom"), {{QStringLiteral("key1"), tcText, 16},
                                                       {QStringLiteral("testo"), tcText, 7},
                                                       {QStringLiteral("nota"), tcMemo, 0},
                                                       {QStringLiteral("importo"), tcFloat, 0},
                                                       {QStringLiteral("giorni"), tcInteger, 0},
                                                       {QStringLiteral("data"), tcDate, 0}}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("rf_dom"), {QStringLiteral("key1")}, {QStringLiteral("A")}));
    TUniQuery* q = EseguiQuery(QStringLiteral("select testo, nota, importo, giorni, data from rf_dom"));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Field(0)->AsString(), QString());
    EXPECT_FALSE(q->Field(0)->IsNull());
    EXPECT_FALSE(q->Field(1)->IsNull());
    EXPECT_EQ(q->Field(2)->AsFloat(), 0.0);
    EXPECT_FALSE(q->Field(2)->IsNull());
    EXPECT_FALSE(q->Field(3)->IsNull());
    EXPECT_TRUE(q->Field(4)->IsNull());
    ChiudiQuery(q);
    if (!sqlite()) {
        // no stored default of its own on any column
        EXPECT_EQ(db()->run(QStringLiteral("select count(*) from pg_attrdef where adrelid = 'rf_dom'::regclass"), {})
                      .rows.at(0).at(0).toInt(),
                  0);
        EXPECT_TRUE(db()->run(QStringLiteral("select typdefault is not null from pg_type where typname = 'qrv_varchar_7'"), {})
                        .rows.at(0).at(0).toBool());
    }
    int n = -1;
    ASSERT_TRUE(GetNumeroVincoliTabella(QStringLiteral("rf_dom"), n));
    EXPECT_EQ(n, 5);
    ASSERT_TRUE(db()->EliminaVincoliTabella(QStringLiteral("rf_dom")));
    ASSERT_TRUE(GetNumeroVincoliTabella(QStringLiteral("rf_dom"), n));
    EXPECT_EQ(n, 0);
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("rf_dom"), {QStringLiteral("key1")}, {QStringLiteral("B")}));
    q = EseguiQuery(QStringLiteral("select testo, importo from rf_dom where key1 = \"B\""));
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->Field(0)->IsNull());
    EXPECT_TRUE(q->Field(1)->IsNull());
    ChiudiQuery(q);
    ASSERT_TRUE(CreaVincoliTabella(QStringLiteral("rf_dom")));
    ASSERT_TRUE(GetNumeroVincoliTabella(QStringLiteral("rf_dom"), n));
    EXPECT_EQ(n, 5);
}

// What only makes something new leaves the statements prepared before it.
TEST(Tables, OnlyACreationThatHidesNothingKeepsThePreparedStatements)
{
    const std::pair<const char*, bool> casi[] = {
        {"create table if not exists \"rf\" (\"key1\" qrv_varchar_16 default '')", true},
        {"CREATE UNIQUE INDEX \"rf_idx\" on \"rf\" (\"key1\" asc)", true},
        {"do $$ begin create domain qrv_varchar_8 as citext check (char_length(value) <= 8); "
         "exception when duplicate_object then null; end $$",
         true},
        {"do $$ begin create domain qrv_varchar_8 as citext default '' check (char_length(value) <= 8); "
         "exception when duplicate_object then alter domain qrv_varchar_8 set default ''; end $$",
         true},
        {"do $$ begin create domain qrv_decimal_15_5 as decimal(15,5) default 0; "
         "exception when duplicate_object then alter domain qrv_decimal_15_5 set default 0; end $$",
         true},
        {"alter domain qrv_memo set default ''", false},
        {"create temp table rf (key1 integer)", false},
        {"create temporary table rf (key1 integer)", false},
        {"create table a (x integer); drop table b", false},
        {"alter table rf add column x integer", false},
        {"drop table rf", false},
        {"drop index rf_idx", false},
        {"create schema s", false},
    };
    for (const auto& [sql, atteso] : casi)
        EXPECT_EQ(qrv::DbConnection::onlyCreates(QString::fromLatin1(sql)), atteso) << sql;
}

TEST_P(TablesTest, TheSessionsTemporaryTablesAreKnownWithoutAskingUntilItMakesOne)
{
    ASSERT_TRUE(CreaTabella(QStringLiteral("rf_fonte"), {{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("testo"), tcText, 7}}));
    exec(QStringLiteral("insert into rf_fonte (key1, testo) values (\"a\", \"uno\")"));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("rf_fonte")));  // the catalogue is read
    QStringList inviati;
    qrv::DbConnection::setMonitor([&inviati](const QString& sql) { inviati << sql; });
    EXPECT_FALSE(EsisteTabella(QStringLiteral("#tmp")));
    if (!sqlite()) {
        EXPECT_TRUE(inviati.isEmpty()) << inviati.join('\n').toStdString();
    }
    // Made with a length of text a table has already: the one statement that makes it.
    inviati.clear();
    ASSERT_TRUE(CreaTabellaTempListaCampi(QStringLiteral("#tmp"), {{QStringLiteral("testo"), tcText, 7}}));
    if (!sqlite()) {
        EXPECT_EQ(inviati.size(), 1) << inviati.join('\n').toStdString();
    }
    qrv::DbConnection::setMonitor(nullptr);
    EXPECT_TRUE(EsisteTabella(QStringLiteral("#tmp")));
    exec(QStringLiteral("insert into #tmp (testo) values (\"due\")"));
    EXPECT_EQ(scalar(QStringLiteral("select testo from #tmp")).toString(), QStringLiteral("due"));
    ASSERT_TRUE(EliminaTabella(QStringLiteral("#tmp")));
    EXPECT_FALSE(EsisteTabella(QStringLiteral("#tmp")));
    // Made by a statement of the program's SQL: found too.
    exec(QStringLiteral("select * into #copia from rf_fonte"));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("#copia")));
    EXPECT_EQ(scalar(QStringLiteral("select testo from #copia")).toString(), QStringLiteral("uno"));
    // Made inside a transaction: found there.
    ASSERT_TRUE(InizioTransazione());
    ASSERT_TRUE(CreaTabellaTempListaCampi(QStringLiteral("#tx"), {{QStringLiteral("testo"), tcText, 7}}));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("#tx")));
    ConsolidaTransazione();
    FineTransazione();
    EXPECT_TRUE(EsisteTabella(QStringLiteral("#tx")));
}

// SQLite answers whether a table exists from the structure it holds: the
// same answers, rows and columns as the catalogue's statement gives, for
// tables of the file and temporary ones, views, the catalogue's own names,
// names in another case, tables made, dropped or rolled back to a savepoint
// in a transaction, and tables another connection made or dropped before
// the question, inside a transaction or outside.
TEST(TablesSqlite, TheAnswerIsTheCatalogues)
{
    QTemporaryDir dir;
    qrv::ConnectParams cp;
    cp.file = dir.filePath(QStringLiteral("t.db"));
    cp.create = true;
    qrv::SqliteConnection c(cp);
    qrv::SqliteConnection altra(cp);
    const QString domanda = qrv::SqliteConnection::dialetto().SqlEsisteTabella;
    // the same statement in a text of its own is always run
    const QString catalogo = domanda + QLatin1Char(' ');
    const QStringList nomi{"rf", "RF", "rf_vista", "rf_temp", "rf_nuova", "rf_tolta", "rf_punto", "rf_altra",
                           "rf_dopo", "rf_riaperta", "sqlite_master", "sqlite_sequence", "main.rf", "manca", ""};
    auto confronta = [&](const char* quando) {
        for (const QString& n : nomi) {
            const qrv::ResultSet a = c.exec(domanda, {n});
            const qrv::ResultSet b = c.exec(catalogo, {n});
            EXPECT_EQ(a.rows.size(), b.rows.size()) << quando << ": " << n.toStdString();
            ASSERT_EQ(a.columns.size(), b.columns.size()) << quando << ": " << n.toStdString();
            EXPECT_EQ(a.columns[0].name, b.columns[0].name);
            EXPECT_EQ(a.columns[0].kind, b.columns[0].kind) << quando << ": " << n.toStdString();
            if (!a.rows.empty() && !b.rows.empty())
                EXPECT_EQ(a.rows[0], b.rows[0]);
        }
    };
    c.exec(QStringLiteral("create table rf (a integer primary key autoincrement, b text)"));
    c.exec(QStringLiteral("insert into rf (b) values ('x')"));
    c.exec(QStringLiteral("create view rf_vista as select * from rf"));
    c.exec(QStringLiteral("create table rf_tolta (a)"));
    c.exec(QStringLiteral("create temp table rf_temp (a)"));
    confronta("outside a transaction");
    // outside a transaction, what another connection made or dropped since
    // this one last read the structure
    altra.exec(QStringLiteral("create table rf_fuori (a)"));
    EXPECT_FALSE(c.exec(domanda, {QStringLiteral("rf_fuori")}).rows.empty());
    altra.exec(QStringLiteral("drop table rf_fuori"));
    EXPECT_TRUE(c.exec(domanda, {QStringLiteral("rf_fuori")}).rows.empty());
    confronta("outside a transaction, after another connection's changes");
    // another connection makes a table this one has not seen yet
    altra.exec(QStringLiteral("create table rf_altra (a)"));
    c.begin();
    EXPECT_FALSE(c.exec(domanda, {QStringLiteral("rf_altra")}).rows.empty());
    EXPECT_FALSE(c.exec(domanda, {QStringLiteral("rf_altra")}).rows.empty());
    confronta("at the transaction's start");
    c.exec(QStringLiteral("create table rf_nuova (a)"));
    c.exec(QStringLiteral("drop table rf_tolta"));
    confronta("after changes");
    c.exec(QStringLiteral("savepoint s"));
    c.exec(QStringLiteral("create table rf_punto (a)"));
    confronta("in a savepoint");
    c.exec(QStringLiteral("rollback to savepoint s"));
    c.exec(QStringLiteral("release savepoint s"));
    confronta("after the savepoint's rollback");
    c.rollback();
    confronta("after the rollback");
    // the next transaction sees what another connection made meanwhile
    altra.exec(QStringLiteral("create table rf_dopo (a)"));
    c.begin();
    EXPECT_FALSE(c.exec(domanda, {QStringLiteral("rf_dopo")}).rows.empty());
    EXPECT_FALSE(c.exec(domanda, {QStringLiteral("rf_dopo")}).rows.empty());
    confronta("in the next transaction");
    // a handle opened again, its transaction gone with the old one
    c.reconnect();
    c.exec(QStringLiteral("select count(*) from rf"));
    altra.exec(QStringLiteral("create table rf_riaperta (a)"));
    c.begin();
    EXPECT_FALSE(c.exec(domanda, {QStringLiteral("rf_riaperta")}).rows.empty());
    EXPECT_FALSE(c.exec(domanda, {QStringLiteral("rf_riaperta")}).rows.empty());
    c.commit();
}
