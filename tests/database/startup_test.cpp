// The workstation's connection parameters, the version check and the
// database steps of the start-up, on both engines.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <libpq-fe.h>

#include "database/dataapi.h"
#include "database/dbconnection.h"
#include "database/dberror.h"
#include "database/dbstartup.h"
#include "database/dialetto.h"
#include "database/locks.h"
#include "database/unidb.h"
#include "framework/appinfo.h"
#include "framework/dbparams.h"
#include "framework/globals.h"
#include "framework/services.h"
#include "platform/inifile.h"
#include "tests/database/dbfixture.h"

using namespace qrvtest;
using qrv::DbEngine;

namespace {

QString leggiFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

TEST(ParametriDatabase, DefaultsWithoutAFile)
{
    QTemporaryDir dir;
    PrgConf.Dirs.DatiPredefinita = dir.path() + QStringLiteral("/Dati/");
    TDBParams p;
    ASSERT_TRUE(CaricaParametriDatabase(p, dir.filePath(QStringLiteral("Impostazioni_2025.txt"))));
    EXPECT_EQ(p.Engine, deSQLite);
    EXPECT_EQ(p.CartellaDati, PrgConf.Dirs.DatiPredefinita);
    EXPECT_TRUE(p.Server.isEmpty());
    EXPECT_FALSE(p.LoginModificato);
    // No built-in user or password: the operating-system user's access.
    EXPECT_EQ(p.Authentication, QStringLiteral("auWindows"));
    EXPECT_TRUE(p.Username.isEmpty());
    EXPECT_TRUE(p.Password.isEmpty());
    EXPECT_EQ(p.Istanza, QStringLiteral("MIRTANO"));
    EXPECT_EQ(p.Database, QStringLiteral("Fiscali"));
}

TEST(ParametriDatabase, WhatIsStoredAndHowItReadsBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Impostazioni_2025.txt"));
    {
        // another section of the same file stays as it is
        TMemIniFile ini(file);
        ini.WriteString(QStringLiteral("Globale"), QStringLiteral("GiorniBackup"), QStringLiteral("7"));
        ini.UpdateFile();
    }
    TDBParams p;
    p.Engine = dePostgreSQL;
    p.Server = QStringLiteral("srv01");
    p.Porta = 5433;
    p.Database = QStringLiteral("Studio");
    p.LoginModificato = true;
    p.Authentication = QStringLiteral("auServer");
    p.Username = QStringLiteral("studio");
    p.Password = QStringLiteral("pàss'w\"rd");
    p.SalvaPassword = true;
    ASSERT_TRUE(SalvaParametriDatabase(p, file));
    const QString text = leggiFile(file);
    EXPECT_TRUE(text.contains(QStringLiteral("GiorniBackup=7")));
    EXPECT_TRUE(text.contains(QStringLiteral("Password=") + CriptaPasswordDatabase(p.Password)));
    EXPECT_FALSE(text.contains(QStringLiteral("pàss")));
    EXPECT_EQ(CriptaPasswordDatabase(p.Password), CriptaPasswordDatabase(p.Password).toUpper());
    TDBParams r;
    ASSERT_TRUE(CaricaParametriDatabase(r, file));
    EXPECT_EQ(r.Engine, dePostgreSQL);
    EXPECT_EQ(r.Server, QStringLiteral("srv01"));
    EXPECT_EQ(r.Porta, 5433);
    EXPECT_EQ(r.Database, QStringLiteral("Studio"));
    EXPECT_EQ(r.Username, QStringLiteral("studio"));
    EXPECT_EQ(r.Password, p.Password);

    // Windows authentication: neither user nor password is kept, and a
    // password stored earlier is erased
    p.Authentication = QStringLiteral("auWindows");
    ASSERT_TRUE(SalvaParametriDatabase(p, file));
    const QString text2 = leggiFile(file);
    EXPECT_FALSE(text2.contains(QStringLiteral("Password=")));
    EXPECT_FALSE(text2.contains(QStringLiteral("Username=")));
    ASSERT_TRUE(CaricaParametriDatabase(r, file));
    EXPECT_EQ(r.Authentication, QStringLiteral("auWindows"));

    // a password not kept: the next start has none
    p.Authentication = QStringLiteral("auServer");
    p.SalvaPassword = false;
    ASSERT_TRUE(SalvaParametriDatabase(p, file));
    ASSERT_TRUE(CaricaParametriDatabase(r, file));
    EXPECT_TRUE(r.Password.isEmpty());

    // the authentication as stored: "auServer" in any case, anything else is Windows
    for (const auto& c : {std::pair{"AUSERVER", "auServer"}, std::pair{"", "auWindows"}, std::pair{"x", "auWindows"}}) {
        TMemIniFile ini(file);
        ini.Load();
        ini.WriteString(QStringLiteral("Database"), QStringLiteral("Authentication"), QString::fromLatin1(c.first));
        ini.UpdateFile();
        ASSERT_TRUE(CaricaParametriDatabase(r, file));
        EXPECT_EQ(r.Authentication.compare(QLatin1String(c.second), Qt::CaseInsensitive), 0) << c.first;
    }
    // a stored password that is not hexadecimal gives a wrong (empty) password, no failure
    EXPECT_EQ(DecriptaPasswordDatabase(QStringLiteral("ZZ")), QString());
}

// The parameters read ahead, while the start has not taken the work semaphore
// yet, are those read later under it (a missing file gives the defaults); a
// file that cannot be read is a failure without a word.
TEST(ParametriDatabase, TheEngineReadAheadIsTheOneOfTheParameters)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Impostazioni_2025.txt"));
    struct Caso {
        const char* testo;  // nullptr: no file
        TDBEngine motore;
    } casi[] = {
        {nullptr, deSQLite},
        {"", deSQLite},
        {"[Database]\nEngine=PostgreSQL\nServer=srv01\n", dePostgreSQL},
        {"[database]\r\nengine=postgresql\r\n", dePostgreSQL},
        {"[Database]\nEngine=SQLite\n", deSQLite},
        {"[Globale]\nEngine=PostgreSQL\n[Database]\nServer=srv01\n", deSQLite},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo ? c.testo : "(no file)");
        QFile::remove(file);
        if (c.testo) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.testo);
        }
        SemaforoLavoro() = {[](const QString&) {
                                ADD_FAILURE() << "the semaphore is not waited for";
                                return false;
                            },
                            [] {}};
        TDBParams letti;
        const bool letto = LeggiParametriDatabase(letti, file);
        EXPECT_TRUE(letto);
        SemaforoLavoro() = {};
        TDBParams p;
        ASSERT_TRUE(CaricaParametriDatabase(p, file));
        EXPECT_EQ(p.Engine, c.motore);
        if (letto) {
            EXPECT_EQ(letti.Engine, c.motore);
            EXPECT_EQ(letti.Server, p.Server);
            EXPECT_EQ(letti.Database, p.Database);
            EXPECT_EQ(letti.Username, p.Username);
            EXPECT_EQ(letti.Password, p.Password);
        }
    }
    // a folder where the file should be
    TDBParams p;
    EXPECT_FALSE(LeggiParametriDatabase(p, dir.path()));
}

