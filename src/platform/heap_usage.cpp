// Heap use from the allocator that is actually linked: the C library's, or AddressSanitizer's in
// the sanitizer builds (which replaces it, so the C library's figures would stay at zero).
#include "platform/heap_usage.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_HEAP_OF_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VL_HEAP_OF_SANITIZER 1
#endif

#if defined(VL_HEAP_OF_SANITIZER)
// The sanitizer runtime's own interface (GCC installs no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace vl {

size_t HeapBytesInUse() noexcept
{
#if defined(VL_HEAP_OF_SANITIZER)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

} // namespace vl
