// Arithmetic functions. Results that have no finite value raise instead of letting an infinity
// or NaN reach the report's text.
#include "base/whole_number.h"
#include "script/functions_internal.h"

#include <cmath>
#include <numbers>

namespace vl {

namespace {

// Never returns, so callers can use it where a value is expected; every non-finite result in this
// file ends here as EInvalidOp.
[[noreturn]] void InvalidOp()
{
    throw EInvalidOp("Invalid floating point operation");
}

// Passes finite results through and raises on NaN or an infinity: Sqrt(-1) gives NaN, Ln(0) gives
// minus infinity and Exp(1000) overflows to infinity, so all three raise.
double Checked(double result)
{
    if (!std::isfinite(result)) InvalidOp();
    return result;
}

// A whole floating value as the smallest fitting integer value.
Variant WholeToInt(double whole)
{
    // 2^63 is the first magnitude that an Int64 cannot hold.
    if (!(std::fabs(whole) < 9223372036854775808.0)) InvalidOp();
    // The magnitude test above also rejects NaN, because every comparison with NaN is false, so
    // the cast only ever sees values an Int64 can hold.
    return VarFromInt(static_cast<int64_t>(whole));
}

Variant RoundProc(TsbMethodCall& call)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    return WholeToInt(RoundHalfEven(ArgFloat(call, 0))); // the default mode: halves to even
}

Variant TruncProc(TsbMethodCall& call)
{
    // Truncates toward zero, so -2.7 gives -2; values beyond the Int64 range raise.
    return WholeToInt(std::trunc(ArgFloat(call, 0)));
}

Variant IntProc(TsbMethodCall& call)
{
    // Unlike Trunc, the result stays a floating value and has no range check, so -2.7 gives -2.0.
    return Variant(std::trunc(ArgFloat(call, 0)));
}

Variant FracProc(TsbMethodCall& call)
{
    const double x = ArgFloat(call, 0);
    // The fraction keeps the sign of the argument: -2.75 gives -0.75.
    return Variant(x - std::trunc(x));
}

Variant SqrtProc(TsbMethodCall& call)
{
    return Variant(Checked(std::sqrt(ArgFloat(call, 0))));
}

Variant AbsProc(TsbMethodCall& call)
{
    return Variant(std::fabs(ArgFloat(call, 0)));
}

Variant SinProc(TsbMethodCall& call)
{
    return Variant(Checked(std::sin(ArgFloat(call, 0))));
}

Variant CosProc(TsbMethodCall& call)
{
    return Variant(Checked(std::cos(ArgFloat(call, 0))));
}

Variant ArcTanProc(TsbMethodCall& call)
{
    // No check is needed here: atan of a finite argument always lies between -pi/2 and pi/2.
    return Variant(std::atan(ArgFloat(call, 0)));
}

Variant TanProc(TsbMethodCall& call)
{
    const double x = ArgFloat(call, 0);
    // Built from sin and cos; a cos of exactly zero yields an infinity, which Checked turns into
    // an error.
    return Variant(Checked(std::sin(x) / std::cos(x)));
}

Variant ExpProc(TsbMethodCall& call)
{
    return Variant(Checked(std::exp(ArgFloat(call, 0))));
}

Variant LnProc(TsbMethodCall& call)
{
    return Variant(Checked(std::log(ArgFloat(call, 0))));
}

Variant PiProc(TsbMethodCall&)
{
    return Variant(std::numbers::pi);
}

// Each entry pairs the declaration that scripts see with its handler.
constexpr TsbFunctionEntry Entries[] = {
    {u"function Round(e: Extended): Integer", RoundProc},
    {u"function Trunc(e: Extended): Integer", TruncProc},
    {u"function Int(e: Extended): Integer", IntProc},
    {u"function Frac(X: Extended): Extended", FracProc},
    {u"function Sqrt(e: Extended): Extended", SqrtProc},
    {u"function Abs(e: Extended): Extended", AbsProc},
    {u"function Sin(e: Extended): Extended", SinProc},
    {u"function Cos(e: Extended): Extended", CosProc},
    {u"function ArcTan(X: Extended): Extended", ArcTanProc},
    {u"function Tan(X: Extended): Extended", TanProc},
    {u"function Exp(X: Extended): Extended", ExpProc},
    {u"function Ln(X: Extended): Extended", LnProc},
    {u"function Pi: Extended", PiProc},
};

} // namespace

// Registers every entry above under the ctMath category, with the given settings.
void RegisterMathFunctions(TsbScript& script, const FormatSettings& settings)
{
    RegisterFunctionGroup(script, Entries, u"ctMath", settings);
}

} // namespace vl
