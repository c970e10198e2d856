// Where a double becomes an integer: the one rounding rule and the one checked conversion that
// every such place goes through, so no input can reach a conversion whose result is undefined.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace vl {

// Rounds to a whole number with halves going to the even neighbour (2.5 gives 2, 3.5 gives 4),
// the rule of all geometry. NaN and infinities come back unchanged.
double RoundHalfEven(double value) noexcept;

// What a conversion does with a value outside the target type (NaN included).
enum class OutOfRange
{
    Saturate, // clamp to the nearest bound; NaN gives 0. For drawing and measuring, where a
              // wild coordinate only needs to stay harmless.
    Raise     // throw EConvertError naming the value. For values that set sizes, counts or
              // memory, where a clamped bound would still mean work out of all proportion.
};

[[noreturn]] void RaiseWholeNumberOutOfRange(double value);

// Truncates toward zero into T; every value that T can hold after truncation converts exactly.
template <std::integral T>
T CheckedToInt(double value, OutOfRange policy)
{
    // Both bounds are exact doubles: lowest is 0 or minus a power of two, limit a power of two.
    constexpr double lowest = double(std::numeric_limits<T>::lowest());
    constexpr double limit =
        std::is_signed_v<T> ? -lowest : double(std::numeric_limits<T>::max()) + 1.0;
    // Values in (lowest - 1, lowest) still truncate to lowest.
    if (value < limit && (value >= lowest || value > lowest - 1.0))
        return value >= lowest ? static_cast<T>(value) : std::numeric_limits<T>::lowest();
    if (policy == OutOfRange::Raise) RaiseWholeNumberOutOfRange(value);
    if (value != value) return 0;
    return value < 0 ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
}

// RoundHalfEven, then CheckedToInt.
template <std::integral T>
T RoundToInt(double value, OutOfRange policy)
{
    return CheckedToInt<T>(RoundHalfEven(value), policy);
}

} // namespace vl
