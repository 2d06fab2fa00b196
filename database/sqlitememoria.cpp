#include "database/sqlitememoria.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>
#include <type_traits>

// Under the sanitizers the engine keeps the C library's allocator: theirs
// replaces it and watches every block, so that an overrun or a use after
// free in the engine or in our use of it is caught. Blocks carved here from
// a region would hide both. The build defines QRV_SQLITE_MEMORIA_DI_SISTEMA
// whenever its flags ask for a sanitizer (UBSan has no macro of its own);
// the compilers' own macros cover a unit compiled with them by hand.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QRV_SQLITE_MEMORIA_DI_SISTEMA 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QRV_SQLITE_MEMORIA_DI_SISTEMA 1
#endif
#endif

namespace qrv {

namespace {

// Why the engine has an allocator of its own: reading a file's stored
// schema makes over a hundred thousand small blocks (8 MB for this
// program's), and grows each table's column array one column at a time.
// With the C library's allocator every column copied the array again, and
// the fresh memory came in 4 KB pages, each a fault of its own (costly on
// virtual machines): half of an open was the kernel's. Here a block grows in
// place up to its class's size, and the classes are carved from regions of
// one huge page each, which the kernel may give at once where it allows it
// (transparent huge pages on request); where it does not, they work the
// same, as ordinary pages.
//
// Freed blocks go back to their class's list and serve the next request of
// that class; a region is never given back to the system. The schema lives
// as long as its connection and the next connection parses it again into
// the same blocks, so what the engine holds is bounded by the most it held
// at once, class by class, as with the C library's own lists.
//
// The classes end at 4 KB. Larger blocks go to the C library, which gives
// them back or lends the same memory to blocks of other sizes: above all
// the page caches' pages (a little over 4 KB each, up to 16 MB a
// connection), which in classes of their own beside the schema's held 11
// MB more at the peak of a filing run of 50,000 returns; and sorts, big
// values, long programs. Only the three tables of more than 256 columns
// grow their column arrays there.
constexpr std::size_t kRegione = std::size_t(2) << 20;  // one huge page
constexpr std::size_t kTratto = std::size_t(64) << 10;  // a run of one class
constexpr int kTrattiPerRegione = int(kRegione / kTratto);
// The region's head holds its runs' classes; its first run starts after it.
constexpr std::size_t kTesta = 64;
constexpr int kBitMassimo = 12;
constexpr int kMassimo = 1 << kBitMassimo;

// Classes: 16 to 128 bytes by 16, then eight steps per doubling (at most an
// eighth lost) up to kMassimo. Every size is a multiple of 16: every block
// is aligned to 16.
constexpr int kPiccole = 8;
constexpr int kPassi = 8;
constexpr int kClassi = kPiccole + (kBitMassimo - 7) * kPassi;

constexpr int classeDi(int n)
{
    if (n <= 128)
        return n <= 16 ? 0 : (n + 15) / 16 - 1;
    const int k = int(std::bit_width(unsigned(n - 1))) - 1;  // 2^k < n <= 2^(k+1)
    const int passo = 1 << (k - 3);
    const int i = (n - (1 << k) + passo - 1) / passo;  // 1..8
    return kPiccole + (k - 7) * kPassi + i - 1;
}

constexpr int misuraDi(int c)
{
    if (c < kPiccole)
        return (c + 1) * 16;
    const int k = 7 + (c - kPiccole) / kPassi;
    const int i = (c - kPiccole) % kPassi + 1;
    return (1 << k) + i * (1 << (k - 3));
}

static_assert(classeDi(1) == 0 && misuraDi(0) == 16);
static_assert(misuraDi(classeDi(129)) == 144 && misuraDi(classeDi(2100)) == 2304);
static_assert(misuraDi(kClassi - 1) == kMassimo && classeDi(kMassimo) == kClassi - 1);

// A class's shared blocks: chains of freed blocks, each linked through its
// blocks' first word, the chains through their first block's second word,
// a chain's length in its second block's second word (every block holds
// two words; a chain is not walked to count it, its blocks being cold in
// the processor's cache); and the rest of the run being carved.
struct Classe {
    void* catene = nullptr;
    char* prossimo = nullptr;
    char* fine = nullptr;
};

void*& seguente(void* p) { return static_cast<void**>(p)[0]; }
void*& catenaSeguente(void* p) { return static_cast<void**>(p)[1]; }

struct Testa {
    std::uint8_t classe[kTrattiPerRegione];
};
static_assert(sizeof(Testa) <= kTesta);

// Which 2 MB of the address space are regions: a byte per region, in
// leaves of 8,192 made when a region first falls in their span. Read
// without the lock: a block's pointer reaches its reader after the region
// was entered here.
constexpr int kBitFoglia = 13;
constexpr int kBitIndirizzo = 47;
constexpr int kBitAlto = kBitIndirizzo - 21 - kBitFoglia;
using Foglia = std::atomic<std::uint8_t>;

struct Stato {
    std::mutex blocco;
    Classe classi[kClassi];
    char* regione = nullptr;
    int trattiUsati = kTrattiPerRegione;
    std::atomic<int> regioni{0};
    std::atomic<Foglia*> alto[1 << kBitAlto]{};
};

constinit Stato stato;
// Never destroyed: the engine may still free blocks while the process ends.
static_assert(std::is_trivially_destructible_v<Stato>);

bool nostro(const void* p)
{
    const auto a = reinterpret_cast<std::uintptr_t>(p) >> 21;
    if (a >> (kBitIndirizzo - 21))
        return false;
    const Foglia* f = stato.alto[a >> kBitFoglia].load(std::memory_order_acquire);
    return f && f[a & ((1u << kBitFoglia) - 1)].load(std::memory_order_relaxed);
}

int classeDelBlocco(const void* p)
{
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    const auto* t = reinterpret_cast<const Testa*>(a & ~(kRegione - 1));
    return t->classe[(a & (kRegione - 1)) / kTratto];
}

// A fresh region, entered in the map; with the lock held.
bool nuovaRegione()
{
    void* r = std::aligned_alloc(kRegione, kRegione);
    if (!r)
        return false;
    const auto a = reinterpret_cast<std::uintptr_t>(r) >> 21;
    if (a >> (kBitIndirizzo - 21)) {
        std::free(r);
        return false;
    }
    std::atomic<Foglia*>& alto = stato.alto[a >> kBitFoglia];
    Foglia* f = alto.load(std::memory_order_relaxed);
    if (!f) {
        f = static_cast<Foglia*>(std::calloc(std::size_t(1) << kBitFoglia, sizeof(Foglia)));
        if (!f) {
            std::free(r);
            return false;
        }
        alto.store(f, std::memory_order_release);
    }
    // Advice only: without transparent huge pages the region is ordinary memory.
    madvise(r, kRegione, MADV_HUGEPAGE);
    f[a & ((1u << kBitFoglia) - 1)].store(1, std::memory_order_relaxed);
    stato.regione = static_cast<char*>(r);
    stato.trattiUsati = 0;
    stato.regioni.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// Up to `quanti` fresh blocks of class c carved into `blocchi`, their count
// returned; with the lock held. The blocks are not touched here: their
// first use faults their pages in, outside the lock.
int carva(int c, void** blocchi, int quanti)
{
    Classe& k = stato.classi[c];
    const int n = misuraDi(c);
    if (k.fine - k.prossimo < n) {
        if (stato.trattiUsati == kTrattiPerRegione && !nuovaRegione())
            return 0;
        const int t = stato.trattiUsati++;
        reinterpret_cast<Testa*>(stato.regione)->classe[t] = std::uint8_t(c);
        k.prossimo = stato.regione + t * kTratto + (t == 0 ? kTesta : 0);
        k.fine = stato.regione + (t + 1) * kTratto;
    }
    int i = 0;
    for (; i < quanti && k.fine - k.prossimo >= n; ++i, k.prossimo += n)
        blocchi[i] = k.prossimo;
    return i;
}

// Each thread keeps at hand a few freed blocks of each class (about 16 KB
// a class at most), taken from the shared lists and given back to them a
// chain at a time: the shared lock is taken once a chain rather than at
// every block, and only to take or put a chain's head, so that connections
// parsing their schemas on several threads at once do not queue on it
// (with one lock at every block, four threads opening the program's file
// together took two to three times as long as with the C library's
// allocator). A thread's blocks go back to the shared lists when it ends.
struct Mano {
    void* liberi[kClassi];
    std::uint16_t quanti[kClassi];
    bool legata;  // its end is watched (Congedo)
    bool finita;  // the thread is ending: everything through the shared lists
};
constinit thread_local Mano mano{};

constexpr int kLottoMassimo = 64;
struct Lotti {
    std::uint8_t n[kClassi];
    constexpr Lotti() : n{}
    {
        for (int c = 0; c < kClassi; ++c)
            n[c] = std::uint8_t(std::clamp(8192 / misuraDi(c), 2, kLottoMassimo));
    }
};
constexpr Lotti kLotti;
int lotto(int c) { return kLotti.n[c]; }

// A chain of n blocks put on its class's shared list; with the lock held.
void posaCatena(int c, void* testa, std::uintptr_t n)
{
    if (n > 1)
        catenaSeguente(seguente(testa)) = reinterpret_cast<void*>(n);
    catenaSeguente(testa) = stato.classi[c].catene;
    stato.classi[c].catene = testa;
}

std::uintptr_t lunghezza(void* testa)
{
    void* secondo = seguente(testa);
    return secondo ? reinterpret_cast<std::uintptr_t>(catenaSeguente(secondo)) : 1;
}

struct Congedo {
    bool attivo = false;
    ~Congedo()
    {
        Mano& m = mano;
        std::lock_guard<std::mutex> l(stato.blocco);
        for (int c = 0; c < kClassi; ++c) {
            if (m.liberi[c])
                posaCatena(c, m.liberi[c], m.quanti[c]);
            m.liberi[c] = nullptr;
            m.quanti[c] = 0;
        }
        m.finita = true;
    }
};
thread_local Congedo congedo;

void lega(Mano& m)
{
    m.legata = true;
    congedo.attivo = true;  // its first use makes its end give the blocks back
}

// A block of class c, the thread's hand of that class empty: a chain from
// the shared list or a batch carved afresh, the first block given and the
// others kept at hand (but after the thread's end).
void* riempi(Mano& m, int c)
{
    if (!m.legata && !m.finita)
        lega(m);
    void* catena = nullptr;
    void* nuovi[kLottoMassimo];
    int carvati = 0;
    {
        std::lock_guard<std::mutex> l(stato.blocco);
        Classe& k = stato.classi[c];
        if ((catena = k.catene)) {
            k.catene = catenaSeguente(catena);
            if (m.finita) {
                if (void* resto = seguente(catena))
                    posaCatena(c, resto, lunghezza(catena) - 1);
                return catena;
            }
        } else {
            carvati = carva(c, nuovi, m.finita ? 1 : lotto(c));
            if (carvati == 0)
                return nullptr;
        }
    }
    if (catena) {
        m.liberi[c] = seguente(catena);
        m.quanti[c] = std::uint16_t(lunghezza(catena) - 1);
        return catena;
    }
    for (int i = carvati - 1; i >= 1; --i) {
        seguente(nuovi[i]) = m.liberi[c];
        m.liberi[c] = nuovi[i];
    }
    m.quanti[c] = std::uint16_t(carvati - 1);
    return nuovi[0];
}

// A full hand of class c: a chain of its blocks back to the shared list.
void svuota(Mano& m, int c)
{
    void* testa = m.liberi[c];
    void* coda = testa;
    for (int i = 1; i < lotto(c); ++i)
        coda = seguente(coda);
    m.liberi[c] = seguente(coda);
    m.quanti[c] = std::uint16_t(m.quanti[c] - lotto(c));
    seguente(coda) = nullptr;
    std::lock_guard<std::mutex> l(stato.blocco);
    posaCatena(c, testa, std::uintptr_t(lotto(c)));
}

int avvio(void*) { return SQLITE_OK; }
void chiusura(void*) {}

const sqlite3_mem_methods metodi = {
    sqlitememoria::prendi, sqlitememoria::rendi, sqlitememoria::cambia, sqlitememoria::misura,
    sqlitememoria::arrotonda, avvio, chiusura, nullptr,
};

std::atomic<bool> usata{false};

} // namespace

namespace sqlitememoria {

void* prendi(int n)
{
    if (n > kMassimo)
        return std::malloc(std::size_t(n));
    const int c = classeDi(std::max(n, 1));
    Mano& m = mano;
    if (void* p = m.liberi[c]) {
        m.liberi[c] = seguente(p);
        --m.quanti[c];
        return p;
    }
    return riempi(m, c);
}

void rendi(void* p)
{
    if (!p)
        return;
    if (!nostro(p)) {
        std::free(p);
        return;
    }
    const int c = classeDelBlocco(p);
    Mano& m = mano;
    if (m.finita) {
        seguente(p) = nullptr;
        std::lock_guard<std::mutex> l(stato.blocco);
        posaCatena(c, p, 1);
        return;
    }
    if (!m.legata)
        lega(m);
    seguente(p) = m.liberi[c];
    m.liberi[c] = p;
    if (++m.quanti[c] >= 2 * lotto(c))
        svuota(m, c);
}

int misura(void* p)
{
    if (!p)
        return 0;
    return nostro(p) ? misuraDi(classeDelBlocco(p)) : int(malloc_usable_size(p));
}

int arrotonda(int n)
{
    return n > kMassimo ? (n + 7) & ~7 : misuraDi(classeDi(std::max(n, 1)));
}

void* cambia(void* p, int n)
{
    if (!p)
        return prendi(n);
    const bool mio = nostro(p);
    if (!mio && n > kMassimo)
        return std::realloc(p, std::size_t(n));
    // Within its size, and in a class not less than half of it, a block
    // stays where it is: a table's columns added one by one move only at a
    // class's end.
    const int ora = mio ? misuraDi(classeDelBlocco(p)) : int(malloc_usable_size(p));
    if (mio && n <= ora && arrotonda(n) > ora / 2)
        return p;
    void* q = prendi(n);
    if (!q)
        return nullptr;  // the old block stays as it was
    std::memcpy(q, p, std::size_t(std::min(ora, n)));
    rendi(p);
    return q;
}

int massimoClassi() { return kMassimo; }

int regioni() { return stato.regioni.load(std::memory_order_relaxed); }

bool scelta()
{
#ifdef QRV_SQLITE_MEMORIA_DI_SISTEMA
    return false;
#else
    return true;
#endif
}

bool inUso() { return usata.load(std::memory_order_relaxed); }

} // namespace sqlitememoria

void configuraLibreriaSqlite()
{
    static const bool fatto = [] {
#ifndef QRV_SQLITE_MEMORIA_DI_SISTEMA
        usata.store(sqlite3_config(SQLITE_CONFIG_MALLOC, &metodi) == SQLITE_OK);
#endif
        // Page caches take their pages one by one instead of a block of
        // twenty at their start: a statement may open hundreds of temporary
        // caches (a CHECK of a list of constants builds one per column), and
        // so many large blocks taken and given back make the system map
        // fresh memory at every execution.
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        // No count of the library's memory is kept (nothing asks for it):
        // each of its allocations took a lock of the whole process and
        // updated the counts, a fifth of the reading of a large structure
        // at every open.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)fatto;
}

} // namespace qrv
