// A growable array of plain values kept in a ByteBuffer: what a column of a million records
// needs from std::vector without its cost at that size. Past a few megabytes the storage is
// mapped, so growing moves pages instead of copying them, capacity not yet written costs no
// memory, and shrinking gives whole pages back without a second copy.
#pragma once

#include "base/byte_buffer.h"
#include "base/exception.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace vl {

template <typename T>
class PodArray
{
    static_assert(std::is_trivially_copyable_v<T>, "PodArray holds plain values");

public:
    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    size_t capacity() const { return FBytes.Capacity() / sizeof(T); }
    T* data() { return reinterpret_cast<T*>(FBytes.Data()); }
    const T* data() const { return reinterpret_cast<const T*>(FBytes.Data()); }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T& back() { return data()[FSize - 1]; }
    const T& back() const { return data()[FSize - 1]; }

    void push_back(T value)
    {
        if (FSize == capacity()) Grow(FSize + 1);
        data()[FSize++] = value;
    }
    void pop_back() { --FSize; }
    // New elements are zero.
    void resize(size_t size)
    {
        if (size > FSize) {
            if (size > capacity()) Grow(size);
            std::memset(static_cast<void*>(data() + FSize), 0, (size - FSize) * sizeof(T));
        }
        FSize = size;
    }
    void append(const T* values, size_t count)
    {
        if (count == 0) return;
        if (FSize + count > capacity()) Grow(FSize + count);
        std::memcpy(static_cast<void*>(data() + FSize), values, count * sizeof(T));
        FSize += count;
    }
    void shrink_to_fit()
    {
        FBytes.SetSize(FSize * sizeof(T));
        FBytes.ShrinkToFit();
    }

private:
    void Grow(size_t needed)
    {
        Expects(needed <= SIZE_MAX / sizeof(T) / 2, "PodArray size within memory");
        FBytes.SetSize(FSize * sizeof(T));
        FBytes.Reserve(std::max({needed, capacity() * 2, size_t(16)}) * sizeof(T));
    }

    ByteBuffer FBytes; // its size is kept only across growth; FSize is the truth
    size_t FSize = 0;
};

} // namespace vl
