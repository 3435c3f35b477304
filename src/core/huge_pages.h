#pragma once

// A library's rows take tens of megabytes of fresh memory at once. Where each 4 KiB page costs a
// fault (a virtual machine pays far more for one than for filling the page), faulting that memory in
// takes longer than reading the rows: asking for 2 MiB pages turns hundreds of faults into one.
// Only advice: memory that gets no huge pages works as before.

#include <cstddef>
#include <cstdint>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

// Huge pages for the whole 2 MiB pages inside [data, data + bytes), before they are first written.
inline void preferHugePages(const void* data, std::size_t bytes)
{
#ifdef __linux__
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const auto begin = (start + huge - 1) & ~(huge - 1);
    const auto end = (start + bytes) & ~(huge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// The same for the capacity a vector has reserved.
template <class T>
void preferHugePages(const std::vector<T>& values)
{
    preferHugePages(values.data(), values.capacity() * sizeof(T));
}
