#pragma once
// The limit a batch benchmark is measured against: the statements the
// program handed the engine (recorded through DbConnection::setRegistratore,
// each with its values, with the transactions' steps), replayed on the bare
// engine with each statement text prepared once and kept: SQLite through
// sqlite3 directly, PostgreSQL through libpq directly, every row of a select
// stepped and every value read as text; the lock store's statements on a
// connection of their own to its store. What the replay takes is what the
// engine itself needs for the same work; the program's figure is shown
// beside twice that.

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdio>
#include <libpq-fe.h>
#include <ctime>
#include <sqlite3.h>
#include <vector>

#include "database/dataapi.h"
#include "database/dbconnection.h"

namespace qrvbench {

// The processor seconds of the process so far: on SQLite the engine works in
// the process, so the program and its replay are compared by these too,
// which a machine shared with other work moves far less than the clock's.
inline double processore()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

class Registrazione {
public:
    // Records from now until stop() or the object's end.
    void start()
    {
        qrv::DbConnection::setRegistratore([this](const QString& sql, const std::vector<QVariant>& params) {
            auto it = indici_.constFind(sql);
            if (it == indici_.constEnd()) {
                it = indici_.insert(sql, int(testi_.size()));
                testi_.push_back(sql.toUtf8());
            }
            passi_.push_back(Passo{*it, qrv::DbConnection::canaleRegistrato(), params});
        });
    }
    void stop() { qrv::DbConnection::setRegistratore({}); }
    // Only counts the statements from now until stop(): a timed pass is
    // compared with the pass recorded by their number.
    void conta(size_t& n)
    {
        qrv::DbConnection::setRegistratore([&n](const QString&, const std::vector<QVariant>&) { ++n; });
    }
    ~Registrazione() { stop(); }
    size_t statements() const { return passi_.size(); }
    size_t shapes() const { return testi_.size(); }
    // The processor seconds of the last replay on SQLite.
    mutable double processoreReplay = 0;

