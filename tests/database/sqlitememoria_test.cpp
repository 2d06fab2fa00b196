// The embedded engine's allocator: its contract as the engine relies on it,
// under many threads at once, and the program's database read and written on
// it, again and again, without the memory growing.
#include <QFile>
#include <algorithm>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "database/sqliteconnection.h"
#include "database/sqlitememoria.h"
#include "database/unidb.h"
#include "tests/support/db/fixturedb.h"

namespace mem = qrv::sqlitememoria;

namespace {

struct Blocco {
    void* p = nullptr;
    int n = 0;
    std::uint8_t segno = 0;
};

// The bytes of a block a test writes and reads again: its first 64, and
// every 61st after them.
template <typename F>
void posizioni(int da, int n, F f)
{
    for (int i = da; i < n; i = i < 64 ? i + 1 : (i / 61 + 1) * 61)
        if (i < 64 || i % 61 == 0)
            f(i);
}

bool integro(const Blocco& b)
{
    const auto* c = static_cast<const std::uint8_t*>(b.p);
    bool ok = true;
    posizioni(0, b.n, [&](int i) { ok = ok && c[i] == std::uint8_t(b.segno + i); });
    return ok;
}

void segna(Blocco& b, int da)
{
    auto* c = static_cast<std::uint8_t*>(b.p);
    posizioni(da, b.n, [&](int i) { c[i] = std::uint8_t(b.segno + i); });
}

// A size as the engine asks them: mostly small, some across the classes'
// end and above it.
int misuraCaso(std::mt19937& g)
{
    const int quale = int(g() % 10);
    if (quale < 6)
        return 1 + int(g() % 256);
    if (quale < 9)
        return 1 + int(g() % mem::massimoClassi());
    return mem::massimoClassi() - 64 + int(g() % 70000);
}

} // namespace

// Every size asked is given at least as it was asked, with the size the
// engine is told (which it may write to the end) the one the rounding
// promised, at most an eighth above a request the classes serve; and the
// blocks are aligned to 16.
TEST(SqliteMemoria, TheSizesTheEngineIsToldHoldWhatItAsked)
{
    int prima = 0;
    for (int n = 1; n <= mem::massimoClassi() + 100; ++n) {
        const int r = mem::arrotonda(n);
        ASSERT_GE(r, n);
        ASSERT_GE(r, prima) << n;
        prima = r;
        if (n <= mem::massimoClassi()) {
            ASSERT_LE(r - n, std::max(15, n / 8)) << n;
        }
        if (n % 97 == 1 || n > mem::massimoClassi() - 3) {
            void* p = mem::prendi(n);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << n;
            if (n <= mem::massimoClassi()) {
                EXPECT_EQ(mem::misura(p), r) << n;
            } else {
                EXPECT_GE(mem::misura(p), n);
            }
            mem::rendi(p);
        }
    }
}

