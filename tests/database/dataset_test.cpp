// Datasets of the database object on both engines: fetching, cursor,
// locating, editing and its refusals; the register of open datasets;
// temporary and in-memory tables; transactions.
#include <QDate>
#include <algorithm>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "database/dbconnection.h"
#include "database/dbui.h"
#include "framework/globals.h"
#include "framework/services.h"
#include "framework/waitform.h"
#include "database/dbvalue.h"
#include "tests/database/dbfixture.h"

using namespace qrvtest;
using qrv::DbEngine;

namespace {

class DatasetTest : public DbTest {
protected:
    void riempi(const QString& t, int n)
    {
        creaTabellaSezione(t);
        for (int i = 1; i <= n; ++i)
            ASSERT_TRUE(InsertValoreCampo(t, {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("rf002")},
                                          {QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')), i, QStringLiteral("r%1").arg(i)}));
    }
    int conta(const QString& t) { return GetNumeroRecord(t); }
};
QRV_DB_SUITE(DatasetTest);

TEST_P(DatasetTest, NavigateLocateEditAppendDelete)
{
    riempi(QStringLiteral("t"), 3);
    TUniTable* t = ApriTabella(QStringLiteral("t"), QString(), true, false, false, true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->RecordCount(), 3);
    int seen = 0;
    for (t->First(); !t->Eof(); t->Next())
        ++seen;
    EXPECT_EQ(seen, 3);
    ASSERT_TRUE(t->Locate(QStringLiteral("key1"), QStringLiteral("k02")));
    EXPECT_EQ(t->FieldByName(QStringLiteral("key2"))->AsInteger(), 2);
    ASSERT_TRUE(t->Locate(QStringLiteral("key1;key2"), QVariantList{QStringLiteral("K03"), 3}));
    EXPECT_FALSE(t->Locate(QStringLiteral("key1"), QStringLiteral("K09")));

    t->Locate(QStringLiteral("key1"), QStringLiteral("K02"));
    t->Edit();
    t->FieldByName(QStringLiteral("rf002"))->SetValue(QStringLiteral("cambiato"));
    t->FieldByName(QStringLiteral("rf003"))->SetValue(QStringLiteral("31/12/2024"));
    t->Post();
    t->Append();
    t->FieldByName(QStringLiteral("key1"))->SetValue(QStringLiteral("K04"));
    t->Post();
    EXPECT_EQ(t->RecordCount(), 4);
    // the new row came back with the table's defaults
    EXPECT_EQ(t->FieldByName(QStringLiteral("rf001"))->AsFloat(), 0.0);
    t->Locate(QStringLiteral("key1"), QStringLiteral("K01"));
    t->Delete();
    ChiudiTabella(t);
    EXPECT_EQ(t, nullptr);

    EXPECT_EQ(conta(QStringLiteral("t")), 3);
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("K02"), QStringLiteral("rf002"), QString())
                  .toString(),
              QStringLiteral("cambiato"));
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("K02"), QStringLiteral("rf003"), QString())
                  .toString(),
              QStringLiteral("31/12/2024"));
    EXPECT_EQ(SQLGetCount(QStringLiteral("t"), QStringLiteral("key1"), SQLCondizione(QStringLiteral("key1"), 0, QStringLiteral("K01")), -1)
                  .toInt(),
              0);
}

// A post that changes no row (the row was deleted or changed by another
// user meanwhile) is an error, never a silent success.
TEST_P(DatasetTest, PostThatTouchesNoRowIsAnError)
{
    riempi(QStringLiteral("t"), 2);
    TUniQuery* q = EseguiQuery(QStringLiteral("select * from t order by key2"));
    ASSERT_NE(q, nullptr);
    exec(QStringLiteral("delete from t where key1 = \"K01\""));
    q->First();
    q->Edit();
    q->FieldByName(QStringLiteral("rf002"))->SetValue(QStringLiteral("x"));
    EXPECT_THROW(q->Post(), qrv::DbError);
    // the edit stays as it was, for another try or a cancel
    EXPECT_EQ(q->State(), dsEdit);
    EXPECT_EQ(q->FieldByName(QStringLiteral("rf002"))->AsString(), QStringLiteral("x"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("key1"))->AsString(), QStringLiteral("K01"));
    q->Cancel();
    q->First();
    EXPECT_THROW(q->Delete(), qrv::DbError);
    ChiudiQuery(q);
    EXPECT_EQ(conta(QStringLiteral("t")), 1);

    // a dataset that does not read one table cannot be written
    q = EseguiQuery(QStringLiteral("select count(*) as n from t"));
    ASSERT_NE(q, nullptr);
    q->Edit();
    q->FieldByName(QStringLiteral("n"))->SetValue(5);
    EXPECT_THROW(q->Post(), qrv::DbError);
    q->Cancel();
    ChiudiQuery(q);
}

// Rows read while no other connection can write (the embedded engine inside
// its write transaction) stay the table's until this process changes
// something or the transaction ends; a nested level begun and released
// changes nothing. A save may then write them back without reading again.
TEST_P(DatasetTest, RowsReadStayCurrentOnlyWhileNothingCanChangeThem)
{
    riempi(QStringLiteral("t"), 1);
    auto leggi = [] { return EseguiQueryParametri(QStringLiteral("select * from t where key1=?"), {QStringLiteral("K01")}); };
    TUniQuery* fuori = leggi();
    ASSERT_TRUE(InizioTransazione());
    TUniQuery* dentro = leggi();
    EXPECT_FALSE(fuori->RigheAttuali());  // another workstation could have written since
    EXPECT_EQ(dentro->RigheAttuali(), sqlite());
    ASSERT_TRUE(InizioTransazione());
    TUniQuery* livello = leggi();
    ASSERT_TRUE(ConsolidaTransazione());
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(dentro->RigheAttuali(), sqlite());
    EXPECT_EQ(livello->RigheAttuali(), sqlite());
    exec(QStringLiteral("update t set rf002 = \"x\" where key1 = \"K02\""));  // no row, still a write
    EXPECT_FALSE(dentro->RigheAttuali());
    TUniQuery* dopo = leggi();
    EXPECT_EQ(dopo->RigheAttuali(), sqlite());
    ASSERT_TRUE(ConsolidaTransazione());
    EXPECT_TRUE(FineTransazione());
    EXPECT_FALSE(dopo->RigheAttuali());
    for (TUniQuery* q : {fuori, dentro, livello, dopo})
        ChiudiQuery(q);
}