// The engine and the port as a workstation may write them: blanks around
// them and the engine's case do not count, a missing or empty value is the
// default. Anything else stops the start naming the value as written, in the
// start's reading and in the reading ahead alike: an unknown engine never
// runs on the embedded one, a port that is not one never becomes 5432.
TEST(ParametriDatabase, AnEngineOrAPortThatIsNotOneIsRefusedWithItsValue)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Impostazioni_2025.txt"));
    struct Caso {
        const char* testo;
        TDBEngine motore;
        int porta;
        const char* rifiuto;  // nullptr: accepted
    } casi[] = {
        {"[Globale]\nX=1\n", deSQLite, 0, nullptr},
        {"[Database]\nServer=srv01\n", deSQLite, 0, nullptr},
        {"[Database]\nEngine=\n", deSQLite, 0, nullptr},
        {"[Database]\nEngine= sqlite \n", deSQLite, 0, nullptr},
        {"[Database]\nEngine=PostgreSQL \nPorta=5433\n", dePostgreSQL, 5433, nullptr},
        {"[Database]\nEngine=\tPOSTGRESQL\nPorta= 65535 \n", dePostgreSQL, 65535, nullptr},
        {"[Database]\nEngine=PostgreSQL\nPorta=\n", dePostgreSQL, 0, nullptr},
        {"[Database]\nEngine=Postgres\n", deSQLite, 0, "Motore di database non valido: \"Postgres\" (Engine"},
        {"[Database]\nEngine=Postgre SQL\n", deSQLite, 0, "Motore di database non valido: \"Postgre SQL\" (Engine"},
        {"[Database]\nEngine=MSSQL\n", deSQLite, 0, "Motore di database non valido: \"MSSQL\" (Engine"},
        {"[Database]\nEngine=PostgreSQL\nPorta=abc\n", deSQLite, 0, "Porta del server non valida: \"abc\" (Porta"},
        {"[Database]\nEngine=PostgreSQL\nPorta=0\n", deSQLite, 0, "Porta del server non valida: \"0\" (Porta"},
        {"[Database]\nEngine=PostgreSQL\nPorta=-1\n", deSQLite, 0, "Porta del server non valida: \"-1\" (Porta"},
        {"[Database]\nEngine=PostgreSQL\nPorta=65536\n", deSQLite, 0, "Porta del server non valida: \"65536\" (Porta"},
        {"[Database]\nEngine=PostgreSQL\nPorta=99999999999\n", deSQLite, 0,
         "Porta del server non valida: \"99999999999\" (Porta"},
        {"[Database]\nEngine=PostgreSQL\nPorta=0x1538\n", deSQLite, 0, "Porta del server non valida: \"0x1538\" (Porta"},
        {"[Database]\nEngine=PostgreSQL\nPorta=54 32\n", deSQLite, 0, "Porta del server non valida: \"54 32\" (Porta"},
    };
    auto& d = qrv::DialogService::instance();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.testo);
        }
        TDBParams ahead, p;
        if (!c.rifiuto) {
            EXPECT_TRUE(LeggiParametriDatabase(ahead, file));
            ASSERT_TRUE(CaricaParametriDatabase(p, file));
            EXPECT_EQ(p.Engine, c.motore);
            EXPECT_EQ(p.Porta, c.porta);
            EXPECT_EQ(ahead.Engine, c.motore);
            continue;
        }
        EXPECT_FALSE(LeggiParametriDatabase(ahead, file));  // the start's own reading says why
        const size_t visti = d.shown().size();
        d.expect(QString::fromUtf8(c.rifiuto));
        EXPECT_FALSE(CaricaParametriDatabase(p, file));
        ASSERT_EQ(d.shown().size(), visti + 1);
        const QString testo = d.shown().back().text;
        EXPECT_TRUE(testo.contains(QStringLiteral(" nella sezione [Database] di ") + file)) << testo.toStdString();
        EXPECT_TRUE(testo.contains(QStringLiteral("Motori ammessi: SQLite, PostgreSQL.")) ||
                    testo.contains(QStringLiteral("La porta è un numero da 1 a 65535.")))
            << testo.toStdString();
    }
}