    // Seconds the bare SQLite engine takes for the recorded statements on
    // the database file `file` (a connection of its own, set as the
    // program sets its own), the lock store's statements on its file beside
    // it on a second one; negative when a statement failed.
    double replaySQLite(const QString& file) const
    {
        const QFileInfo principale(file);
        const QString blocchi =
            principale.absolutePath() + QLatin1Char('/') + principale.completeBaseName() + QStringLiteral("-locks.db");
        sqlite3* dbs[2] = {nullptr, nullptr};
        for (int k = 0; k < 2; ++k) {
            const QByteArray nome = (k == 0 ? file : blocchi).toUtf8();
            if (sqlite3_open_v2(nome.constData(), &dbs[k], SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
                SQLITE_OK) {
                sqlite3_close_v2(dbs[k]);
                dbs[k] = nullptr;
                if (k == 0)
                    return -1;
                continue;
            }
            // the log emptied into the file, as before each timed pass of the
            // program: neither pays for copying what the other wrote
            for (const char* p : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA cache_size=-16384",
                                  "PRAGMA wal_checkpoint(TRUNCATE)"})
                sqlite3_exec(dbs[k], p, nullptr, nullptr, nullptr);
        }
        std::vector<sqlite3_stmt*> st[2] = {std::vector<sqlite3_stmt*>(testi_.size(), nullptr),
                                            std::vector<sqlite3_stmt*>(testi_.size(), nullptr)};
        QElapsedTimer t;
        t.start();
        const double cpu = processore();
        bool ok = true;
        for (const Passo& p : passi_) {
            const int k = p.canale == 0 ? 0 : 1;
            sqlite3* db = dbs[k];
            if (!db) {
                std::fprintf(stderr, "replay: no file for the lock store's statements\n");
                ok = false;
                break;
            }
            sqlite3_stmt*& s = st[k][size_t(p.testo)];
            const QByteArray& sql = testi_[size_t(p.testo)];
            // A transaction's step that does not fit its connection's state
            // (a level's, recorded as the program ran it) is left out.
            const bool inizio = sql.startsWith("BEGIN");
            const bool fine = sql == "COMMIT" || sql == "ROLLBACK";
            if ((inizio && !sqlite3_get_autocommit(db)) || (fine && sqlite3_get_autocommit(db)))
                continue;
            if (!s && sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
                          SQLITE_OK) {
                std::fprintf(stderr, "replay: %s: %s\n", sql.constData(), sqlite3_errmsg(db));
                ok = false;
                break;
            }
            for (int i = 0; i < int(p.valori.size()); ++i) {
                const QVariant& v = p.valori[size_t(i)];
                if (v.isNull())
                    sqlite3_bind_null(s, i + 1);
                else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                    sqlite3_bind_int64(s, i + 1, v.toLongLong());
                else if (v.typeId() == QMetaType::Double)
                    sqlite3_bind_double(s, i + 1, v.toDouble());
                else {
                    const QByteArray b = v.toString().toUtf8();
                    sqlite3_bind_text(s, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                }
            }
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                for (int c = 0, n = sqlite3_column_count(s); c < n; ++c)
                    sqlite3_column_text(s, c);
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            if (rc != SQLITE_DONE) {
                std::fprintf(stderr, "replay: %s: %s\n", sql.constData(), sqlite3_errmsg(db));
                ok = false;
                break;
            }
        }
        const double secondi = t.nsecsElapsed() / 1e9;
        processoreReplay = processore() - cpu;
        for (int k = 0; k < 2; ++k) {
            for (sqlite3_stmt* s : st[k])
                sqlite3_finalize(s);
            if (dbs[k]) {
                // what the replay left open on the lock store's file is not kept
                if (!sqlite3_get_autocommit(dbs[k]))
                    sqlite3_exec(dbs[k], "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close_v2(dbs[k]);
            }
        }
        return ok ? secondi : -1;
    }

    // The same on PostgreSQL, on the database `nome` of the server of
    // QRV_TEST_PG: each text prepared once on the session, values as text;
    // the lock store's statements on a second session of the same database.
    // The program writes a row back by the address its read gave (`where
    // ctid = $n::tid`), and on the server a row's address changes at every
    // update: the recorded address is the row's old version, which the
    // replay would not find (writing nothing) or, once the server has reused
    // the place, would find another row in. So the replay writes each row at
    // the address its own reads and writes last gave for that table and
    // key, as the program does.
    double replayPostgreSQL(const QString& nome) const
    {
        struct Indirizzo {
            QByteArray tabella;  // empty: the text names no row by its address
            int rid = -1;        // the parameter that gives the address
            int chiave = -1;     // the parameter that gives the row's key1
        };
        auto tabellaDi = [](const QByteArray& sql, const char* dopo) {
            const int i = sql.indexOf(dopo);
            if (i < 0)
                return QByteArray();
            int a = i + int(qstrlen(dopo)), b = a;
            while (b < sql.size() && sql[b] != ' ' && sql[b] != '(')
                ++b;
            return sql.mid(a, b - a).replace('"', "");
        };
        auto numero = [](const QByteArray& sql, const char* prima) {
            const int i = sql.indexOf(prima);
            if (i < 0)
                return -1;
            int a = i + int(qstrlen(prima)), n = 0;
            for (; a < sql.size() && sql[a] >= '0' && sql[a] <= '9'; ++a)
                n = n * 10 + (sql[a] - '0');
            return n - 1;
        };
        std::vector<Indirizzo> indirizzi(testi_.size());
        std::vector<QByteArray> tabelleLette(testi_.size());
        for (size_t i = 0; i < testi_.size(); ++i) {
            const QByteArray& sql = testi_[i];
            if (sql.startsWith("update ") && sql.contains("ctid = $")) {
                indirizzi[i] = {tabellaDi(sql, "update "), numero(sql, "ctid = $"), numero(sql, "\"key1\" = $")};
                if (indirizzi[i].chiave < 0)
                    indirizzi[i].tabella.clear();
            }
            if (sql.contains("qrv_rid"))
                tabelleLette[i] = sql.startsWith("update ") ? tabellaDi(sql, "update ")
                                  : sql.startsWith("insert into ") ? tabellaDi(sql, "insert into ")
                                                                  : tabellaDi(sql, " from ");
        }
        QHash<QByteArray, QByteArray> attuali;  // table and key -> the row's address now
        int perIndirizzo = 0, nessunaRiga = 0;
        const QByteArray ci = qgetenv("QRV_TEST_PG") + " dbname=" + nome.toUtf8();
        PGconn* conns[2] = {PQconnectdb(ci.constData()), nullptr};
        if (PQstatus(conns[0]) != CONNECTION_OK) {
            PQfinish(conns[0]);
            return -1;
        }
        std::vector<QByteArray> nomi[2] = {std::vector<QByteArray>(testi_.size()), std::vector<QByteArray>(testi_.size())};
        QElapsedTimer t;
        t.start();
        bool ok = true;
        std::vector<QByteArray> testi;
        std::vector<const char*> ptr;
        for (const Passo& p : passi_) {
            const int k = p.canale == 0 ? 0 : 1;
            if (!conns[k]) {
                conns[k] = PQconnectdb(ci.constData());
                if (PQstatus(conns[k]) != CONNECTION_OK) {
                    ok = false;
                    break;
                }
            }
            PGconn* c = conns[k];
            const QByteArray& sql = testi_[size_t(p.testo)];
            PGresult* r = nullptr;
            if (p.valori.empty() && !sql.contains('$')) {
                r = PQexec(c, sql.constData());
            } else {
                QByteArray& n = nomi[k][size_t(p.testo)];
                if (n.isEmpty()) {
                    n = "r" + QByteArray::number(p.testo);
                    PGresult* pr = PQprepare(c, n.constData(), sql.constData(), int(p.valori.size()), nullptr);
                    const bool preparata = PQresultStatus(pr) == PGRES_COMMAND_OK;
                    PQclear(pr);
                    if (!preparata) {
                        std::fprintf(stderr, "replay: %s: %s\n", sql.constData(), PQerrorMessage(c));
                        ok = false;
                        break;
                    }
                }
                testi.clear();
                ptr.clear();
                for (const QVariant& v : p.valori)
                    testi.push_back(v.isNull() ? QByteArray() : v.toString().toUtf8());
                if (const Indirizzo& a = indirizzi[size_t(p.testo)]; !a.tabella.isEmpty() &&
                                                                     a.rid < int(testi.size()) && a.chiave < int(testi.size()))
                    if (const auto it = attuali.constFind(a.tabella + '\x1f' + testi[size_t(a.chiave)]);
                        it != attuali.constEnd() && !it->isEmpty())
                        testi[size_t(a.rid)] = *it;
                for (size_t i = 0; i < testi.size(); ++i)
                    ptr.push_back(p.valori[i].isNull() ? nullptr : testi[i].constData());
                r = PQexecPrepared(c, n.constData(), int(ptr.size()), ptr.data(), nullptr, nullptr, 0);
            }
            const auto st = PQresultStatus(r);
            if (st == PGRES_TUPLES_OK) {
                for (int i = 0, righe = PQntuples(r); i < righe; ++i)
                    for (int j = 0, n = PQnfields(r); j < n; ++j)
                        PQgetvalue(r, i, j);
                // where each row read or written is now, by table and key
                const QByteArray& tabella = tabelleLette[size_t(p.testo)];
                auto colonna = [r](const char* n) {
                    for (int j = 0, nc = PQnfields(r); j < nc; ++j)
                        if (qstrcmp(PQfname(r, j), n) == 0)
                            return j;
                    return -1;
                };
                const int rid = tabella.isEmpty() ? -1 : colonna("qrv_rid");
                const int chiave = rid < 0 ? -1 : colonna("key1");
                // (a key that names several rows of a result names none)
                if (chiave >= 0 && PQntuples(r) == 1) {
                    attuali.insert(tabella + '\x1f' + PQgetvalue(r, 0, chiave), PQgetvalue(r, 0, rid));
                } else if (chiave >= 0) {
                    QHash<QByteArray, int> righePerChiave;
                    for (int i = 0, righe = PQntuples(r); i < righe; ++i)
                        ++righePerChiave[tabella + '\x1f' + PQgetvalue(r, i, chiave)];
                    for (int i = 0, righe = PQntuples(r); i < righe; ++i) {
                        const QByteArray k = tabella + '\x1f' + PQgetvalue(r, i, chiave);
                        attuali.insert(k, righePerChiave.value(k) > 1 ? QByteArray() : QByteArray(PQgetvalue(r, i, rid)));
                    }
                }
            }
            if (!indirizzi[size_t(p.testo)].tabella.isEmpty()) {
                ++perIndirizzo;
                if (st == PGRES_TUPLES_OK && PQntuples(r) == 0)
                    ++nessunaRiga;
            }
            PQclear(r);
            if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
                std::fprintf(stderr, "replay: %s: %s\n", sql.constData(), PQerrorMessage(c));
                ok = false;
                break;
            }
        }
        const double secondi = t.nsecsElapsed() / 1e9;
        if (nessunaRiga)
            std::fprintf(stderr, "replay: %d of %d writes by a row's address found no row\n", nessunaRiga, perIndirizzo);
        for (PGconn* c : conns)
            if (c)
                PQfinish(c);
        return ok ? secondi : -1;
    }

    // The replay on the engine of the process's database.
    double replay(qrv::DbEngine e) const
    {
        if (e == qrv::DbEngine::PostgreSQL)
            return replayPostgreSQL(GetNomeDatabase());
        const qrv::ResultSet rs = GetUniDB()->connection().exec(QStringLiteral("PRAGMA database_list"));
        return rs.rows.empty() ? -1 : replaySQLite(rs.rows.front().at(2).toString());
    }

private:
    struct Passo {
        int testo;
        int canale;  // the connection that ran it: the database's, or the lock store's
        std::vector<QVariant> valori;
    };
    QHash<QString, int> indici_;
    std::vector<QByteArray> testi_;
    std::vector<Passo> passi_;
};

} // namespace qrvbench
