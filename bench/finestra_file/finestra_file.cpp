// The bare window beside the opening of an installation's SQLite database:
// the least a start on the embedded engine can take on this machine. The
// file (the first argument) is opened and its first statement run on a
// thread of their own, started before the application object, so that they
// overlap the window's whole start; the first statement makes the engine
// read and parse the file's stored schema, as the program's first statement
// does. The trace line is written once the window is on screen and the
// statement has answered. bench_startup_bench times it as it times the bare
// window and the program.
#include <sqlite3.h>

#include "bench/finestra_vuota/finestra.h"
#include "database/sqlitememoria.h"

int main(int argc, char** argv)
{
    const QByteArray file = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    // the library set by the program's own function before its first use
    qrv::configuraLibreriaSqlite();
    sqlite3* db = nullptr;
    const int esito = qrvbench::MostraFinestraAccanto(argc, argv, [&] {
        if (file.isEmpty() || sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return false;
        // set as the program sets its connection
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        bool risposta = false;
        if (sqlite3_prepare_v2(db, "select count(*) from sqlite_master", -1, &s, nullptr) == SQLITE_OK)
            risposta = sqlite3_step(s) == SQLITE_ROW;
        sqlite3_finalize(s);
        return risposta;
    });
    sqlite3_close_v2(db);
    return esito;
}