// Eight threads take, grow, shrink and give back blocks of every size at
// once: each keeps its contents through every change of size, no two live
// blocks overlap (each thread's pattern stays whole), a block grown within
// its class stays where it is, and each is told at least its size.
TEST(SqliteMemoria, ManyThreadsKeepTheirBlocksWhole)
{
    constexpr int kThread = 8;
    constexpr int kPassi = 40000;
    std::vector<std::thread> fili;
    std::vector<int> errori(kThread, 0);
    for (int t = 0; t < kThread; ++t)
        fili.emplace_back([t, &errori] {
            std::mt19937 g(1234u + unsigned(t));
            std::vector<Blocco> blocchi(300);
            int& e = errori[std::size_t(t)];
            for (int passo = 0; passo < kPassi; ++passo) {
                Blocco& b = blocchi[g() % blocchi.size()];
                if (!b.p) {
                    b.n = misuraCaso(g);
                    b.segno = std::uint8_t(g());
                    b.p = mem::prendi(b.n);
                    if (!b.p || mem::misura(b.p) < b.n)
                        ++e;
                    segna(b, 0);
                } else if (!integro(b)) {
                    ++e;
                } else if (g() % 3 == 0) {
                    mem::rendi(b.p);
                    b = Blocco{};
                } else {
                    // grow or shrink, often by one byte at a time
                    const int n = g() % 2 ? b.n + 1 + int(g() % 16) : g() % 2 ? misuraCaso(g) : std::max(1, b.n / 3);
                    const bool nellaClasse = n > b.n && n <= mem::misura(b.p) && b.n <= mem::massimoClassi();
                    void* q = mem::cambia(b.p, n);
                    if (!q || mem::misura(q) < n || (nellaClasse && q != b.p))
                        ++e;
                    const int tenuti = std::min(b.n, n);
                    b.p = q;
                    b.n = tenuti;
                    if (!integro(b))
                        ++e;
                    b.n = n;
                    segna(b, tenuti);
                }
            }
            for (Blocco& b : blocchi)
                if (b.p) {
                    if (!integro(b))
                        ++e;
                    mem::rendi(b.p);
                }
        });
    for (std::thread& f : fili)
        f.join();
    for (int t = 0; t < kThread; ++t)
        EXPECT_EQ(errori[std::size_t(t)], 0) << "thread " << t;
}

// What is given back serves the next requests: the same blocks taken again
// take no more memory from the system.
TEST(SqliteMemoria, FreedBlocksServeTheNextRequests)
{
    std::mt19937 g(7);
    std::vector<int> misure(60000);
    for (int& n : misure)
        n = 1 + int(g() % 2000);
    std::vector<void*> blocchi;
    auto giro = [&] {
        for (int n : misure)
            blocchi.push_back(mem::prendi(n));
        for (void* p : blocchi)
            mem::rendi(p);
        blocchi.clear();
    };
    giro();
    const int regioni = mem::regioni();
    EXPECT_GT(regioni, 0);
    for (int volta = 0; volta < 5; ++volta)
        giro();
    EXPECT_EQ(mem::regioni(), regioni);
}

namespace {

class SqliteMemoriaDatabase : public qrvtest::FixtureDatabase {
protected:
    void SetUp() override
    {
        if (GetParam() != DbEngine::SQLite)
            GTEST_SKIP() << "the embedded engine's memory";
        if (!caricaSpediti() || !apriDatabaseDiPartenza())
            return;
    }
};

} // namespace

// The program's database, with the tables a start makes, opened and read
// whole by new connections one after the other, as a long session does:
// the engine runs on this allocator (but under the sanitizers, which watch
// the system's), and after the first opening the others take no more
// memory from the system.
TEST_P(SqliteMemoriaDatabase, ConnectionsOnTheStartTablesReuseTheirMemory)
{
    EXPECT_EQ(mem::inUso(), mem::scelta());
    qrv::ConnectParams cp;
    cp.file = TUniDB::FileDatabase(tdb->dataFolder(), tdb->name());
    ASSERT_TRUE(QFile::exists(cp.file));
    auto apri = [&] {
        qrv::SqliteConnection c(cp);
        const qrv::ResultSet tabelle =
            c.exec(QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
        EXPECT_GT(tabelle.rows.size(), 50u);
        for (const qrv::Row& r : tabelle.rows)
            c.exec(QStringLiteral("select * from \"%1\" limit 1").arg(r.at(0).toString()));
        c.exec(QStringLiteral("create temp table prova (a text)"));
        c.exec(QStringLiteral("insert into prova values ('uno')"));
        EXPECT_EQ(c.exec(QStringLiteral("select a from prova")).rows.at(0).at(0).toString(), QStringLiteral("uno"));
    };
    apri();
    const int regioni = mem::regioni();
    for (int volta = 0; volta < 4; ++volta)
        apri();
    EXPECT_EQ(mem::regioni(), regioni);
}

QRV_DB_SUITE(SqliteMemoriaDatabase);