// The file is read and rewritten under the work semaphore; without it nothing
// is read or written. A password of any characters reads back as it was.
TEST(ParametriDatabase, UnderTheWorkSemaphore)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Impostazioni_2025.txt"));
    QStringList presi;
    int rilasci = 0;
    SemaforoLavoro() = {[&](const QString& info) {
                            presi << info;
                            return true;
                        },
                        [&] { ++rilasci; }};
    TDBParams p;
    p.LoginModificato = true;
    p.Authentication = QStringLiteral("auServer");
    p.Username = QStringLiteral("studio");
    p.Password = QStringLiteral("Ωmega€ ß");
    p.SalvaPassword = true;
    ASSERT_TRUE(SalvaParametriDatabase(p, file));
    TDBParams r;
    ASSERT_TRUE(CaricaParametriDatabase(r, file));
    EXPECT_EQ(r.Password, p.Password);
    EXPECT_EQ(presi, (QStringList{QStringLiteral("Scrittura file: ") + file, QStringLiteral("Lettura file: ") + file}));
    EXPECT_EQ(rilasci, 2);

    // the keys in their order, each under its condition
    const QString testo = leggiFile(file);
    const QStringList chiavi{"Server=", "LoginModificato=1", "Authentication=auServer", "Username=studio", "SalvaPassword=1",
                             "Password="};
    qsizetype da = 0;
    for (const QString& k : chiavi) {
        const qsizetype at = testo.indexOf(k, da);
        EXPECT_GE(at, da) << k.toStdString();
        da = at < 0 ? da : at;
    }

    SemaforoLavoro() = {[](const QString&) { return false; }, [] { ADD_FAILURE() << "released without being taken"; }};
    p.Username = QStringLiteral("altro");
    EXPECT_FALSE(SalvaParametriDatabase(p, file));
    EXPECT_FALSE(CaricaParametriDatabase(r, file));
    SemaforoLavoro() = {};
    ASSERT_TRUE(CaricaParametriDatabase(r, file));
    EXPECT_EQ(r.Username, QStringLiteral("studio"));
}

TEST(VersioneDatabase, ClientAndServerVersions)
{
    struct Case {
        bool pg;
        const char* client;
        const char* server;
        bool ok;
        const char* message;
    } cases[] = {
        {false, "3.40.1", "3.40.1", true, nullptr},
        {false, "3.34.0", "3.34.0", false, "Versione SQLite non valida: 3.34.0"},
        {false, "", "", false, "Versione SQLite non trovata"},
        {true, "15.20", "15.20", true, nullptr},
        {true, "10", "13.1", true, nullptr},
        {true, "9.6", "15.1", false, "Versione della libreria client PostgreSQL (libpq) non valida: 9.6"},
        {true, "15.2", "12.4", false, "Versione/istanza PostgreSQL non valida: PostgreSQL 12.4 on x86"},
        {true, ".5", "15", false, "Versione della libreria client PostgreSQL (libpq) non corretta: .5"},
        {true, "17.0", "", false, "Versione PostgreSQL non trovata"},
        {true, "17.0", ".4", false, "Versione PostgreSQL non corretta: PostgreSQL .4 on x86"},
        {true, "17.0", "13.0", true, nullptr},
        // the client's minor number: one that is missing, not a number or -1 is accepted
        {false, "3", "3.40", true, nullptr},
        {false, "3.x.1", "3.40", true, nullptr},
        {false, "3.-1.0", "3.40", true, nullptr},
        {false, "3.35.0", "3.35.0", true, nullptr},
        {false, "4.0", "4.0", true, nullptr},
        {false, "2.99", "3.40", false, "Versione SQLite non valida: 2.99"},
        {false, "3.40", "3.34.1", false, "Versione/istanza SQLite non valida: PostgreSQL 3.34.1 on x86"},
    };
    for (const auto& c : cases) {
        if (c.message)
            qrv::DialogService::instance().expect(QString::fromUtf8(c.message));
        const QString server = QString::fromLatin1(c.server);
        EXPECT_EQ(VerificaVersioni(qrv::Dialetto(c.pg ? qrv::DbEngine::PostgreSQL : qrv::DbEngine::SQLite),
                                   QString::fromLatin1(c.client), server,
                                   QStringLiteral("PostgreSQL ") + server + QStringLiteral(" on x86")),
                  c.ok)
            << c.client << " " << c.server;
    }
    EXPECT_EQ(qrv::DialogService::instance().pendingExpectations(), 0);
    // a version that is not a number stops the start with an error
    EXPECT_THROW(VerificaVersioni(qrv::Dialetto(qrv::DbEngine::PostgreSQL), QStringLiteral("dieci.1"), QStringLiteral("15"), QString()), qrv::EEccezione);
}

// The SQL monitor: its component traces every statement of the process while
// the monitor is on, and nothing once it is off; a monitor without its
// component reads off and ignores the switch.
TEST(MonitorSQL, TracesStatementsOnlyWhileOn)
{
    qrv::ConnectParams cp;
    cp.file = QStringLiteral(":memory:");
    auto conn = qrv::DbConnection::open(cp);
    QStringList visti;
    {
        TDBMonitor m;
        ASSERT_NE(m.SQLMonitor(), nullptr);
        EXPECT_FALSE(m.Abilita());
        EXPECT_FALSE(m.SQLMonitor()->Active());
        m.SQLMonitor()->OnSQL = [&](TSQLMonitor* s, const QString& t, int) {
            EXPECT_EQ(s, m.SQLMonitor());
            visti << t;
        };
        conn->exec(QStringLiteral("select 1"));
        m.SetAbilita(true);
        EXPECT_TRUE(m.Abilita());
        conn->exec(QStringLiteral("select 2"));
        m.SetAbilita(false);
        EXPECT_FALSE(m.Abilita());
        conn->exec(QStringLiteral("select 3"));
        m.SetAbilita(true);
    }
    conn->exec(QStringLiteral("select 4"));  // the monitor's end switches the trace off
    EXPECT_EQ(visti, QStringList{QStringLiteral("select 2")});

    TDBMonitor senza(nullptr);
    EXPECT_EQ(senza.SQLMonitor(), nullptr);
    senza.SetAbilita(true);
    EXPECT_FALSE(senza.Abilita());
}

