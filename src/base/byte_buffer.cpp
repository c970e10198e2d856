// Growth of the uninitialised byte buffer.
#include "base/byte_buffer.h"

#include "base/exception.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace vl {

namespace {

// From this size on, memory comes from the kernel directly, aligned for huge pages.
constexpr size_t MappedFrom = size_t(8) << 20;
// 2 MiB; mapped capacities are rounded to multiples of this.
constexpr size_t HugePage = size_t(2) << 20;

size_t RoundUp(size_t bytes, size_t unit)
{
    // Example: RoundUp(9 MiB + 1, 2 MiB) = 5 × 2 MiB = 10 MiB.
    return (bytes + unit - 1) / unit * unit;
}

char* MapBytes(size_t capacity)
{
    void* mapped =
        ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A failed mapping is reported as bad_alloc, just as a failed new[] is.
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    ::madvise(mapped, capacity, MADV_HUGEPAGE); // advice only: failure changes nothing
    return static_cast<char*>(mapped);
}

size_t SystemPageSize()
{
    // Read from the system once and kept.
    static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

} // namespace

void ByteBufferRelease::operator()(char* data) const
{
    // MappedBytes records the mapped length, which munmap needs; a value of 0 means the memory
    // came from new[].
    if (MappedBytes > 0)
        ::munmap(data, MappedBytes);
    else
        delete[] data;
}

ByteBuffer::ByteBuffer(std::string_view bytes)
{
    Reserve(bytes.size());
    // Empty input reserves nothing, so Data() stays null and memcpy is skipped.
    if (!bytes.empty()) std::memcpy(FData.get(), bytes.data(), bytes.size());
    FSize = bytes.size();
}

void ByteBuffer::Reserve(size_t capacity)
{
    if (capacity <= FCapacity) return;
    // From 8 MiB on, the capacity becomes a whole number of huge pages: 9 MiB becomes 10 MiB.
    if (capacity >= MappedFrom) capacity = RoundUp(capacity, HugePage);
    if (FData && FData.get_deleter().MappedBytes > 0) {
        // Also rounded to system pages, so MappedBytes stays a page multiple for munmap and
        // ShrinkToFit.
        capacity = RoundUp(capacity, SystemPageSize());
        void* moved = ::mremap(FData.get(), FCapacity, capacity, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) throw std::bad_alloc();
        ::madvise(moved, capacity, MADV_HUGEPAGE);
        // release() before the new pointer is assigned, so the deleter does not unmap the old
        // address, which mremap has already taken over.
        FData.release();
        FData = std::unique_ptr<char[], ByteBufferRelease>(static_cast<char*>(moved),
                                                           ByteBufferRelease{capacity});
        FCapacity = capacity;
        return;
    }
    std::unique_ptr<char[], ByteBufferRelease> grown;
    // A heap buffer that grows past 8 MiB moves into a mapping: its contents are copied once, and
    // the old block is freed when FData is replaced.
    if (capacity >= MappedFrom)
        grown = std::unique_ptr<char[], ByteBufferRelease>(MapBytes(capacity),
                                                           ByteBufferRelease{capacity});
    else
        grown = std::unique_ptr<char[], ByteBufferRelease>(new char[capacity], ByteBufferRelease{});
    // Only the FSize bytes in use are copied; anything written past the size is not kept.
    if (FSize > 0) std::memcpy(grown.get(), FData.get(), FSize);
    FData = std::move(grown);
    FCapacity = capacity;
}

void ByteBuffer::ShrinkToFit()
{
    if (FSize == FCapacity) return;
    if (FData.get_deleter().MappedBytes > 0) {
        // Pages past the size go back; the mapping keeps its address.
        const size_t kept = RoundUp(std::max<size_t>(FSize, 1), SystemPageSize());
        if (kept >= FCapacity) return;
        ::munmap(FData.get() + kept, FCapacity - kept);
        FData.get_deleter().MappedBytes = kept;
        FCapacity = kept;
        return;
    }
    // The constructor copies View() into a buffer of exactly the size (a null one for size 0),
    // which then replaces this one.
    ByteBuffer fitted(View());
    *this = std::move(fitted);
}

void ByteBuffer::ReleaseRange(size_t begin, size_t end)
{
    if (!FData || FData.get_deleter().MappedBytes == 0) return;
    end = std::min(end, FCapacity);
    const size_t page = SystemPageSize();
    // The range is narrowed to whole pages inside it: [100, 10000) with 4096-byte pages releases
    // only [4096, 8192).
    const size_t first = RoundUp(begin, page);
    const size_t last = end / page * page;
    if (first < last) ::madvise(FData.get() + first, last - first, MADV_DONTNEED);
}

void ByteBuffer::SetSize(size_t size)
{
    // Expects checks that the size stays within the capacity.
    Expects(size <= FCapacity, "ByteBuffer size within capacity");
    FSize = size;
}

} // namespace vl
