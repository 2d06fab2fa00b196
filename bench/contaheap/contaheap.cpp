#include "bench/contaheap/contaheap.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <malloc.h>
#include <unistd.h>

// The C library's own allocator, under the names it exports for those who
// put their entry points before it.
extern "C" {
void* __libc_malloc(size_t);
void __libc_free(void*);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {

std::atomic<bool> aperto{false};
std::atomic<long long> netto{0};
std::atomic<long long> picco{0};

void dato(void* p)
{
    if (!p || !aperto.load(std::memory_order_relaxed))
        return;
    const auto n = static_cast<long long>(malloc_usable_size(p));
    const long long v = netto.fetch_add(n, std::memory_order_relaxed) + n;
    long long q = picco.load(std::memory_order_relaxed);
    while (v > q && !picco.compare_exchange_weak(q, v, std::memory_order_relaxed)) {
    }
}

void reso(void* p)
{
    if (p && aperto.load(std::memory_order_relaxed))
        netto.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

bool potenzaDiDue(size_t n) { return n != 0 && (n & (n - 1)) == 0; }

} // namespace

extern "C" {

void* malloc(size_t n)
{
    void* p = __libc_malloc(n);
    dato(p);
    return p;
}

void free(void* p)
{
    reso(p);
    __libc_free(p);
}

void* calloc(size_t n, size_t m)
{
    void* p = __libc_calloc(n, m);
    dato(p);
    return p;
}

void* realloc(void* p, size_t n)
{
    if (!p)
        return malloc(n);
    if (n == 0) {
        free(p);
        return nullptr;
    }
    reso(p);
    void* q = __libc_realloc(p, n);
    // A failed realloc leaves the block where it was.
    dato(q ? q : p);
    return q;
}

void* memalign(size_t a, size_t n)
{
    void* p = __libc_memalign(a, n);
    dato(p);
    return p;
}

void* aligned_alloc(size_t a, size_t n) { return memalign(a, n); }

int posix_memalign(void** r, size_t a, size_t n)
{
    if (!potenzaDiDue(a) || a % sizeof(void*) != 0)
        return EINVAL;
    void* p = memalign(a, n);
    if (!p)
        return ENOMEM;
    *r = p;
    return 0;
}

void* valloc(size_t n) { return memalign(size_t(sysconf(_SC_PAGESIZE)), n); }

void* pvalloc(size_t n)
{
    const size_t pagina = size_t(sysconf(_SC_PAGESIZE));
    return memalign(pagina, (n + pagina - 1) / pagina * pagina);
}

} // extern "C"

namespace qrvbench {

void ApriContoHeap()
{
    netto.store(0);
    picco.store(0);
    aperto.store(true);
}

std::size_t ChiudiContoHeap()
{
    aperto.store(false);
    return static_cast<std::size_t>(picco.load());
}

} // namespace qrvbench