TEST_P(DatasetTest, RegisterOfOpenDatasets)
{
    riempi(QStringLiteral("t"), 1);
    TUniQuery* q = EseguiQuery(QStringLiteral("select * from t"));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(db()->ListaElementi().size(), 1u);
    TDataSet* asTable = q;
    dialogs().expect(QStringLiteral("Errore UnlockTabella: Oggetto sconosciuto (TUniQuery)"));
    ChiudiTabella(asTable);
    EXPECT_NE(asTable, nullptr);  // left open: not a table
    ChiudiQuery(q);
    EXPECT_EQ(q, nullptr);
    ChiudiQuery(q);  // nothing the second time
    EXPECT_TRUE(db()->ListaElementi().empty());

    expectReport(QStringLiteral("EseguiQuery"));
    EXPECT_EQ(EseguiQuery(QStringLiteral("select * from manca")), nullptr);
    dialogs().expect(QStringLiteral("Nome tabella non specificata"));
    EXPECT_EQ(ApriTabella(QString(), QString(), true, false, false, false), nullptr);
    dialogs().expect(QStringLiteral("Tabella non trovata o non correttamente installata"));
    EXPECT_EQ(ApriTabella(QStringLiteral("manca"), QString(), true, false, false, true), nullptr);

    // leftovers are reported and closed when the object goes
    TUniQuery* forgotten = EseguiQuery(QStringLiteral("select * from t"));
    ASSERT_NE(forgotten, nullptr);
    dialogs().expect(QStringLiteral("Lista Items non vuota! Num. Items = 1"));
    SetUniDB(nullptr);
    tdb_.reset();
}

TEST_P(DatasetTest, CopyReportsProgressEveryFiftyRows)
{
    riempi(QStringLiteral("src"), 120);
    creaTabellaSezione(QStringLiteral("dst"));
    TUniQuery* s = EseguiQuery(QStringLiteral("select * from src"));
    TUniQuery* d = EseguiQuery(QStringLiteral("select * from dst"));
    std::vector<std::pair<int, int>> calls;
    QStringList texts;
    ASSERT_TRUE(CopiaDataSet(s, d, [&](const QString& t, int p, int m) {
        calls.push_back({p, m});
        texts << t;
        return 0;
    }));
    ChiudiQuery(s);
    ChiudiQuery(d);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], std::make_pair(50, 120));
    EXPECT_EQ(calls[1], std::make_pair(100, 120));
    EXPECT_EQ(calls[2], std::make_pair(0, 0));
    EXPECT_EQ(texts[0], QStringLiteral("Copia dati in corso...: da src a dst"));
    EXPECT_TRUE(texts[2].isEmpty());
    EXPECT_EQ(conta(QStringLiteral("dst")), 120);
    EXPECT_EQ(SQLGetSum(QStringLiteral("dst"), QStringLiteral("key2"), QString(), 0).toInt(), 7260);
}

TEST_P(DatasetTest, TemporaryTables)
{
    riempi(QStringLiteral("t"), 4);
    dialogs().expect(QStringLiteral("Nome tabella temporanea non valido"));
    EXPECT_FALSE(CreaTabellaTempListaCampi(QStringLiteral("tmp"), {{QStringLiteral("a"), tcText, 5}}));
    ASSERT_TRUE(CreaTabellaTempListaCampi(QStringLiteral("#tmp"), {{QStringLiteral("a"), tcText, 5}, {QStringLiteral("d"), tcDate, 0}}));
    exec(QStringLiteral("insert into #tmp (a, d) values (\"x\", \"01/02/2025\")"));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("#tmp")));
    EXPECT_EQ(scalar(QStringLiteral("select d from #tmp")).toDate(), QDate(2025, 2, 1));
    // made again: empty
    ASSERT_TRUE(CreaTabellaTempListaCampi(QStringLiteral("#tmp"), {{QStringLiteral("a"), tcText, 5}}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from #tmp")).toInt(), 0);
    // from a table, with its rows; editable like any table
    ASSERT_TRUE(CopiaTabella(QStringLiteral("t"), QStringLiteral("#copia")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from #copia")).toInt(), 4);
    TUniQuery* q = EseguiQuery(QStringLiteral("select * from #copia where key2 = 2"));
    ASSERT_NE(q, nullptr);
    q->Edit();
    q->FieldByName(QStringLiteral("rf002"))->SetValue(QStringLiteral("due"));
    q->Post();
    ChiudiQuery(q);
    EXPECT_EQ(scalar(QStringLiteral("select rf002 from #copia where key2 = 2")).toString(), QStringLiteral("due"));
    EXPECT_TRUE(EliminaTabella(QStringLiteral("#copia")));
    EXPECT_FALSE(EsisteTabella(QStringLiteral("#copia")));
}

TEST_P(DatasetTest, InMemoryTables)
{
    TVirtualTable* v = CreaTabellaVirtualeListaCampi({{QStringLiteral("s"), tcText, 10},
                                                      {QStringLiteral("n"), tcInteger, 0},
                                                      {QStringLiteral("p"), tcPercent, 0},
                                                      {QStringLiteral("d"), tcDate, 0},
                                                      {QStringLiteral("m"), tcMemo, 0}});
    ASSERT_NE(v, nullptr);
    int calls = 0;
    v->Progress = [&](const QString& t, int p, int m) {
        EXPECT_EQ(t, QStringLiteral("Caricamento dati in corso: "));
        EXPECT_EQ(m, -1);
        EXPECT_EQ(p % 50, 0);
        ++calls;
        return 0;
    };
    v->Append();
    EXPECT_EQ(v->FieldByName(QStringLiteral("s"))->AsString(), QString());
    EXPECT_EQ(v->FieldByName(QStringLiteral("n"))->Value().toDouble(), 0.0);
    EXPECT_TRUE(v->FieldByName(QStringLiteral("d"))->IsNull());
    EXPECT_TRUE(v->FieldByName(QStringLiteral("m"))->IsNull());
    v->Post();
    for (int i = 1; i < 120; ++i) {
        v->Append();
        v->Post();
    }
    EXPECT_EQ(calls, 2);
    const TListaCampiDef back = db()->GetListaCampiTabella(v);
    ASSERT_EQ(back.size(), 5u);
    EXPECT_EQ(back[2].Tipo, tcPercent);
    EXPECT_EQ(back[1].Tipo, tcInteger);
    EXPECT_TRUE(db()->AggiungiCampoTabellaVirtuale(v, QStringLiteral("x"), tcFloat, 0));
    EXPECT_EQ(v->RecordCount(), 120);
    expectReport(QStringLiteral("FilterSQL"));
    EXPECT_FALSE(db()->FilterSQL(v, QStringLiteral("n > 0")));
    try {
        ReExecuteDataSetOnError(v);
        ADD_FAILURE() << "an in-memory table is not opened by the retry";
    } catch (const qrv::EEccezione& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("DataSet non valido: TVirtualTable"))) << e.message().toStdString();
    }
    dialogs().expect(QStringLiteral("Parametro <> da (batCopy, batAppend)"));
    EXPECT_FALSE(CopiaTabellaDaDataSet(v, QStringLiteral("copia"), batUpdate));
    EXPECT_FALSE(EsisteTabella(QStringLiteral("copia")));
    ASSERT_TRUE(CopiaTabellaDaDataSet(v, QStringLiteral("copia"), batCopy));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("copia")), 120);
    EXPECT_EQ(db()->GetTipoCampo(QStringLiteral("copia"), QStringLiteral("p")), tcPercent);
    ChiudiTabella(v);

    // a column of unknown type fails the creation: reported with the column
    // in hand, and nothing is left open
    const size_t aperti = db()->ListaElementi().size();
    expectReport(QStringLiteral("CreaTabellaVirtuale"));
    EXPECT_EQ(CreaTabellaVirtualeListaCampi({{QStringLiteral("s"), tcText, 10}, {QStringLiteral("z"), tcUnknown, 7}}), nullptr);
    const QString testo = dialogs().shown().back().text + dialogs().shown().back().detail.join(QLatin1Char('\n'));
    for (const char* riga : {"Nome campo: z", "Tipo campo: 0", "Len: 7"})
        EXPECT_TRUE(testo.contains(QLatin1String(riga))) << riga << " in " << testo.toStdString();
    EXPECT_EQ(db()->ListaElementi().size(), aperti);

    creaTabellaSezione(QStringLiteral("t"));
    TUniQuery* q = EseguiQuery(QStringLiteral("select * from t"));
    EXPECT_FALSE(db()->AggiungiCampoTabellaVirtuale(q, QStringLiteral("x"), tcFloat, 0));
    ChiudiQuery(q);
}

