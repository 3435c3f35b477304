/*
 * Asks the kernel, where MADV_HUGEPAGE exists, to back a large buffer's whole pages with huge
 * pages; elsewhere it does nothing.
 */
#include "data/providers/huge_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace HugePages {

void prefer(const void* data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    if (!data || bytes < worthIt)
        return;
    constexpr std::uintptr_t page = 4096;
    // The start rounds up and the end rounds down to 4096. For example, data at 4097 with 8192
    // bytes covers 8192 to 12288, which is one page.
    const auto first = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace HugePages