// A statement with bound values reaches the monitor as the same statement
// written with its values as literals read, on either engine: texts with
// their quotes, numbers, null, a date, and a "?" inside a literal left alone.
class MonitorSQLValori : public DbTest {};
QRV_DB_SUITE(MonitorSQLValori);

TEST_P(MonitorSQLValori, BoundValuesAreShownWrittenIn)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    creaTabellaSezione(QStringLiteral("rf_monitor"));
    const struct {
        const char* legata;
        QVariantList valori;
        const char* scritta;
    } casi[] = {
        {"insert into rf_monitor (key1, key2, rf001, rf002, rf003) values (?, ?, ?, ?, ?)",
         {QStringLiteral("l'anno \"x\""), 3, 12.5, QVariant(), ValoreLegato(QStringLiteral("2025/03/05"))},
         R"(insert into rf_monitor (key1, key2, rf001, rf002, rf003) values ("l'anno ""x""", 3, 12.5, null, "2025/03/05"))"},
        {"select key1 from rf_monitor where rf002 = \"a?b\" or key1 = ? or key2 = ?",
         {QStringLiteral("l'anno \"x\""), 3},
         R"(select key1 from rf_monitor where rf002 = "a?b" or key1 = "l'anno ""x""" or key2 = 3)"},
    };
    for (const auto& c : casi) {
        QStringList visti;
        {
            TDBMonitor m;
            m.SQLMonitor()->OnSQL = [&](TSQLMonitor*, const QString& t, int) { visti << t; };
            m.SetAbilita(true);
            qrv::ResultSet r;
            ASSERT_TRUE(QString::fromLatin1(c.legata).startsWith("select")
                            ? EseguiSelectParametri(QString::fromLatin1(c.legata), c.valori, r)
                            : EseguiSQLParametri(QString::fromLatin1(c.legata), c.valori))
                << c.legata;
            m.SetAbilita(false);
            exec(QStringLiteral("delete from rf_monitor"));
            m.SetAbilita(true);
            if (QString::fromLatin1(c.scritta).startsWith("select"))
                ASSERT_TRUE(EseguiSelectParametri(QString::fromLatin1(c.scritta), {}, r));
            else
                exec(QString::fromLatin1(c.scritta));
        }
        ASSERT_EQ(visti.size(), 2) << visti.join('\n').toStdString();
        EXPECT_EQ(visti[0], visti[1]) << c.legata;
        EXPECT_FALSE(visti[0].contains('$')) << visti[0].toStdString();
    }
}

// A section's close trusts what its opening read while no write was made
// since: a write with bound values counts, monitor shown or not, and a read
// does not.
TEST_P(MonitorSQLValori, AWriteWithValuesCountsWithoutAMonitor)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    creaTabellaSezione(QStringLiteral("rf_scritture"));
    const QString inserisci = QStringLiteral("insert into rf_scritture (key1, key2, rf001) values (?, ?, ?)");
    const quint64 prima = qrv::DbConnection::writeGeneration();
    ASSERT_TRUE(EseguiSQLParametri(inserisci, {QStringLiteral("A"), 1, 2.5}));
    const quint64 dopo = qrv::DbConnection::writeGeneration();
    EXPECT_GT(dopo, prima);
    qrv::ResultSet r;
    ASSERT_TRUE(EseguiSelectParametri(QStringLiteral("select rf001 from rf_scritture where key1 = ?"),
                                      {QStringLiteral("A")}, r));
    EXPECT_EQ(qrv::DbConnection::writeGeneration(), dopo);
}

// What counts as a write: every statement but a lone select; a savepoint
// opened or released alone changes no row. A first letter outside ASCII is
// compared as the full comparison without case compares it.
TEST(ConteggioScritture, EveryStatementButALoneSelectCountsAsAWrite)
{
    struct Caso {
        QString testo;
        bool scrittura;
        bool dati;
    };
    const Caso casi[] = {
        {QStringLiteral("select 1"), false, false},
        {QStringLiteral("  SELECT key1 from t where key1 = ?;  "), false, false},
        {QStringLiteral("\n\tSelect 1"), false, false},
        {QStringLiteral("sElEcT 1"), false, false},
        {QStringLiteral("select"), false, false},
        {QStringLiteral("selec"), true, true},
        {QStringLiteral("selext 1"), true, true},
        {QStringLiteral("SAVEPOINT qrv_2"), true, false},
        {QStringLiteral("savepoint"), true, true},
        {QStringLiteral("release"), true, true},
        {QStringLiteral("select 1; delete from t"), true, true},
        {QStringLiteral("selection"), false, false},
        {QStringLiteral("update t set a = 1"), true, true},
        {QStringLiteral("insert into t values (1)"), true, true},
        {QStringLiteral("delete from t"), true, true},
        {QStringLiteral("with x as (select 1) select * from x"), true, true},
        {QStringLiteral("savepoint qrv_1"), true, false},
        {QStringLiteral(" RELEASE qrv_1 "), true, false},
        {QStringLiteral("Savepoint a; update t set a = 1"), true, true},
        {QStringLiteral("rollback to qrv_1"), true, true},
        {QStringLiteral("savepointless"), true, true},
        {QString(), true, true},
        {QStringLiteral("   "), true, true},
    };
    auto conta = [](const QString& testo, bool scrittura, bool dati) {
        const quint64 s0 = qrv::DbConnection::writeGeneration();
        const quint64 d0 = qrv::DbConnection::dataGeneration();
        qrv::DbConnection::monitor(testo);
        EXPECT_EQ(qrv::DbConnection::writeGeneration() - s0, scrittura ? 1u : 0u) << testo.toStdString();
        EXPECT_EQ(qrv::DbConnection::dataGeneration() - d0, dati ? 1u : 0u) << testo.toStdString();
    };
    // Each as a literal, and as a text of its own sent twice (the second
    // time known by its characters' address).
    for (const Caso& c : casi) {
        conta(c.testo, c.scrittura, c.dati);
        const QString proprio(c.testo.constData(), c.testo.size());
        conta(proprio, c.scrittura, c.dati);
        conta(proprio, c.scrittura, c.dati);
    }
    // A text changed after it was sent is what it now says.
    QString testo(QStringLiteral("select 1").constData(), 8);
    conta(testo, false, false);
    testo.replace(0, 6, QStringLiteral("delete"));
    conta(testo, true, true);
    // A first character beyond ASCII that folds to an ASCII letter (the
    // long s) reads as that letter does to the comparison without case.
    for (const QString& testo : {QStringLiteral("\u017Felect 1"), QStringLiteral("\u017Favepoint a"), QStringLiteral("\u00E9lect 1"),
                                 QStringLiteral("sel\u00C9ct 1"), QStringLiteral("\u017Fel")}) {
        const QStringView t = QStringView(testo).trimmed();
        const bool lettura = t.startsWith(QLatin1String("select"), Qt::CaseInsensitive) && !t.contains(QLatin1Char(';'));
        const bool livello = t.startsWith(QLatin1String("savepoint "), Qt::CaseInsensitive) && !t.contains(QLatin1Char(';'));
        const quint64 scritture = qrv::DbConnection::writeGeneration();
        const quint64 dati = qrv::DbConnection::dataGeneration();
        qrv::DbConnection::monitor(testo);
        EXPECT_EQ(qrv::DbConnection::writeGeneration() - scritture, lettura ? 0u : 1u) << testo.toStdString();
        EXPECT_EQ(qrv::DbConnection::dataGeneration() - dati, lettura || livello ? 0u : 1u) << testo.toStdString();
    }
}