// Rows appended whole follow the posted ones, as given, the cursor on the
// last; a row of another length, or a table being edited, takes none. A
// table closed keeps its rows for the next open; one closed for good does not.
TEST_P(DatasetTest, RowsAppendedWholeToAnInMemoryTable)
{
    TVirtualTable* v = CreaTabellaVirtualeListaCampi({{QStringLiteral("s"), tcText, 10}, {QStringLiteral("d"), tcDate, 0}});
    ASSERT_NE(v, nullptr);
    v->Append();
    v->FieldByName(QStringLiteral("s"))->SetValue(QStringLiteral("primo"));
    v->Post();
    v->AppendRows({{QStringLiteral("secondo"), QDate(2025, 3, 5)}, {QString(), QVariant()}});
    ASSERT_EQ(v->RecordCount(), 3);
    EXPECT_EQ(v->RecNo(), 3);
    EXPECT_FALSE(v->Eof());
    v->First();
    EXPECT_EQ(v->FieldByName(QStringLiteral("s"))->AsString(), QStringLiteral("primo"));
    v->Next();
    EXPECT_EQ(v->FieldByName(QStringLiteral("s"))->AsString(), QStringLiteral("secondo"));
    EXPECT_EQ(v->FieldByName(QStringLiteral("d"))->Value(), QVariant(QDate(2025, 3, 5)));
    v->Next();
    EXPECT_TRUE(v->FieldByName(QStringLiteral("d"))->IsNull());
    EXPECT_THROW(v->AppendRows({{QStringLiteral("x"), QVariant()}, {QStringLiteral("corta")}}), qrv::DbError);
    v->Edit();
    EXPECT_THROW(v->AppendRows({{QStringLiteral("x"), QVariant()}}), qrv::DbError);
    v->Cancel();
    EXPECT_EQ(v->RecordCount(), 3);

    v->Close();
    v->Open();
    EXPECT_EQ(v->RecordCount(), 3);
    v->CloseForGood();
    v->Open();
    EXPECT_EQ(v->RecordCount(), 0);
    ChiudiTabella(v);
}

// The lock time-out retry: a time-out is tried again every second under the
// wait window and its counter; any other error goes to the caller at once,
// closing the window.
TEST_P(DatasetTest, LockTimeoutIsRetriedOtherErrorsAreNot)
{
    struct Finestra : TWaitForm {
        bool* chiusa;
        explicit Finestra(bool* c) : chiusa(c) {}
        ~Finestra() override { *chiusa = true; }
    };
    using K = qrv::DbErrorKind;
    struct Caso {
        std::vector<K> errori;  // one per failed attempt; then success or the last error
        bool passa;
        int finestre;
        QString ultimoTentativo;
    } casi[] = {
        {{K::LockTimeout, K::LockTimeout, K::LockTimeout}, true, 1, QStringLiteral("Tentativo numero: 3")},
        {{K::Syntax}, false, 0, QString()},
        {{K::Deadlock}, false, 0, QString()},
        {{K::LockTimeout, K::LockTimeout, K::Generic}, false, 1, QStringLiteral("Tentativo numero: 2")},
    };
    const int intervallo = db()->RetryInterval();
    db()->SetRetryInterval(1000);  // the program's own: the waits are recorded, not slept
    ASSERT_TRUE(InizioTransazione());
    for (const Caso& c : casi) {
        int finestre = 0;
        bool chiusa = false;
        Finestra* ultima = nullptr;
        QStringList righe;
        qrv::services().CreaWaitForm = [&]() -> TWaitForm* {
            ++finestre;
            return ultima = new Finestra(&chiusa);
        };
        std::vector<int> attese;
        qrv::dbUi().attendi = [&](int ms) {
            attese.push_back(ms);
            if (ultima && !chiusa)
                righe = ultima->Righe();
        };
        size_t tentativi = 0;
        bool passata = false;
        try {
            ReExecuteDataSetOnError([&] {
                if (tentativi < c.errori.size()) {
                    const K k = c.errori[tentativi++];
                    throw qrv::DbError(k, qrv::DbError::kindName(k));
                }
                ++tentativi;
            });
            passata = true;
        } catch (const qrv::DbError& e) {
            EXPECT_EQ(e.kind(), c.errori.back());
        }
        qrv::services().CreaWaitForm = nullptr;
        qrv::dbUi().attendi = nullptr;
        const int timeouts = int(std::count(c.errori.begin(), c.errori.end(), K::LockTimeout));
        EXPECT_EQ(passata, c.passa);
        EXPECT_EQ(tentativi, c.errori.size() + (c.passa ? 1 : 0));
        EXPECT_EQ(finestre, c.finestre);
        EXPECT_EQ(attese, std::vector<int>(size_t(timeouts), 1000));
        if (c.finestre) {
            EXPECT_TRUE(chiusa) << "the wait window stays open";
            EXPECT_EQ(righe.value(0), QStringLiteral("Timeout della richiesta di blocco: Transazione in corso da un'altra applicazione"));
            EXPECT_EQ(righe.value(1), QStringLiteral("Numero transazioni in corso: 1"));
            EXPECT_EQ(righe.value(2), c.ultimoTentativo);
        }
    }
    EXPECT_TRUE(FineTransazione());
    db()->SetRetryInterval(intervallo);

    // The dataset form opens a query or a table; an open one stays as it is.
    ReExecuteDataSetOnError(static_cast<TDataSet*>(nullptr));
    creaTabellaSezione(QStringLiteral("t"));
    TUniTable* t = ApriTabella(QStringLiteral("t"), QString(), false, false, false, true);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->Active());
    ReExecuteDataSetOnError(t);
    EXPECT_TRUE(t->Active());
    t->Append();
    t->FieldByName(QStringLiteral("key1"))->SetValue(QStringLiteral("A"));
    ReExecuteDataSetOnError(t);
    EXPECT_EQ(t->State(), dsInsert) << "a row being typed is not thrown away";
    t->Cancel();
    ChiudiTabella(t);
}

