// How much of the heap the process is using, for bounds on work that builds data in memory (a
// script's texts and arrays) where counting each allocation would cost more than it guards.
#pragma once

#include <cstddef>

namespace vl {

// Bytes handed out by the allocator and not yet freed (small blocks and mapped large ones
// alike). Walks the allocator's free lists, so it is meant for occasional checks, not hot paths.
size_t HeapBytesInUse() noexcept;

} // namespace vl
