// PostgreSQL's client library, opened when first needed: what every way to a
// server says when the library cannot be had, and one answer for all the
// threads that ask at once.
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <thread>
#include <vector>

#include "database/backup_engine.h"
#include "database/dbconnection.h"
#include "database/dberror.h"
#include "database/dbstartup.h"
#include "database/libpq.h"
#include "framework/dbparams.h"
#include "framework/services.h"
#include "platform/errors.h"

namespace {

const char kAssente[] = "libqrv-assente.so.0";

// A server nobody listens on: without the library nothing gets that far.
qrv::ConnectParams parametriServer()
{
    qrv::ConnectParams cp;
    cp.engine = qrv::DbEngine::PostgreSQL;
    cp.host = QStringLiteral("127.0.0.1");
    cp.port = 1;
    cp.user = QStringLiteral("qrv");
    cp.database = QStringLiteral("qrv_senza_client");
    cp.connectTimeoutSeconds = 1;
    return cp;
}

// The connection's error, or what happened instead.
QString erroreApertura(const std::function<void()>& apri)
{
    try {
        apri();
        return QStringLiteral("<aperta>");
    } catch (const qrv::DbError& e) {
        if (e.kind() != qrv::DbErrorKind::ConnectionLost || e.sqlState() != QLatin1String("08001"))
            return QStringLiteral("<tipo inatteso> ") + e.message();
        return e.message();
    }
}

TEST(ClientPostgreSQL, WithoutTheLibraryEveryWayToAServerSaysWhy)
{
    InstallaServiziDatabase();
    const QString atteso = QStringLiteral("Libreria client PostgreSQL non disponibile (libqrv-assente.so.0): ");
    struct Caso {
        const char* via;
        std::function<QString()> prova;
        QString prima;  // what comes before the reason
    } casi[] = {
        {"a connection of the data layer",
         [] { return erroreApertura([] { qrv::DbConnection::open(parametriServer()); }); }, QString()},
        // made ahead on a worker thread: the failure there is made again,
        // and reported, by the one who asks for it
        {"a connection prepared ahead",
         [] {
             qrv::DbConnection::prepare(parametriServer());
             return erroreApertura([] { qrv::DbConnection::open(parametriServer()); });
         },
         QString()},
        {"the start's check of the server",
         [] {
             TDBParams p;
             p.Engine = dePostgreSQL;
             p.Server = QStringLiteral("127.0.0.1");
             p.Porta = 1;
             p.Username = QStringLiteral("qrv");
             if (qrv::services().VerificaConnessioneSQLServer(p))
                 return QStringLiteral("<raggiunto>");
             return qrv::services().MotivoConnessioneFallita();
         },
         QString()},
        {"the backup's own connection",
         [] {
             qrv::backup::PgServer s;
             s.host = QStringLiteral("127.0.0.1");
             s.port = 1;
             s.user = QStringLiteral("qrv");
             try {
                 qrv::backup::pgDatabases(s);
                 return QStringLiteral("<raggiunto>");
             } catch (const qrv::EEccezione& e) {
                 return e.message();
             }
         },
         QStringLiteral("Connessione al server non riuscita: ")},
        // a caller of libpq's own functions gets libpq's answers to a null
        // connection, with the reason as its message
        {"libpq's functions",
         [] {
             PGconn* c = PQconnectdb("host=127.0.0.1 port=1");
             if (c || PQstatus(c) != CONNECTION_BAD || PQresultStatus(PQexec(c, "select 1")) != PGRES_FATAL_ERROR)
                 return QStringLiteral("<risposte inattese>");
             PQfinish(c);
             return QString::fromUtf8(PQerrorMessage(c)).trimmed();
         },
         QString()},
    };
    qrv::LibreriaDinamica::NomeTemporaneo assente(qrv::libpq::libreria(), kAssente);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.via);
        const QString errore = c.prova();
        EXPECT_TRUE(errore.startsWith(c.prima + atteso)) << errore.toStdString();
        // the dynamic loader's reason follows, naming the library
        EXPECT_TRUE(errore.mid(c.prima.size() + atteso.size()).contains(QLatin1String(kAssente))) << errore.toStdString();
    }
    qrv::DbConnection::dropPrepared();
}

TEST(ClientPostgreSQL, ThreadsAskingTogetherGetOneAnswer)
{
    struct Caso {
        const char* nome;
        bool caricata;
    } casi[] = {{kAssente, false}, {qrv::libpq::kLibrary, true}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        qrv::LibreriaDinamica::NomeTemporaneo nome(qrv::libpq::libreria(), c.nome);
        constexpr int kThreads = 8;
        std::atomic<bool> via{false};
        std::vector<int> caricata(kThreads, -1);
        std::vector<QString> errori(kThreads);
        std::vector<int> versioni(kThreads, -1);
        std::vector<std::thread> threads;
        // Half ask for the library, half call one of its functions first.
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                while (!via.load())
                    std::this_thread::yield();
                if (i % 2)
                    versioni[i] = PQlibVersion();
                caricata[i] = qrv::libpq::load(&errori[i]);
                versioni[i] = PQlibVersion();
            });
        via = true;
        for (auto& t : threads)
            t.join();
        for (int i = 0; i < kThreads; ++i) {
            EXPECT_EQ(caricata[i], c.caricata) << i;
            EXPECT_EQ(errori[i], errori[0]) << i;
            EXPECT_EQ(versioni[i], versioni[0]) << i;
        }
        EXPECT_EQ(versioni[0] > 0, c.caricata);
        EXPECT_EQ(errori[0].isEmpty(), c.caricata) << errori[0].toStdString();
    }
    // The program's library is back, as it was before the names above.
    EXPECT_TRUE(qrv::libpq::load());
    EXPECT_GT(PQlibVersion(), 0);
}

} // namespace