// A filter goes into the statement of a table, whose rows stay editable; a
// closed dataset takes it when it is opened.
// Nobody answers a batch run: a lock another program holds is waited for a
// bounded time, then the run names the holder where the engine tells it
// (the server: its application, address and user; the embedded engine: the
// database's file) and stops without waiting at the next statement.
TEST_P(DatasetTest, ABatchRunWaitsForALockABoundedTimeThenNamesItsHolder)
{
    creaTabellaSezione(QStringLiteral("t"));
    exec(QStringLiteral("insert into t (key1) values (\"A\")"));
    qrv::ConnectParams p = ParametriConnessione(tdb_->params(), db()->GetDatabase());
    p.applicationName = QStringLiteral("studio-mario");
    auto altro = qrv::DbConnection::open(p);
    altro->begin();
    altro->exec(QStringLiteral("update t set rf002 = 'altro' where key1 = 'A'"));

    QTemporaryDir dir;
    const QString registro = dir.filePath(QStringLiteral("dialoghi.txt"));
    qputenv("QRV_DIALOG_LOG", QFile::encodeName(registro));
    const int lockTimeout = db()->LockTimeout();
    db()->SetLockTimeout(100);
    db()->SetAttesaSenzaRisposta(800);
    dialogs().setMode(qrv::DialogMode::NonInteractive);
    const bool primo = EseguiSQL(QStringLiteral("update t set rf002 = \"mio\" where key1 = \"A\""));
    const bool fermato = ApplicazioneTerminata;
    // stopped: the next statement that meets the lock does not wait again
    const bool secondo = EseguiSQL(QStringLiteral("update t set rf002 = \"ancora\" where key1 = \"A\""));
    dialogs().setMode(qrv::DialogMode::Scripted);
    qunsetenv("QRV_DIALOG_LOG");
    ApplicazioneTerminata = false;
    db()->SetAttesaSenzaRisposta(TUniDB::kAttesaSenzaRisposta);
    db()->SetLockTimeout(lockTimeout);
    altro->rollback();

    EXPECT_FALSE(primo);
    EXPECT_FALSE(secondo);
    EXPECT_TRUE(fermato);
    QFile f(registro);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(f.readAll());
    const QStringList attesi =
        sqlite() ? QStringList{QStringLiteral("Il database ") + db()->GetDatabase() +
                                   QStringLiteral(" è occupato da un'altra connessione da più di 1 secondo."),
                               QStringLiteral("File: ") + db()->FileDatabase(db()->GetDatabase())}
                 : QStringList{QStringLiteral("Il database ") + db()->GetDatabase() +
                                   QStringLiteral(" è occupato da un'altra connessione da più di 1 secondo."),
                               QStringLiteral("Blocco tenuto da: applicazione \"studio-mario\", indirizzo "),
                               QStringLiteral(", utente ") + tdb_->params().Utente + QStringLiteral(", processo ")};
    for (const QString& a : attesi)
        EXPECT_EQ(testo.count(a), 1) << a.toStdString() << "\n" << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Applicazione terminata"))) << testo.toStdString();
    EXPECT_FALSE(testo.contains(QStringLiteral("Continuare ad attendere?"))) << testo.toStdString();
}

TEST_P(DatasetTest, FilterOfTablesAndQueries)
{
    riempi(QStringLiteral("t"), 4);
    TUniTable* t = ApriTabella(QStringLiteral("t"), QString(), true, false, false, true);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(db()->FilterSQL(t, QStringLiteral("key2 > 1 or key2 = 1")));
    EXPECT_EQ(t->RecordCount(), 4);
    ASSERT_TRUE(db()->FilterSQL(t, QStringLiteral("key2 >= 3")));
    EXPECT_EQ(t->RecordCount(), 2);
    ASSERT_TRUE(t->Locate(QStringLiteral("key1"), QStringLiteral("K03")));
    t->Edit();
    t->FieldByName(QStringLiteral("rf002"))->SetValue(QStringLiteral("filtrata"));
    t->Post();
    ChiudiTabella(t);
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("t"), QStringLiteral("key1"), QStringLiteral("K03"), QStringLiteral("rf002"), QString())
                  .toString(),
              QStringLiteral("filtrata"));

    t = ApriTabella(QStringLiteral("t"), QString(), false, false, false, true);
    ASSERT_TRUE(db()->FilterSQL(t, QStringLiteral("key2 = 2")));
    EXPECT_FALSE(t->Active());
    t->Open();
    EXPECT_EQ(t->RecordCount(), 1);
    ChiudiTabella(t);

    TUniQuery* q = EseguiQuery(QStringLiteral("select key1, key2 from t order by key2"));
    ASSERT_NE(q, nullptr);
    ASSERT_TRUE(db()->FilterSQL(q, QStringLiteral("key2 < 3")));
    EXPECT_EQ(q->RecordCount(), 2);
    ChiudiQuery(q);
}

