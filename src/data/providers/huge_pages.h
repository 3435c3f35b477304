#pragma once

// Buffers of tens of megabytes filled once from start to end (a catalog body, a parser's tapes):
// asking for 2 MB pages where the system grants them on request saves a page fault per 4 KB, which
// on virtual machines costs more than the parsing itself. A hint only: nothing changes where it is
// not granted.

#include <cstddef>

namespace HugePages {

// Buffers below this size are left alone.
constexpr std::size_t worthIt = std::size_t(8) << 20;

// Asks for large pages over the whole pages inside [data, data + bytes).
void prefer(const void* data, std::size_t bytes);

} // namespace HugePages
