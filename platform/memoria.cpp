#include "platform/memoria.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace qrv {

void PreparaMemoriaProcesso()
{
#if defined(__GLIBC__) && defined(M_TOP_PAD)
    static std::once_flag fatto;
    std::call_once(fatto, [] {
        constexpr std::size_t kRiserva = 64u << 20;
        // Blocks of a wide row (a few megabytes) come from the heap, not
        // from mappings of their own made and unmade at every statement.
        mallopt(M_MMAP_THRESHOLD, 4 << 20);
        // Free memory is given back only above the reserve, and the heap
        // grows by the reserve at a time.
        mallopt(M_TRIM_THRESHOLD, int(kRiserva));
        mallopt(M_TOP_PAD, int(kRiserva));
        // Grow the heap by the reserve now (a block larger than what is
        // left at its top, below the threshold of its own mapping) and mark
        // the reserve for large pages. Only addresses are taken: a page is
        // backed when first written, as before.
        void* blocco = std::malloc(3u << 20);
        if (!blocco)
            return;
        const auto inizio = reinterpret_cast<std::uintptr_t>(blocco);
        std::free(blocco);
        const auto fine = reinterpret_cast<std::uintptr_t>(sbrk(0));
        constexpr std::uintptr_t kPaginaGrande = 2u << 20;
        const std::uintptr_t da = (inizio + kPaginaGrande - 1) & ~(kPaginaGrande - 1);
        // The block came from a mapping of its own (the heap could not
        // grow): nothing of the heap to mark.
        if (fine == std::uintptr_t(-1) || da >= fine || inizio + (3u << 20) > fine)
            return;
#ifdef MADV_HUGEPAGE
        // Refused where the system has no large pages: the heap stays as it was.
        madvise(reinterpret_cast<void*>(da), fine - da, MADV_HUGEPAGE);
#endif
    });
#endif
}

} // namespace qrv