// Rows loaded into a table inside a transaction: a missing table is told as
// a table opened with its check, and nothing is loaded.
TEST_P(DatasetTest, LoadInsideTransactionChecksTheTable)
{
    riempi(QStringLiteral("src"), 3);
    creaTabellaSezione(QStringLiteral("dst"));
    TUniQuery* s = EseguiQuery(QStringLiteral("select * from src"));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(InizioTransazione());
    dialogs().expect(QStringLiteral("Tabella non trovata o non correttamente installata"));
    EXPECT_FALSE(db()->LoadFromDataSet(QStringLiteral("manca"), s));
    EXPECT_TRUE(db()->LoadFromDataSet(QStringLiteral("dst"), s));
    ASSERT_TRUE(ConsolidaTransazione());
    EXPECT_TRUE(FineTransazione());
    ChiudiQuery(s);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("dst")), 3);
    EXPECT_EQ(dialogs().pendingExpectations(), 0);
}

// A table loaded from a dataset in one operation gets every value as an
// insert of its row would store it; a load that fails on a row keeps none of
// its rows, says why, and leaves a transaction around it usable.
TEST_P(DatasetTest, ABulkLoadKeepsEveryValueAndAFailedOneNoRow)
{
    creaTabellaSezione(QStringLiteral("src"));
    const QString campi[] = {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("rf001"),
                             QStringLiteral("rf002"), QStringLiteral("rf003"), QStringLiteral("rf004")};
    struct Riga {
        QString k;
        QVariant testo, data, memo, numero;
    } righe[] = {
        {QStringLiteral("K01"), QStringLiteral("a\tb\nc\rd"), QDate(2025, 2, 28), QStringLiteral("\\N \\ \\x41 fine\\"), 1.25},
        {QStringLiteral("K02"), QStringLiteral("\"v\" e l'apice"), QVariant(), QStringLiteral("Società € perché\t\\ a capo\r\nfine"), -3.5},
        {QStringLiteral("K03"), QString(), QDate(1900, 1, 1), QVariant(), QVariant()},
        {QStringLiteral("K04"), QStringLiteral("\\N"), QVariant(), QString(3000, QLatin1Char('x')), 0.0},
    };
    int key2 = 0;
    for (const Riga& r : righe)
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("src"), {campi[0], campi[1], campi[2], campi[3], campi[4], campi[5]},
                                      {r.k, ++key2, r.numero, r.testo, r.data, r.memo}));
    TUniQuery* s = EseguiQuery(QStringLiteral("select * from src order by key1"));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(CopiaTabellaDaDataSet(s, QStringLiteral("copia"), batCopy));
    TUniQuery* a = EseguiQuery(QStringLiteral("select key1, key2, rf001, rf002, rf003, rf004 from src order by key1"));
    TUniQuery* b = EseguiQuery(QStringLiteral("select key1, key2, rf001, rf002, rf003, rf004 from copia order by key1"));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(b->RecordCount(), 4);
    for (int r = 0; r < 4; ++r, a->Next(), b->Next())
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(b->Field(c)->Value(), a->Field(c)->Value()) << "row " << r << " column " << c;
            EXPECT_EQ(b->Field(c)->IsNull(), a->Field(c)->IsNull()) << "row " << r << " column " << c;
        }
    ChiudiQuery(a);
    ChiudiQuery(b);

    // The destination has a row with the key of the source's last row: the
    // load fails on it, and none of the three rows before it stays.
    creaTabellaSezione(QStringLiteral("dst"));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create unique index dst_k on dst (key1)")));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("dst"), {campi[0], campi[1]}, {QStringLiteral("K04"), 9}));
    expectReport(QStringLiteral("LoadFromDataSet"));
    EXPECT_FALSE(CopiaTabellaDaDataSet(s, QStringLiteral("dst"), batAppend));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("dst")), 1);
    const QString testo = dialogs().shown().back().text + dialogs().shown().back().detail.join(QLatin1Char('\n'));
    EXPECT_TRUE(testo.contains(QLatin1String("Nome tabella dest: dst"))) << testo.toStdString();

    // Inside a transaction: the failed load is gone, what follows it commits.
    ASSERT_TRUE(InizioTransazione());
    expectReport(QStringLiteral("LoadFromDataSet"));
    EXPECT_FALSE(db()->LoadFromDataSet(QStringLiteral("dst"), s));
    EXPECT_TRUE(InsertValoreCampo(QStringLiteral("dst"), {campi[0], campi[1]}, {QStringLiteral("K05"), 10}));
    ASSERT_TRUE(ConsolidaTransazione());
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("dst")), 2);
    EXPECT_EQ(scalarOf(QStringLiteral("select count(*) from dst where key1 = \"K01\"")).toInt(), 0);
    ChiudiQuery(s);
    EXPECT_EQ(dialogs().pendingExpectations(), 0);
}

// The engine's own count of the rows a load took tells a load that came
// short: a row the table's trigger passes over fails the load, which keeps
// none of its rows, in a transaction of its own or inside the caller's.
TEST_P(DatasetTest, ALoadTheEngineTookShortKeepsNoRow)
{
    riempi(QStringLiteral("src"), 3);
    creaTabellaSezione(QStringLiteral("dst"));
    if (sqlite()) {
        db()->connection().exec(
            QStringLiteral("create trigger salta before insert on dst when NEW.key2 = 2 begin select raise(ignore); end"));
    } else {
        db()->connection().exec(QStringLiteral("create function salta() returns trigger language plpgsql as "
                                               "$$ begin if new.key2 = 2 then return null; end if; return new; end $$"));
        db()->connection().exec(
            QStringLiteral("create trigger salta before insert on dst for each row execute function salta()"));
    }
    TUniQuery* s = EseguiQuery(QStringLiteral("select * from src order by key2"));
    ASSERT_NE(s, nullptr);
    expectReport(QStringLiteral("Numero records differenti: 2 caricati su 3"));
    EXPECT_FALSE(db()->LoadFromDataSet(QStringLiteral("dst"), s));
    EXPECT_EQ(conta(QStringLiteral("dst")), 0);
    ASSERT_TRUE(InizioTransazione());
    expectReport(QStringLiteral("Numero records differenti: 2 caricati su 3"));
    EXPECT_FALSE(CopiaTabellaDaDataSet(s, QStringLiteral("dst"), batAppend));
    EXPECT_TRUE(InsertValoreCampo(QStringLiteral("dst"), {QStringLiteral("key1"), QStringLiteral("key2")},
                                  {QStringLiteral("K09"), 9}));
    ASSERT_TRUE(ConsolidaTransazione());
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(conta(QStringLiteral("dst")), 1);
    ChiudiQuery(s);
    EXPECT_EQ(dialogs().pendingExpectations(), 0);
}