// The start-up's database steps: connect, create the lock manager, find or
// create the database, switch to it.
class AvvioTest : public ::testing::TestWithParam<DbEngine> {};
QRV_DB_SUITE(AvvioTest);

TEST_P(AvvioTest, StepsFortyToSeventy)
{
    QRV_REQUIRE_ENGINE(GetParam());
    QTemporaryDir dir;
    TServerParams sp;
    QString why;
    ASSERT_TRUE(serverParams(GetParam(), dir.path(), &sp, &why));
    TDBParams& p = PrgConf.DBParams;
    p = TDBParams{};
    p.Engine = GetParam() == DbEngine::SQLite ? deSQLite : dePostgreSQL;
    p.CartellaDati = dir.path() + QLatin1Char('/');
    p.Server = GetParam() == DbEngine::SQLite ? QString() : sp.Server;
    p.Porta = sp.Port;
    p.Username = sp.Utente;
    p.Password = sp.Password;
    p.Authentication = QStringLiteral("auServer");
    p.Database = QStringLiteral("Avvio_%1").arg(QRandomGenerator::global()->generate() & 0xffffff, 0, 16);
    PrgConf.AppInfo.UserName = QStringLiteral("mario");
    PrgConf.AppInfo.NomeComputer = QStringLiteral("pc1");
    PrgConf.AppInfo.Sigla = QStringLiteral("QRV");
    InstallaServiziDatabase();
    auto& s = qrv::services();
    ASSERT_TRUE(s.VerificaConnessioneSQLServer(p));
    ASSERT_TRUE(s.CreaConnessioneSQLServer());
    EXPECT_TRUE(s.VerificaVersioneSQLServer());
    EXPECT_TRUE(s.InitLocks(p.Database));
    bool creato = false;
    ASSERT_TRUE(s.VerificaDatabase(p.Database, creato));
    EXPECT_TRUE(creato);
    const bool server = GetParam() == DbEngine::PostgreSQL;
    if (server) {
        // The lock list's session, asked for at the check when the database
        // was not there, is asked again once it is made, and makes the list
        // before the start connects to the database.
        qrv::ConnectParams cp = ParametriConnessione(sp, p.Database);
        cp.applicationName = QStringLiteral("qrv-verifica");
        auto c = qrv::DbConnection::open(cp);
        bool fatta = false;
        for (int i = 0; i < 200 && !fatta; ++i) {
            fatta = !c->exec(QStringLiteral("select 1 from pg_proc where oid = to_regprocedure('qrv_locks.take_if_free("
                                            "integer, integer, text, text, boolean, text, text, text, text, text, text, text)')"))
                         .rows.empty();
            if (!fatta)
                QThread::msleep(50);
        }
        EXPECT_TRUE(fatta);
    }
    ASSERT_TRUE(s.ConnettiDatabase(p.Database));
    EXPECT_EQ(GetNomeDatabase().compare(p.Database, Qt::CaseInsensitive), 0);
    // The commits on a database the start has just made wait for the disk
    // again before the first rows the start did not make from the program's
    // files, or once the start is over, and a start that found it waits at once.
    const auto attesa = [] {
        return GetUniDB()->connection().exec(QStringLiteral("show synchronous_commit")).rows.at(0).at(0).toString();
    };
    if (server) {
        EXPECT_EQ(attesa(), QStringLiteral("off"));
        s.PreparazioneConclusa();
        EXPECT_EQ(attesa(), QStringLiteral("on"));
        GetUniDB()->PreparaSenzaAttesaDisco(p.Database);
        ASSERT_TRUE(s.ConnettiDatabase(p.Database));
        EXPECT_EQ(attesa(), QStringLiteral("off"));
        s.AvvioConcluso();
        EXPECT_EQ(attesa(), QStringLiteral("on"));
    }
    ASSERT_NE(GetLocks(), nullptr);
    EXPECT_EQ(GetLocks()->Identita.NomeUtente, QStringLiteral("mario"));
    EXPECT_TRUE(StartLock(QStringLiteral("X"), ltKey, QString(), false));
    EXPECT_TRUE(s.VerificaDatabase(p.Database, creato));
    EXPECT_FALSE(creato);
    ASSERT_TRUE(s.ConnettiDatabase(p.Database));
    if (server)
        EXPECT_EQ(attesa(), QStringLiteral("on"));
    EXPECT_GE(s.GetNumeroUtentiConnessi(), 1);
    s.DoneLocks();
    EXPECT_EQ(GetLocks(), nullptr);
    s.FreeConnessioneSQLServer();
    EXPECT_FALSE(s.EsisteConnessione());
    if (GetParam() == DbEngine::PostgreSQL) {
        TUniDB admin;
        ASSERT_TRUE(admin.ConnettiServer(sp));
        admin.connection().exec(QStringLiteral("drop database if exists \"%1\" with (force)").arg(p.Database));
    }
    qrv::services() = qrv::Services();
}

