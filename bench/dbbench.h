#pragma once
// A database of each engine for the database benchmarks, built as the tests
// build theirs (tests/support/db/dbprova.h): an SQLite file in a temporary
// folder, or a database of its own on the PostgreSQL server named by
// QRV_TEST_PG (absent: the PostgreSQL benchmarks are skipped). The program's
// lock waits are kept, and the database is the process's once made.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <map>
#include <optional>
#include <vector>
#include <exception>

#include "bench/esito.h"
#include "bench/filetabelle.h"
#include "bench/rawpg.h"
#include "database/dataapi.h"
#include "database/locks.h"
#include "database/resinfo.h"
#include "framework/globals.h"
#include "platform/dialogs.h"
#include "tests/support/db/dbprova.h"

namespace qrvbench {

class Database : public qrvtest::TestDatabase {
public:
    explicit Database(qrv::DbEngine e) : TestDatabase(e, Waits::Program)
    {
        if (ok())
            SetUniDB(db());
    }
};

inline const char* engineName(qrv::DbEngine e)
{
    return e == qrv::DbEngine::SQLite ? "SQLite" : "PostgreSQL";
}

// For the benchmark programs with a main of their own: the run on each
// engine in turn, or on the one named (sqlite, postgresql); the first that
// fails ends it. A server left out for want of one (kEsitoSaltato) is a skip
// only when it alone was asked for.
template <class Corsa>
int SuOgniMotore(const QString& quale, Corsa&& corsa)
{
    const QString q = quale.toLower();
    int esito = 0;
    if (q.isEmpty() || q == QLatin1String("sqlite"))
        esito = corsa(qrv::DbEngine::SQLite);
    if (esito == 0 && (q.isEmpty() || q == QLatin1String("postgresql"))) {
        esito = corsa(qrv::DbEngine::PostgreSQL);
        if (esito == kEsitoSaltato && q.isEmpty())
            esito = 0;
    }
    return esito;
}

// The database's file tables as a start stores them and the resource list
// read from them; with Tabelle, every section's table too.
inline bool PreparaDatabase(const QString& database, bool Tabelle = true)
{
    FreeResInfoList();
    if (!InitLocks(database) || !MemorizzaDefinizioni(database))
        return std::fprintf(stderr, "file tables\n"), false;
    if (!CreaResInfoList(QStringLiteral("QRV-2025.INF")))
        return std::fprintf(stderr, "resource list\n"), false;
    if (Tabelle)
        for (int id = 0; id < 100; ++id)
            if (EsisteIdRes(id) && !EsisteTabella(GetNomeTabellaRes(id, 0)) &&
                !CreaTabellaDaIdRes(id, QString(), QString(), false, true))
                return std::fprintf(stderr, "table %d\n", id), false;
    return true;
}

// A table's rows as stored, by company (key1), with its column names: what
// the writers' benchmarks insert plainly as their limit. False when the table
// cannot be read.
using RighePerCodice = std::pair<QStringList, std::map<QString, std::vector<qrv::Row>>>;
inline bool LeggiPerCodice(const QString& Tabella, RighePerCodice& Out)
{
    qrv::ResultSet rs;
    if (!EseguiSelectParametri(QStringLiteral("select * from ") + Tabella, {}, rs, true))
        return false;
    auto& [colonne, righe] = Out;
    int k1 = -1;
    for (size_t c = 0; c < rs.columns.size(); ++c) {
        colonne << rs.columns[c].name;
        if (rs.columns[c].name.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0)
            k1 = int(c);
    }
    for (qrv::Row& row : rs.rows)
        righe[row[size_t(k1)].toString()].push_back(std::move(row));
    return true;
}

// A writer's benchmark's database on `motore`, made in `d` and prepared as
// the program prepares it; the run's exit code when it cannot go on (on the
// server when none is named, EsitoSenzaServer's).
inline std::optional<int> ApriPerScrittori(qrv::DbEngine motore, std::optional<Database>& d)
{
    if (motore == qrv::DbEngine::PostgreSQL && !ServerNominato())
        return EsitoSenzaServer();
    d.emplace(motore);
    if (!d->ok() || !PreparaDatabase(d->name()))
        return std::fprintf(stderr, "%s: database not prepared\n", qrvbench::engineName(motore)), 1;
    return std::nullopt;
}

// The plain insert of a row of `tabella` with the columns named, in order,
// as the writers' benchmarks time it.
inline QString InsertDi(qrv::DbConnection& c, const QString& tabella, const QStringList& colonne)
{
    QStringList nomi, segni;
    for (int i = 0; i < colonne.size(); ++i) {
        nomi << c.quote(colonne[i]);
        segni << c.placeholder(i + 1);
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(tabella, nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", ")));
}

// Company `codice`'s rows of every table read by LeggiPerCodice, each
// inserted with its table's statement (`sql`, by the same key).
template <class Chiave>
void InserisciRigheDi(qrv::DbConnection& c, const std::map<Chiave, RighePerCodice>& perTabella,
                      const std::map<Chiave, QString>& sql, const QString& codice)
{
    for (const auto& [chiave, tab] : perTabella) {
        const auto it = tab.second.find(codice);
        if (it != tab.second.end())
            for (const qrv::Row& row : it->second)
                c.exec(sql.at(chiave), row);
    }
}

// The main of the writers' benchmarks: the number of companies (argv[1],
// 1,000 when absent) and the engine (argv[2]: sqlite, postgresql, both when
// absent); the program's set-up without dialogs, then corsa(engine,
// companies) on each engine in turn.
template <class Corsa>
int MainSuAziende(int argc, char** argv, const char* obiettivo, Corsa&& corsa)
{
    QCoreApplication app(argc, argv);
    const int aziende = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000;
    qrv::DialogService::instance().setMode(qrv::DialogMode::NonInteractive);
    InstallaServiziRisorse();
    PrgConf.AppInfo.Sigla = QStringLiteral("QRV");
    PrgConf.AppInfo.UserName = QStringLiteral("bench");
    PrgConf.SelDich.IdRes = 3;
    const QString quale = argc > 2 ? QString::fromLatin1(argv[2]) : QString();
    std::printf("goal: %s\n", obiettivo);
    const int esito = SuOgniMotore(quale, [&](qrv::DbEngine m) { return corsa(m, aziende); });
    FreeResInfoList();
    return esito;
}

// The limit of the writers' benchmarks: plain inserts without the
// program's layers, a transaction of its own committed for each company.
// scrivi(i) runs company i's inserts on c. Seconds on the clock; negative on
// a failure, which is reported.
template <class Scrivi>
double InsertConCommitPerAzienda(qrv::DbConnection& c, int aziende, Scrivi&& scrivi)
{
    c.setStatementSavepoints(false);
    QElapsedTimer t;
    t.start();
    try {
        for (int i = 0; i < aziende; ++i) {
            c.begin();
            scrivi(i);
            c.commit();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plain inserts: %s\n", e.what());
        c.setStatementSavepoints(true);
        return -1;
    }
    c.setStatementSavepoints(true);
    return t.nsecsElapsed() / 1e9;
}

} // namespace qrvbench