// A long load of dates the triggers take as they are, into an empty table
// the program made, has its triggers checked once at the end: the triggers
// the program writes are the ones that check recognises (any other text
// would quietly send every row through them again).
TEST_P(DatasetTest, ALongLoadIntoATableTheProgramMadeChecksItsTriggersOnce)
{
    if (!sqlite())
        GTEST_SKIP() << "the date triggers are SQLite's";
    qrv::DbConnection& conn = db()->connection();
    const QString t = QStringLiteral("d_unavolta");
    creaTabellaSezione(t);
    std::vector<qrv::Row> r;
    for (int i = 0; i < 100; ++i)
        r.push_back({QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), QVariant(QDate(2000, 1, 1).addDays(i % 7))});
    QStringList inviati;
    qrv::DbConnection::setMonitor([&inviati](const QString& sql) { inviati << sql; });
    size_t fatte = 0;
    conn.begin();
    conn.insertRows(conn.quote(t), {QStringLiteral("\"key1\""), QStringLiteral("\"rf003\"")}, r, fatte);
    conn.commit();
    qrv::DbConnection::setMonitor(nullptr);
    EXPECT_EQ(fatte, 100u);
    EXPECT_EQ(conta(t), 100);
    EXPECT_TRUE(inviati.contains(QStringLiteral("savepoint qrv_righe_differite"))) << inviati.join('\n').toStdString();
    EXPECT_FALSE(inviati.contains(QStringLiteral("rollback to savepoint qrv_righe_differite")));
}

// A load in two halves ends as the load in one would, whatever runs on the
// connection between them: the statement between sees the rows when the load
// takes them, a refused row takes the whole load back at its end only, and
// the transaction goes on as after a failed load.
TEST_P(DatasetTest, ALoadInTwoHalvesEndsAsALoadInOne)
{
    qrv::DbConnection& conn = db()->connection();
    const QStringList colonne{QStringLiteral("\"key1\""), QStringLiteral("\"rf003\"")};
    for (const bool rifiutata : {false, true}) {
        SCOPED_TRACE(rifiutata ? "a row refused" : "every row taken");
        const QString t = rifiutata ? QStringLiteral("d_meta_rifiutata") : QStringLiteral("d_meta_presa");
        creaTabellaSezione(t);
        std::vector<qrv::Row> r;
        for (int i = 0; i < 300; ++i)
            r.push_back({rifiutata && i == 150 ? QString(17, QLatin1Char('K')) : QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')),
                         QVariant(QDate(2000, 1, 1).addDays(i % 7))});
        conn.begin();
        conn.iniziaInserimento(conn.quote(t), colonne, r);
        const int tra = conn.exec(QStringLiteral("select count(*) from %1").arg(t)).rows.at(0).at(0).toInt();
        size_t fatte = 0;
        if (rifiutata) {
            EXPECT_EQ(tra, 0);
            EXPECT_THROW(conn.concludiInserimento(fatte), qrv::DbError);
            EXPECT_EQ(fatte, 0u);
            conn.exec(QStringLiteral("insert into %1 (key1) values ('Y')").arg(t));
        } else {
            EXPECT_EQ(tra, 300);
            conn.concludiInserimento(fatte);
            EXPECT_EQ(fatte, 300u);
        }
        conn.commit();
        EXPECT_EQ(conta(t), rifiutata ? 1 : 300);
    }
}

// SQLite's date triggers act on a load of any length, into an empty table or
// not: a date is stored as yyyy-mm-dd whatever form it came in, one that is
// no date refuses the load with the triggers' own error and leaves no row,
// a row the table refuses for another reason gives that reason (the date's
// first, as the trigger comes before the table's checks), and the triggers
// still act on the table afterwards.
TEST_P(DatasetTest, TheDateTriggersActOnLoadsOfAnyLength)
{
    if (!sqlite())
        GTEST_SKIP() << "the date triggers are SQLite's";
    qrv::DbConnection& conn = db()->connection();
    const QStringList colonne{QStringLiteral("\"key1\""), QStringLiteral("\"rf003\"")};
    const QString lunga(17, QLatin1Char('K'));  // in a key of 16
    struct Caso {
        const char* nome;
        QVariant data;       // the date of one row; the others are dates
        const char* attesa;  // as stored
        const char* errore;  // the start of the error that refuses the load; nullptr: taken
        QString chiave;      // the key of that row, when not its own
    } casi[] = {
        {"a date", QDate(2025, 3, 5), "2025-03-05", nullptr, {}},
        {"no date", QVariant(), nullptr, nullptr, {}},
        {"typed day/month/year", QStringLiteral("05/03/2025"), "2025-03-05", nullptr, {}},
        {"typed with the year first", QStringLiteral("2025/03/06"), "2025-03-06", nullptr, {}},
        {"with a time", QStringLiteral("2025-03-05 10:30:00"), "2025-03-05", nullptr, {}},
        {"no such day", QStringLiteral("31/02/2025"), nullptr, "Data non valida\nSQL: insert into", {}},
        {"a number", 20250305, nullptr, "Data non valida\nSQL: insert into", {}},
        {"a text", QStringLiteral("domani"), nullptr, "Data non valida\nSQL: insert into", {}},
        {"a key too long", QDate(2025, 3, 5), nullptr, "CHECK constraint failed", lunga},
        {"a key too long and no such day", QStringLiteral("31/02/2025"), nullptr, "Data non valida\nSQL: insert into", lunga},
    };
    int n = 0;
    for (const Caso& c : casi) {
        // short loads and long ones (a few dates shared by their rows), the
        // odd row first, in the middle or last
        for (const auto& [righe, dispari] : {std::pair{2, 0}, {3, 2}, {100, 0}, {100, 57}, {300, 299}}) {
            SCOPED_TRACE(QStringLiteral("%1, %2 rows, row %3").arg(QLatin1String(c.nome)).arg(righe).arg(dispari).toStdString());
            const QString t = QStringLiteral("d%1").arg(++n);
            creaTabellaSezione(t);
            std::vector<qrv::Row> r;
            for (int i = 0; i < righe; ++i)
                r.push_back({i == dispari && !c.chiave.isEmpty() ? c.chiave : QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')),
                             i == dispari ? c.data : QVariant(QDate(2000, 1, 1).addDays(i % 7))});
            size_t fatte = 0;
            QString errore;
            conn.begin();
            try {
                conn.insertRows(conn.quote(t), colonne, r, fatte);
                conn.commit();
            } catch (const qrv::DbError& e) {
                errore = e.message();
                conn.rollback();
            }
            if (c.errore) {
                EXPECT_TRUE(errore.startsWith(QLatin1String(c.errore))) << errore.toStdString();
                EXPECT_EQ(fatte, 0u);
                EXPECT_EQ(conta(t), 0);
            } else {
                EXPECT_EQ(errore, QString());
                EXPECT_EQ(fatte, size_t(righe));
                EXPECT_EQ(conta(t), righe);
                const QString chiave = QStringLiteral("K%1").arg(dispari, 3, 10, QLatin1Char('0'));
                EXPECT_EQ(scalar(QStringLiteral("select rf003 from %1 where key1 = \"%2\"").arg(t, chiave)),
                          c.attesa ? QVariant(QDate::fromString(QLatin1String(c.attesa), Qt::ISODate)) : QVariant());
                EXPECT_EQ(conn.exec(QStringLiteral("select count(*) from %1 where rf003 is not null and "
                                                   "(typeof(rf003) <> 'text' or rf003 <> date(rf003))").arg(t))
                              .rows.at(0).at(0)
                              .toInt(),
                          0);
            }
            // the triggers act on what comes next
            EXPECT_THROW(conn.exec(QStringLiteral("insert into %1 (key1, rf003) values ('X', '30/02/2025')").arg(t)),
                         qrv::DbError);
            conn.exec(QStringLiteral("insert into %1 (key1, rf003) values ('Y', '01/02/2025')").arg(t));
            EXPECT_EQ(scalar(QStringLiteral("select rf003 from %1 where key1 = \"Y\"").arg(t)), QVariant(QDate(2025, 2, 1)));
        }
    }
}