// A start whose database is there works on the database's own session from
// the server's check on (a server spends a process on each session), and
// still waits while another workstation holds the database's preparation.
TEST_F(SessioniServer, ADatabaseInPlaceIsReachedOnItsOwnSessionAndWaitsForAnotherPreparation)
{
    TDBParams& p = PrgConf.DBParams;
    p = TDBParams{};
    p.Engine = dePostgreSQL;
    p.Server = sp.Server;
    p.Porta = sp.Port;
    p.Username = sp.Utente;
    p.Password = sp.Password;
    p.Authentication = QStringLiteral("auServer");
    p.Database = QStringLiteral("Avvio_%1").arg(QRandomGenerator::global()->generate() & 0xffffff, 0, 16);
    auto altra = qrv::DbConnection::open(ParametriConnessione(sp, QString()));
    altra->exec(QStringLiteral("create database \"%1\"").arg(p.Database));
    InstallaServiziDatabase();
    auto& s = qrv::services();
    for (const bool preparataAltrove : {false, true}) {
        SCOPED_TRACE(preparataAltrove ? "prepared elsewhere" : "in place");
        const auto [spazio, chiave] = LockPreparazioneDatabase(p.Database);
        if (preparataAltrove)
            altra->exec(QStringLiteral("select pg_advisory_lock(%1, %2)").arg(spazio).arg(chiave));
        ASSERT_TRUE(s.VerificaConnessioneSQLServer(p));
        ASSERT_TRUE(s.CreaConnessioneSQLServer());
        const int sessione = GetUniDB()->GetSPID();
        EXPECT_EQ(altra->exec(QStringLiteral("select datname from pg_stat_activity where pid = %1").arg(sessione))
                      .rows.at(0).at(0).toString(),
                  p.Database);
        QElapsedTimer t;
        t.start();
        if (preparataAltrove)
            QTimer::singleShot(600, [&altra, spazio, chiave] {
                altra->exec(QStringLiteral("select pg_advisory_unlock(%1, %2)").arg(spazio).arg(chiave));
            });
        bool creato = true;
        ASSERT_TRUE(s.VerificaDatabase(p.Database, creato));
        EXPECT_FALSE(creato);
        EXPECT_EQ(t.elapsed() >= 600, preparataAltrove) << t.elapsed();
        ASSERT_TRUE(s.ConnettiDatabase(p.Database));
        EXPECT_EQ(GetUniDB()->GetSPID(), sessione) << "the same session goes on";
        EXPECT_EQ(GetNomeDatabase(), p.Database);
        s.DoneLocks();
        s.FreeConnessioneSQLServer();
    }
    altra->exec(QStringLiteral("drop database if exists \"%1\" with (force)").arg(p.Database));
    qrv::services() = qrv::Services();
}

// A session of another program on the test server, through the client
// library alone: what it changes is nothing this process did.
struct SessioneEsterna {
    PGconn* c = nullptr;
    SessioneEsterna(const TServerParams& sp, const QString& database)
    {
        c = PQconnectdb(QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                            .arg(sp.Server)
                            .arg(sp.Port)
                            .arg(sp.Utente, database)
                            .toUtf8()
                            .constData());
    }
    ~SessioneEsterna() { PQfinish(c); }
    void exec(const QString& sql)
    {
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            ADD_FAILURE() << PQresultErrorMessage(r) << " in " << sql.toStdString();
        PQclear(r);
    }
};

// A start whose database's session opened while another workstation was
// preparing the database reads the database as that workstation left it, not
// as its session first saw it: whether it waited for the other start or the
// other start ended before it asked. The other start here adds an index to a
// table the session saw, and makes the program's text type (its extension
// too) and a table of it.
TEST_F(SessioniServer, WhatASessionSawBeforeAnotherPreparationEndedIsReadAgain)
{
    TDBParams& p = PrgConf.DBParams;
    p = TDBParams{};
    p.Engine = dePostgreSQL;
    p.Server = sp.Server;
    p.Porta = sp.Port;
    p.Username = sp.Utente;
    p.Password = sp.Password;
    p.Authentication = QStringLiteral("auServer");
    InstallaServiziDatabase();
    auto& s = qrv::services();
    SessioneEsterna altra(sp, QStringLiteral("postgres"));
    for (const bool attesa : {true, false}) {
        SCOPED_TRACE(attesa ? "waited for" : "ended before the check");
        p.Database = QStringLiteral("avvio_%1").arg(QRandomGenerator::global()->generate() & 0xffffff, 0, 16);
        const auto [spazio, chiave] = LockPreparazioneDatabase(p.Database);
        altra.exec(QStringLiteral("select pg_advisory_lock(%1, %2)").arg(spazio).arg(chiave));
        altra.exec(QStringLiteral("create database %1").arg(p.Database));
        {
            SessioneEsterna preparatrice(sp, p.Database);
            preparatrice.exec(QStringLiteral("create table rf_prima (key1 integer)"));
            ASSERT_TRUE(s.VerificaConnessioneSQLServer(p));  // the session opens and reads ahead
            ASSERT_TRUE(s.CreaConnessioneSQLServer());
            preparatrice.exec(QStringLiteral("create unique index rf_prima_idx on rf_prima (key1)"));
            preparatrice.exec(QStringLiteral("create extension citext"));
            preparatrice.exec(QStringLiteral("create domain qrv_varchar_16 as citext check (char_length(value) <= 16)"));
            preparatrice.exec(QStringLiteral("create table rf_dopo (key1 qrv_varchar_16)"));
        }
        const auto fine = [&altra, spazio, chiave] {
            altra.exec(QStringLiteral("select pg_advisory_unlock(%1, %2)").arg(spazio).arg(chiave));
        };
        if (attesa)
            QTimer::singleShot(300, fine);
        else
            fine();
        bool creato = true;
        ASSERT_TRUE(s.VerificaDatabase(p.Database, creato));
        EXPECT_FALSE(creato);
        ASSERT_TRUE(s.ConnettiDatabase(p.Database));
        EXPECT_TRUE(GetUniDB()->EsisteIndice(QStringLiteral("rf_prima")));
        const auto tipo = GetUniDB()->TipiColonne(QStringLiteral("rf_dopo")).value(QStringLiteral("key1"));
        EXPECT_EQ(tipo.tipo, tcText);
        EXPECT_EQ(tipo.size, 16);
        s.DoneLocks();
        s.FreeConnessioneSQLServer();
        altra.exec(QStringLiteral("drop database if exists %1 with (force)").arg(p.Database));
    }
    qrv::services() = qrv::Services();
}

} // namespace

