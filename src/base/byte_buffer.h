// An owned, growable run of bytes that is never zero-filled: large inputs (a request of hundreds of
// megabytes) are read straight into it without paying to clear memory that is overwritten anyway.
// Large buffers are mapped with transparent huge pages where the system offers them, which cuts
// the page faults of touching them by a factor of 512.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace vl {

struct ByteBufferRelease
{
    size_t MappedBytes = 0; // 0: allocated with new[]
    void operator()(char* data) const;
};

class ByteBuffer
{
public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::string_view bytes);

    char* Data() { return FData.get(); }
    const char* Data() const { return FData.get(); }
    size_t Size() const { return FSize; }
    size_t Capacity() const { return FCapacity; }
    bool Empty() const { return FSize == 0; }
    std::string_view View() const { return {FData.get(), FSize}; }

    // Makes room for at least `capacity` bytes, keeping the contents. A mapped buffer grows in
    // place or is moved by the kernel (mremap), so growing a large one copies nothing and never
    // holds the old and the new copy at once.
    void Reserve(size_t capacity);
    // Sets the size within the capacity; bytes past the old size are whatever was written there.
    void SetSize(size_t size);
    // Gives spare capacity back: a mapped buffer returns its unused whole pages, a small one is
    // reallocated to its size.
    void ShrinkToFit();
    // Promises that the bytes in [begin, end) will not be read again: a mapped buffer returns
    // the whole pages inside the range to the system (they read as zero afterwards), so a large
    // input can be let go of as it is consumed. A small buffer keeps its memory.
    void ReleaseRange(size_t begin, size_t end);

private:
    std::unique_ptr<char[], ByteBufferRelease> FData;
    size_t FSize = 0;
    size_t FCapacity = 0;
};

} // namespace vl
