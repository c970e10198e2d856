#include "base/byte_buffer.h"
#include "base/pod_array.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace vl {

// Past 8 MB the storage is mapped and grows by moving pages: the values must survive every
// step from the small heap block to the mapping and through its growth and shrinking.
TEST(PodArray, KeepsValuesAcrossGrowthIntoMappedMemoryAndBack)
{
    PodArray<uint32_t> values;
    constexpr uint32_t Count = 5'000'000; // 20 MB
    for (uint32_t i = 0; i < Count; ++i)
        values.push_back(i * 7);
    ASSERT_EQ(values.size(), Count);
    EXPECT_GE(values.capacity(), Count);
    values.resize(Count + 3); // new elements are zero
    EXPECT_EQ(values[Count], 0u);
    EXPECT_EQ(values[Count + 2], 0u);
    values.resize(Count / 2);
    values.shrink_to_fit();
    EXPECT_LT(values.capacity(), Count);
    for (uint32_t i = 0; i < Count / 2; i += 9973)
        ASSERT_EQ(values[i], i * 7) << i;
    EXPECT_EQ(values.back(), (Count / 2 - 1) * 7);

    PodArray<char> small;
    const char text[] = "abc";
    small.append(text, 3);
    small.append(text, 0);
    small.shrink_to_fit();
    EXPECT_EQ(std::string_view(small.data(), small.size()), "abc");
}

// A released range of a mapped buffer gives its pages back; the bytes on either side stay.
TEST(ByteBuffer, ReleasedRangeLeavesTheRestIntact)
{
    ByteBuffer bytes;
    constexpr size_t Size = size_t(16) << 20;
    bytes.Reserve(Size);
    for (size_t i = 0; i < Size; ++i)
        bytes.Data()[i] = static_cast<char>(i % 251);
    bytes.SetSize(Size);
    bytes.ReleaseRange(1000, Size - 1000);
    for (size_t i : {size_t(0), size_t(999), Size - 1000, Size - 1})
        EXPECT_EQ(bytes.Data()[i], static_cast<char>(i % 251)) << i;
    // Whole pages inside the range read as zero now.
    EXPECT_EQ(bytes.Data()[Size / 2], 0);
}

} // namespace vl
