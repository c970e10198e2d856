// The rounding rule and the out-of-range error of double to integer conversions.
#include "base/whole_number.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/number_text.h"

#include <cmath>

namespace vl {

double RoundHalfEven(double value) noexcept
{
    // nearbyint follows the rounding mode, and the process never leaves the default one
    // (to nearest, halves to even).
    return std::nearbyint(value);
}

void RaiseWholeNumberOutOfRange(double value)
{
    throw EConvertError(Format(u"%s is not a valid integer value", {FloatToStr(value)}));
}

} // namespace vl