// A local port that listens and never answers (the connections wait in its
// backlog), or, with `ascolta` false, one that nobody listens on.
struct Porta {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int numero = 0;
    explicit Porta(bool ascolta)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        numero = ntohs(a.sin_port);
        if (ascolta) {
            ::listen(fd, 16);
        } else {
            ::close(fd);
            fd = -1;
        }
    }
    ~Porta()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // The connections made to it so far.
    int connessioni()
    {
        int n = 0;
        for (int c; (c = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0 || errno == EINTR;)
            if (c >= 0)
                ++n, ::close(c);
        return n;
    }
};

// A server that does not answer in the time given is told apart from one
// that refuses at once: the start's check does not wait for it a second time.
TEST(ConnessioneServer, ASilentServerIsToldApartFromARefusal)
{
    Porta muta(true), chiusa(false);
    ::fcntl(muta.fd, F_SETFL, O_NONBLOCK);
    struct Caso {
        int porta;
        int codice;
    } casi[] = {{muta.numero, ETIMEDOUT}, {chiusa.numero, 0}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.porta);
        qrv::ConnectParams cp;
        cp.engine = DbEngine::PostgreSQL;
        cp.host = QStringLiteral("127.0.0.1");
        cp.port = c.porta;
        cp.user = QStringLiteral("qrv");
        cp.connectTimeoutSeconds = 2;
        try {
            qrv::DbConnection::open(cp);
            ADD_FAILURE() << "connected";
        } catch (const qrv::DbError& e) {
            EXPECT_EQ(e.kind(), qrv::DbErrorKind::ConnectionLost);
            EXPECT_EQ(e.nativeCode(), c.codice) << e.message().toStdString();
        }
    }
}

// A start on a server that never answers asks it once for each session it
// made ahead (the database's and the lock list's), not again on the service
// database, and is over, sessions let go, when its check gives up.
TEST(ConnessioneServer, AStartOnASilentServerEndsWithItsCheck)
{
    Porta muta(true);
    ::fcntl(muta.fd, F_SETFL, O_NONBLOCK);
    TDBParams p;
    p.Engine = dePostgreSQL;
    p.Server = QStringLiteral("127.0.0.1");
    p.Porta = muta.numero;
    p.Username = QStringLiteral("qrv");
    p.Authentication = QStringLiteral("auServer");
    p.Database = QStringLiteral("qrv_muto");
    // The check's wait shortened from its 10 seconds (in a process where no
    // start read it yet); the bound below follows the wait in force.
    qputenv("QRV_ATTESA_SERVER", "2");
    const int attesa = qrv::DbConnection::attesaServerMuto();
    QElapsedTimer t;
    t.start();
    PreparaSessioniAvvio(p);
    EXPECT_FALSE(VerificaConnessioneSQLServer(p));
    qrv::DbConnection::dropPrepared();
    // the sessions are asked side by side and given the check's wait; one
    // made ahead used to wait 60 seconds
    EXPECT_GE(t.elapsed(), attesa * 1000 - 200);
    EXPECT_LT(t.elapsed(), 3 * attesa * 1000);
    EXPECT_EQ(muta.connessioni(), 2);
}

// A database file of the embedded engine opened ahead is handed to the open
// of that file only while its name is still that file; a missing one is not
// made by the preparation.
TEST(AperturaAnticipata, FileOfTheEmbeddedEngineOnlyWhileItIsTheSame)
{
    QTemporaryDir dir;
    qrv::ConnectParams p;
    p.engine = DbEngine::SQLite;
    p.file = dir.filePath(QStringLiteral("Fiscali.db"));
    qrv::DbConnection::prepare(p);
    EXPECT_EQ(qrv::DbConnection::takePrepared(p), nullptr);
    EXPECT_FALSE(QFileInfo::exists(p.file));

    auto crea = [](const QString& file, int valore) {
        qrv::ConnectParams c;
        c.engine = DbEngine::SQLite;
        c.file = file;
        c.create = true;
        auto db = qrv::DbConnection::open(c);
        db->exec(QStringLiteral("create table t (a integer)"));
        db->exec(QStringLiteral("insert into t values (%1)").arg(valore));
    };
    auto valore = [](qrv::DbConnection& c) { return c.exec(QStringLiteral("select a from t")).rows.at(0).at(0).toInt(); };
    crea(p.file, 1);
    qrv::DbConnection::prepare(p);
    auto c = qrv::DbConnection::takePrepared(p);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(valore(*c), 1);
    c.reset();

    // Opened ahead, then the name is made another file (a damaged one set
    // aside, a copy put in its place): the open gets the new file.
    crea(dir.filePath(QStringLiteral("copia.db")), 2);
    qrv::DbConnection::prepare(p);
    auto aperto = [&p] {
        for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
            if (fd.symLinkTarget() == p.file)
                return true;
        return false;
    };
    for (int i = 0; i < 500 && !aperto(); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(aperto());
    ASSERT_TRUE(QFile::rename(p.file, dir.filePath(QStringLiteral("guasto.db"))));
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("copia.db")), p.file));
    EXPECT_EQ(qrv::DbConnection::takePrepared(p), nullptr);
    qrv::DbConnection::prepare(p);
    auto nuovo = qrv::DbConnection::open(p);
    EXPECT_EQ(valore(*nuovo), 2);
}