// A table with triggers of its own besides the date triggers: a long load
// runs them on every row, as a short one does.
TEST_P(DatasetTest, ALongLoadRunsTheTablesOwnTriggersOnEveryRow)
{
    creaTabellaSezione(QStringLiteral("dst"));
    creaTabellaSezione(QStringLiteral("conto"));
    qrv::DbConnection& conn = db()->connection();
    if (sqlite()) {
        conn.exec(QStringLiteral("create trigger conta after insert on dst begin "
                                 "insert into conto (key1, rf003) values (NEW.key1, NEW.rf003); end"));
    } else {
        conn.exec(QStringLiteral("create function conta() returns trigger language plpgsql as "
                                 "$$ begin insert into conto (key1, rf003) values (new.key1, new.rf003); return new; end $$"));
        conn.exec(QStringLiteral("create trigger conta after insert on dst for each row execute function conta()"));
    }
    std::vector<qrv::Row> r;
    for (int i = 0; i < 200; ++i)
        r.push_back({QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), QDate(2001, 1, 1).addDays(i)});
    ASSERT_TRUE(db()->InserisciRighe(QStringLiteral("dst"), {QStringLiteral("key1"), QStringLiteral("rf003")}, r));
    EXPECT_EQ(conta(QStringLiteral("dst")), 200);
    EXPECT_EQ(conta(QStringLiteral("conto")), 200);
    EXPECT_EQ(scalar(QStringLiteral("select rf003 from conto where key1 = \"K199\"")), QVariant(QDate(2001, 7, 19)));
}

TEST_P(DatasetTest, EmptyingTables)
{
    EXPECT_TRUE(SvuotaTabella(QStringLiteral("manca"), 0));
    riempi(QStringLiteral("t"), 10);
    EXPECT_FALSE(SvuotaTabella(QStringLiteral("t"), -1));
    ASSERT_TRUE(SvuotaTabella(QStringLiteral("t"), 3));
    EXPECT_EQ(conta(QStringLiteral("t")), 3);
    // the rows kept are the first of the table's order: the last ones went
    EXPECT_EQ(SQLGetMax(QStringLiteral("t"), QStringLiteral("key2"), QString(), 0).toInt(), 3);
    EXPECT_FALSE(SvuotaDataSet(nullptr, 0));
    TUniTable* tab = ApriTabella(QStringLiteral("t"), QString(), true, false, false, true);
    ASSERT_NE(tab, nullptr);
    EXPECT_FALSE(SvuotaDataSet(tab, -1));
    EXPECT_TRUE(SvuotaDataSet(tab, 5));
    EXPECT_TRUE(SvuotaDataSet(tab, 1));
    EXPECT_EQ(tab->RecordCount(), 1);
    ChiudiTabella(tab);
    EXPECT_EQ(conta(QStringLiteral("t")), 1);
    EXPECT_EQ(SQLGetMax(QStringLiteral("t"), QStringLiteral("key2"), QString(), 0).toInt(), 1);
    ASSERT_TRUE(SvuotaTabella(QStringLiteral("t"), 0));
    EXPECT_EQ(conta(QStringLiteral("t")), 0);
}

// ---------------------------------------------------------------- transactions

class TransactionTest : public DbTest {};
QRV_DB_SUITE(TransactionTest);

TEST_P(TransactionTest, FailedStatementDoesNotPoisonTheTransaction)
{
    creaTabellaSezione(QStringLiteral("t"));
    ASSERT_TRUE(InizioTransazione());
    exec(QStringLiteral("insert into t (key1) values (\"A\")"));
    expectReport(QStringLiteral("EseguiSQL"));
    EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into t (key1) values (\"ABCDEFGHIJKLMNOPQRSTU\")")));
    exec(QStringLiteral("insert into t (key1) values (\"B\")"));
    // The same with values as parameters: the statement is kept after its
    // first run, and its guard then goes with it to the server.
    const QStringList campi{QStringLiteral("key1"), QStringLiteral("key2")};
    EXPECT_TRUE(InsertValoreCampo(QStringLiteral("t"), campi, {QStringLiteral("C"), 1}));
    EXPECT_TRUE(InsertValoreCampo(QStringLiteral("t"), campi, {QStringLiteral("D"), 2}));
    expectReport(QStringLiteral("InsertValoreCampo"));
    EXPECT_FALSE(InsertValoreCampo(QStringLiteral("t"), campi, {QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"), 3}));
    EXPECT_TRUE(InsertValoreCampo(QStringLiteral("t"), campi, {QStringLiteral("E"), 4}));
    EXPECT_TRUE(ConsolidaTransazione());
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("t")), 5);
    EXPECT_EQ(db()->StatoTransazione, stNessunaTransazione);
}

