// The start's sessions when the database it names is not on the server yet.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include "database/dbconnection.h"
#include "database/dberror.h"
#include "database/dbstartup.h"
#include "database/unidb.h"
#include "framework/dbparams.h"
#include "tests/database/dbfixture.h"

using namespace qrvtest;
using qrv::DbEngine;

namespace {

// The server's sessions of a start whose database is missing.
using SessioniDatabaseMancante = SessioniServer;

// A start whose database is not there yet learns it from the session it
// asked for at its first moment: asked again, that session is not tried
// again (the database is still missing) and the service database's sessions
// are made at once, for the check and the start lock; once a database is
// made, the database's session is asked for again and serves.
TEST_F(SessioniDatabaseMancante, ADatabaseFoundMissingSendsTheStartToTheServiceDatabaseAtOnce)
{
    TDBParams p;
    p.Engine = dePostgreSQL;
    p.Server = sp.Server;
    p.Porta = sp.Port;
    p.Username = sp.Utente;
    p.Password = sp.Password;
    p.Authentication = sp.Authentication;
    p.Database = QStringLiteral("qrv_manca_%1").arg(QCoreApplication::applicationPid());
    const qrv::ConnectParams suo = ParametriConnessione(sp, p.Database);
    qrv::DbConnection::dropPrepared();
    PreparaSessioniAvvio(p);
    for (int i = 0; i < 400 && !qrv::DbConnection::preparedDatabaseMissing(suo); ++i)
        QThread::msleep(25);
    ASSERT_TRUE(qrv::DbConnection::preparedDatabaseMissing(suo));
    PreparaSessioniAvvio(p);
    EXPECT_TRUE(qrv::DbConnection::preparedDatabaseMissing(suo));
    // the check's session on the service database, made ahead
    auto servizio = qrv::DbConnection::takePrepared(ParametriConnessione(sp, QString()));
    ASSERT_TRUE(servizio && servizio->isOpen());
    EXPECT_THROW(qrv::DbConnection::open(suo), qrv::DbError);

    servizio->exec(QStringLiteral("create database \"%1\" encoding 'UTF8' template template0").arg(p.Database));
    qrv::DbConnection::databaseAppeared();
    qrv::DbConnection::prepare(suo);
    EXPECT_FALSE(qrv::DbConnection::preparedDatabaseMissing(suo));
    auto c = qrv::DbConnection::open(suo);
    EXPECT_TRUE(c && c->isOpen());
    c.reset();
    qrv::DbConnection::dropPrepared();
    servizio->exec(QStringLiteral("drop database if exists \"%1\" with (force)").arg(p.Database));
}

} // namespace