// At the start's first moment the record holds no folders yet: a settings
// file that names no data folder has the file of the default one, the one
// the start's open then asks for, opened ahead all the same.
TEST(AperturaAnticipata, TheFirstMomentOpensTheFileOfTheDefaultDataFolder)
{
    QTemporaryDir dir;
    const QString dati = dir.filePath(QStringLiteral("Dati")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(dati));
    qrv::ConnectParams p;
    p.engine = DbEngine::SQLite;
    p.file = TUniDB::FileDatabase(dati, QStringLiteral("Fiscali"));
    qrv::ConnectParams crea = p;
    crea.create = true;
    qrv::DbConnection::open(crea)->exec(QStringLiteral("create table t (a integer)"));
    const QString impostazioni = dir.filePath(QStringLiteral("Impostazioni_2025.txt"));
    QFile f(impostazioni);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Globale]\nEseguiBackup=1\n");
    f.close();
    AzzeraPrgConf();
    InstallaServiziDatabase();
    qrv::services().AnticipaMotoreDatabase(impostazioni, dati);
    qrv::services() = qrv::Services();
    EXPECT_NE(qrv::DbConnection::takePrepared(p), nullptr);
}

// A session prepared in the background is taken by the open() with its
// server, database, login and application name only; one that could not be
// made is made again by that open(), which reports the failure.
TEST_F(SessioniServer, PreparedSessionsGoOnlyToTheirOwnOpen)
{
    qrv::ConnectParams p = ParametriConnessione(sp, QString());
    p.applicationName = QStringLiteral("qrv-preparata-%1").arg(QCoreApplication::applicationPid());
    auto nome = [](qrv::DbConnection& c) {
        return c.exec(QStringLiteral("select application_name from pg_stat_activity where pid = pg_backend_pid()"))
            .rows.at(0)
            .at(0)
            .toString();
    };
    qrv::DbConnection::prepare(p);
    qrv::ConnectParams altra = p;
    altra.applicationName = QStringLiteral("qrv-altra");
    auto a = qrv::DbConnection::open(altra);
    EXPECT_EQ(nome(*a), altra.applicationName);
    // the prepared session, as the server lists it
    int preparata = 0;
    for (int i = 0; i < 100 && preparata == 0; ++i) {
        const auto rs = a->exec(QStringLiteral("select pid from pg_stat_activity where application_name = $1"),
                                {p.applicationName});
        if (!rs.rows.empty())
            preparata = rs.rows.at(0).at(0).toInt();
        else
            QThread::msleep(50);
    }
    ASSERT_NE(preparata, 0);
    auto b = qrv::DbConnection::open(p);
    EXPECT_EQ(nome(*b), p.applicationName);
    EXPECT_EQ(b->sessionId(), preparata);

    qrv::ConnectParams manca = p;
    manca.database = QStringLiteral("qrv_non_esiste_%1").arg(QCoreApplication::applicationPid());
    qrv::DbConnection::prepare(manca);
    EXPECT_THROW(qrv::DbConnection::open(manca), qrv::DbError);
    qrv::DbConnection::dropPrepared();
}

// A read run ahead on a prepared session is handed once to whoever takes the
// session; a change of structure made by this process since it ran (also one
// that a transaction makes visible only at its commit) makes it stale, and
// it is not handed.
TEST_F(SessioniServer, ReadsRunAheadGoStaleWithAChangeOfStructure)
{
    qrv::ConnectParams p = ParametriConnessione(sp, QString());
    p.applicationName = QStringLiteral("qrv-avanti-%1").arg(QCoreApplication::applicationPid());
    const QString tabella = QStringLiteral("qrv_avanti_%1").arg(QCoreApplication::applicationPid());
    const QString conta = QStringLiteral("select count(*) from pg_class where relname = '%1'").arg(tabella);
    qrv::ConnectParams altra = p;
    altra.applicationName = QStringLiteral("qrv-altra");
    auto a = qrv::DbConnection::open(altra);
    a->exec(QStringLiteral("drop table if exists %1").arg(tabella));

    qrv::DbConnection::prepare(p, {conta});
    auto b = qrv::DbConnection::open(p);
    const auto letta = b->takeAhead(conta);
    ASSERT_TRUE(letta.has_value());
    EXPECT_EQ(letta->rows.at(0).at(0).toInt(), 0);
    EXPECT_FALSE(b->takeAhead(conta).has_value()) << "handed once";
    b.reset();

    // created, committed later: the read ahead may have seen the table missing
    a->begin();
    a->exec(QStringLiteral("create table %1 (x integer)").arg(tabella));
    qrv::DbConnection::prepare(p, {conta});
    auto c = qrv::DbConnection::open(p);
    a->commit();
    EXPECT_FALSE(c->takeAhead(conta).has_value());
    EXPECT_EQ(c->exec(conta).rows.at(0).at(0).toInt(), 1);
    a->exec(QStringLiteral("drop table %1").arg(tabella));
    qrv::DbConnection::dropPrepared();
}