TEST_P(TransactionTest, InnerFailureRollsBackEverything)
{
    creaTabellaSezione(QStringLiteral("t"));
    ASSERT_TRUE(InizioTransazione());
    exec(QStringLiteral("insert into t (key1) values (\"A\")"));
    ASSERT_TRUE(InizioTransazione());  // an inner level
    exec(QStringLiteral("insert into t (key1) values (\"B\")"));
    EXPECT_EQ(db()->ProfonditaTransazione(), 2);
    EXPECT_TRUE(FineTransazione());  // the inner level ends without its commit
    EXPECT_TRUE(db()->TransazioneCompromessa());
    expectReport(QStringLiteral("ConsolidaTransazione"));
    EXPECT_FALSE(ConsolidaTransazione());  // the outer commit refuses
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("t")), 0);
    EXPECT_EQ(db()->ProfonditaTransazione(), 0);
}

TEST_P(TransactionTest, NestedLevelsCommitOnlyAtTheOutermost)
{
    creaTabellaSezione(QStringLiteral("t"));
    EXPECT_FALSE(ConsolidaTransazione());  // none open
    EXPECT_EQ(db()->StatoTransazione, stNessunaTransazione);
    ASSERT_TRUE(InizioTransazione());
    EXPECT_EQ(db()->StatoTransazione, stInizioTransazione);
    ASSERT_TRUE(InizioTransazione());
    exec(QStringLiteral("insert into t (key1) values (\"A\")"));
    EXPECT_TRUE(ConsolidaTransazione());  // inner: only marks its level done
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(db()->StatoTransazione, stInizioTransazione);
    EXPECT_TRUE(db()->TransazioneAperta());
    EXPECT_TRUE(ConsolidaTransazione());
    EXPECT_EQ(db()->StatoTransazione, stTransazioneCompletata);
    EXPECT_TRUE(FineTransazione());  // after the commit: nothing rolled back
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("t")), 1);
    EXPECT_TRUE(FineTransazione());  // none open: fine
}

// ---------------------------------------------------------------- errors

TEST_P(TransactionTest, ErrorsAreToldApartAndNotRetried)
{
    creaTabellaSezione(QStringLiteral("t"));
    int waits = 0;
    qrv::services().CreaWaitForm = [&]() -> TWaitForm* {
        ++waits;
        return new TWaitForm();
    };
    struct Case {
        const char* sql;
        qrv::DbErrorKind kind;
    } cases[] = {
        {"selec * from t", qrv::DbErrorKind::Syntax},
        {"select * from manca", qrv::DbErrorKind::UndefinedObject},
        {"insert into t (key1) values ('ABCDEFGHIJKLMNOPQRSTU')", qrv::DbErrorKind::CheckViolation},
        {"insert into t (key1, rf001) values ('A', 'abc')", sqlite() ? qrv::DbErrorKind::CheckViolation : qrv::DbErrorKind::InvalidValue},
        {"select isnumeric(key1) from t", qrv::DbErrorKind::Untranslatable},
    };
    for (const auto& c : cases) {
        try {
            db()->run(db()->translate(QString::fromLatin1(c.sql)), {});
            ADD_FAILURE() << c.sql;
        } catch (const qrv::DbError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.sql << ": " << e.message().toStdString();
        }
    }
    exec(QStringLiteral("create unique index t_u on t (key1)"));
    exec(QStringLiteral("insert into t (key1) values (\"A\")"));
    try {
        db()->run(db()->translate(QStringLiteral("insert into t (key1) values ('a')")), {});
        ADD_FAILURE() << "duplicate accepted";
    } catch (const qrv::DbError& e) {
        EXPECT_EQ(e.kind(), qrv::DbErrorKind::UniqueViolation) << e.message().toStdString();
    }
    // a syntax error reaches the caller at once: reported once, no wait window
    expectReport(QStringLiteral("EseguiSQL"));
    EXPECT_FALSE(EseguiSQL(QStringLiteral("selec * from t")));
    EXPECT_EQ(waits, 0);
    qrv::services().CreaWaitForm = nullptr;
}

} // namespace

#include <thread>

namespace {

// Two transactions that wait for each other: the one the server picks fails
// with a Deadlock error (the other goes on).
TEST_P(TransactionTest, DeadlockIsToldApart)
{
    if (sqlite())
        GTEST_SKIP() << "SQLite serialises its writers: two transactions never wait for each other";
    creaTabellaSezione(QStringLiteral("t"));
    exec(QStringLiteral("insert into t (key1) values (\"A\")"));
    exec(QStringLiteral("insert into t (key1) values (\"B\")"));
    auto connetti = [&] {
        qrv::ConnectParams p;
        p.engine = DbEngine::PostgreSQL;
        p.host = tdb_->params().Server;
        p.port = tdb_->params().Port;
        p.user = tdb_->params().Utente;
        p.password = tdb_->params().Password;
        p.database = db()->GetDatabase();
        auto c = qrv::DbConnection::open(p);
        c->setLockTimeout(10000);
        return c;
    };
    auto a = connetti();
    auto b = connetti();
    a->begin();
    b->begin();
    a->exec(QStringLiteral("update t set rf002 = 'a' where key1 = 'A'"));
    b->exec(QStringLiteral("update t set rf002 = 'b' where key1 = 'B'"));
    qrv::DbErrorKind kindA = qrv::DbErrorKind::Usage, kindB = qrv::DbErrorKind::Usage;
    std::thread other([&] {
        try {
            b->exec(QStringLiteral("update t set rf002 = 'b' where key1 = 'A'"));
            kindB = qrv::DbErrorKind::Generic;  // went through
        } catch (const qrv::DbError& e) {
            kindB = e.kind();
            b->rollback();  // the victim gives its locks back at once
        }
    });
    QThread::msleep(200);
    try {
        a->exec(QStringLiteral("update t set rf002 = 'a' where key1 = 'B'"));
        kindA = qrv::DbErrorKind::Generic;
    } catch (const qrv::DbError& e) {
        kindA = e.kind();
        a->rollback();
    }
    if (kindA != qrv::DbErrorKind::Deadlock)
        a->commit();
    other.join();
    if (kindB != qrv::DbErrorKind::Deadlock)
        b->commit();
    EXPECT_TRUE((kindA == qrv::DbErrorKind::Deadlock) != (kindB == qrv::DbErrorKind::Deadlock))
        << qrv::DbError::kindName(kindA).toStdString() << " " << qrv::DbError::kindName(kindB).toStdString();
}

} // namespace
