// The bare window beside one server session: the least any start on the
// server can take on this machine. The client library is loaded and the
// session opened on a thread of their own, started before the application
// object, so that they overlap the window's whole start (as the program's
// sessions made ahead do); the trace line is written once the window is on
// screen and the session has answered a `select 1`. bench_startup_bench
// times it as it times the bare window and the program.
#include <libpq-fe.h>

#include "bench/finestra_vuota/finestra.h"
#include "database/libpq.h"

int main(int argc, char** argv)
{
    const QByteArray parametri = qgetenv("QRV_TEST_PG");
    PGconn* sessione = nullptr;
    const int esito = qrvbench::MostraFinestraAccanto(argc, argv, [&] {
        if (!qrv::libpq::load())
            return false;
        sessione = PQconnectdb(parametri.constData());
        if (PQstatus(sessione) != CONNECTION_OK)
            return false;
        PGresult* r = PQexec(sessione, "select 1");
        const bool risposta = PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        return risposta;
    });
    if (sessione)
        PQfinish(sessione);
    return esito;
}
