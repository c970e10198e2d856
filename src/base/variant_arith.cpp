// The one rule set of Variant arithmetic, logic and comparison (the rules are listed in
// variant.h). Every operator node, function and aggregate calls these.
#include "base/exception.h"
#include "base/format.h"
#include "base/limits.h"
#include "base/number_text.h"
#include "base/variant.h"

#include <cmath>
#include <limits>

namespace vl {

namespace {

// Joins two texts; a script that doubles a text in a loop stops at the bound instead of taking
// all memory.
Variant JoinTexts(const String& left, const String& right)
{
    // The length check runs before the join, so text over the bound is never built. The bound
    // applies to the two lengths added together.
    if (left.size() + right.size() > limits::ScriptMaxTextLength)
        throw ELimitExceeded(Format(u"Text longer than %d characters",
                                    {static_cast<int64_t>(limits::ScriptMaxTextLength)}));
    return Variant(left + right);
}

// Raised for arrays and objects in any operation other than = and <>. ToNum also raises it for any
// tag with no numeric reading.
[[noreturn]] void InvalidOperation()
{
    throw EVariantError(u"Invalid variant operation");
}

// A numeric operand after the string, Boolean and Empty rules have been applied.
enum class NumKind
{
    Int,
    Int64,
    Currency,
    Float,
    Date
};

struct Num
{
    NumKind Kind;
    int64_t I = 0; // Int, Int64, Currency (scaled)
    double D = 0;  // Float, Date
    double AsDouble() const
    {
        switch (Kind) {
        case NumKind::Float:
        case NumKind::Date:
            return D;
        case NumKind::Currency:
            return static_cast<double>(I) / CurrencyScale;
        default:
            return static_cast<double>(I);
        }
    }
};

bool IsIntegral(NumKind kind)
{
    return kind == NumKind::Int || kind == NumKind::Int64;
}

bool IsArrayOrObject(const Variant& v)
{
    return v.IsArray() || v.IsObject();
}

// Only trailing blanks (any code unit up to the space) are cut here. Everything else must pass
// TryStrToInt64.
bool TryIntegerText(StringView text, int64_t& value)
{
    while (!text.empty() && text.back() <= u' ')
        text.remove_suffix(1);
    return TryStrToInt64(text, value);
}

// Applies the Empty, Boolean and string rules, so Arith, VarNeg, VarDivFloat and VarCompare see
// only the five numeric kinds. Empty becomes Int 0 and True becomes Int -1.
Num ToNum(const Variant& v, const FormatSettings& fs)
{
    if (v.IsInteger()) return {v.Type() == varInt64 ? NumKind::Int64 : NumKind::Int, v.IntValue()};
    switch (v.Type()) {
    case varEmpty:
        return {NumKind::Int, 0};
    case varBoolean:
        return {NumKind::Int, v.BoolValue() ? -1 : 0};
    case varSingle:
    case varDouble:
        return {NumKind::Float, 0, v.FloatValue()};
    case varDate:
        return {NumKind::Date, 0, v.FloatValue()};
    case varCurrency:
        return {NumKind::Currency, v.CurrencyScaled()};
    default:
        break;
    }
    if (v.IsString()) {
        // Integer text stays an integer, so '1' + 2 is the integer 3.
        int64_t i;
        if (TryIntegerText(v.StringValue(), i))
            return {i >= std::numeric_limits<int32_t>::min() &&
                            i <= std::numeric_limits<int32_t>::max()
                        ? NumKind::Int
                        : NumKind::Int64,
                    i};
        return {NumKind::Float, 0, v.ToDouble(fs)};
    }
    // Reached by Null, objects, arrays and any other tag. Every caller tests Null before calling,
    // so Null never arrives here.
    InvalidOperation();
}

Variant IntResult(int64_t value, bool wide)
{
    return wide ? Variant(value) : VarFromInt(value);
}

int64_t ToScaled(const Num& n)
{
    return n.Kind == NumKind::Currency ? n.I : n.I * CurrencyScale;
}

// (a * b) / scale with halves to even, or nullopt-like failure through `ok`.
int64_t ScaledProduct(int64_t a, int64_t b, bool& ok)
{
    // The product is formed in 128 bits because two scaled values can each approach 2^63. Division
    // truncates toward zero, so the remainder carries the sign and each branch rounds its own way.
    // Example: 3 * 5000 (0.0003 * 0.5) is 15000, giving q = 1 and r = 5000; q is odd, so it
    // becomes 2 (0.0002). Example: 1 * 5000 gives q = 0, which is even and stays.
    const __int128 p = static_cast<__int128>(a) * b;
    __int128 q = p / CurrencyScale;
    const __int128 r = p % CurrencyScale;
    if (r > CurrencyScale / 2 || (r == CurrencyScale / 2 && (q & 1)))
        ++q;
    else if (r < -CurrencyScale / 2 || (r == -CurrencyScale / 2 && (q & 1)))
        --q;
    ok = q >= std::numeric_limits<int64_t>::min() && q <= std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(q);
}

enum class ArithOp
{
    Add,
    Sub,
    Mul
};

// Shared body of +, - and *. Null is tested before the array/object check, so Null + array is
// Null, not an error. The result kind is chosen in a fixed order: any Date or Float gives a
// floating result, otherwise any Currency gives Currency, otherwise the integer rules apply.
Variant Arith(ArithOp op, const Variant& a, const Variant& b, const FormatSettings& fs)
{
    if (a.IsNull() || b.IsNull()) return Variant::Null();
    if (IsArrayOrObject(a) || IsArrayOrObject(b)) InvalidOperation();
    const Num x = ToNum(a, fs);
    const Num y = ToNum(b, fs);
    const bool anyDate = x.Kind == NumKind::Date || y.Kind == NumKind::Date;
    const bool anyFloat = x.Kind == NumKind::Float || y.Kind == NumKind::Float;
    const bool anyCurrency = x.Kind == NumKind::Currency || y.Kind == NumKind::Currency;

    if (anyDate || anyFloat) {
        const double dx = x.AsDouble(), dy = y.AsDouble();
        const double r = op == ArithOp::Add ? dx + dy : op == ArithOp::Sub ? dx - dy : dx * dy;
        // Only Add with a Date, and Date minus a non-Date, keep the Date tag. So 45000.5 - 1 is
        // the Date 44999.5, and Date + Date is also a Date. Date - Date and every product give
        // Double.
        const bool dateResult =
            (op == ArithOp::Add && anyDate) ||
            (op == ArithOp::Sub && x.Kind == NumKind::Date && y.Kind != NumKind::Date);
        return dateResult ? Variant::FromDate(r) : Variant(r);
    }
    if (anyCurrency) {
        int64_t r = 0;
        bool ok;
        if (op == ArithOp::Mul) {
            // Currency times Currency removes one scale factor through ScaledProduct. Currency
            // times an integer multiplies the scaled value directly: 1.5 (15000) * 3 is 45000,
            // that is 4.5.
            if (x.Kind == NumKind::Currency && y.Kind == NumKind::Currency)
                r = ScaledProduct(x.I, y.I, ok);
            else
                ok = !__builtin_mul_overflow(x.I, y.I, &r);
        } else {
            const int64_t sx = ToScaled(x), sy = ToScaled(y);
            ok = op == ArithOp::Add ? !__builtin_add_overflow(sx, sy, &r)
                                    : !__builtin_sub_overflow(sx, sy, &r);
            // An integer operand whose scaling by 10000 would not fit in 64 bits sends the sum or
            // difference to the Double path below.
            ok = ok && (x.Kind == NumKind::Currency || std::abs(x.I) < INT64_MAX / CurrencyScale) &&
                 (y.Kind == NumKind::Currency || std::abs(y.I) < INT64_MAX / CurrencyScale);
        }
        if (ok) return Variant::FromCurrencyScaled(r);
        const double dx = x.AsDouble(), dy = y.AsDouble();
        return Variant(op == ArithOp::Add ? dx + dy : op == ArithOp::Sub ? dx - dy : dx * dy);
    }
    // Integer operations are checked for overflow. 2147483647 + 1 fits in 64 bits and comes back
    // as varInt64. A 64-bit overflow is redone on Doubles.
    int64_t r;
    const bool overflow = op == ArithOp::Add   ? __builtin_add_overflow(x.I, y.I, &r)
                          : op == ArithOp::Sub ? __builtin_sub_overflow(x.I, y.I, &r)
                                               : __builtin_mul_overflow(x.I, y.I, &r);
    if (overflow) {
        const double dx = x.AsDouble(), dy = y.AsDouble();
        return Variant(op == ArithOp::Add ? dx + dy : op == ArithOp::Sub ? dx - dy : dx * dy);
    }
    return IntResult(r, x.Kind == NumKind::Int64 || y.Kind == NumKind::Int64);
}

// Operands of the integer operators (div, mod, bitwise, shifts).
struct IntPair
{
    int64_t X, Y;
    bool Wide; // an operand was Int64
};

// ToInt64 rounds floats and Currency half to even (2.5 -> 2) and raises EVariantTypeCastError for
// non-numeric text. Wide looks only at the tags, but IntResult still widens a result that needs 64
// bits. Callers handle Null first.
IntPair ToIntPair(const Variant& a, const Variant& b, const FormatSettings& fs)
{
    if (IsArrayOrObject(a) || IsArrayOrObject(b)) InvalidOperation();
    return {a.ToInt64(fs), b.ToInt64(fs), a.Type() == varInt64 || b.Type() == varInt64};
}

enum class BitOp
{
    And,
    Or,
    Xor
};

Variant Bitwise(BitOp op, const Variant& a, const Variant& b, const FormatSettings& fs)
{
    if (a.IsNull() || b.IsNull()) return Variant::Null();
    // The operation is logical only when both operands are Boolean. True and 6 goes the bitwise
    // way: -1 & 6 = 6.
    if (a.IsBoolean() && b.IsBoolean()) {
        const bool x = a.BoolValue(), y = b.BoolValue();
        return Variant(op == BitOp::And ? x && y : op == BitOp::Or ? x || y : x != y);
    }
    const IntPair p = ToIntPair(a, b, fs);
    const int64_t r = op == BitOp::And ? p.X & p.Y : op == BitOp::Or ? p.X | p.Y : p.X ^ p.Y;
    return IntResult(r, p.Wide);
}

int CompareText(const String& a, const String& b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

VarRelation FromSign(int sign)
{
    return sign < 0 ? VarRelation::Less : sign > 0 ? VarRelation::Greater : VarRelation::Equal;
}

template <typename T>
VarRelation Order(T x, T y)
{
    return x < y ? VarRelation::Less : y < x ? VarRelation::Greater : VarRelation::Equal;
}

} // namespace

Variant VarAdd(const Variant& a, const Variant& b, const FormatSettings& fs)
{
    // A string with a string or Empty joins the texts. A string with a number falls through to
    // Arith, so 'a' + 1 raises a conversion error instead of joining.
    if (a.IsString() && (b.IsString() || b.IsEmpty()))
        return JoinTexts(a.StringValue(), b.IsEmpty() ? String() : b.StringValue());
    if (a.IsEmpty() && b.IsString()) return b;
    return Arith(ArithOp::Add, a, b, fs);
}

Variant VarSub(const Variant& a, const Variant& b, const FormatSettings& fs)
{
    return Arith(ArithOp::Sub, a, b, fs);
}

Variant VarMul(const Variant& a, const Variant& b, const FormatSettings& fs)
{
    return Arith(ArithOp::Mul, a, b, fs);
}

Variant VarDivFloat(const Variant& a, const Variant& b, const FormatSettings& fs)
{
    if (a.IsNull() || b.IsNull()) return Variant::Null();
    if (IsArrayOrObject(a) || IsArrayOrObject(b)) InvalidOperation();
    // The divisor is converted before the dividend, and both before the zero test. So a
    // non-numeric operand raises its conversion error ahead of EZeroDivide, and even 6 / 3 gives
    // the Double 2.
    const double y = ToNum(b, fs).AsDouble();
    const double x = ToNum(a, fs).AsDouble();
    // 0/0 is reported as a division by zero too, so that the report's IgnoreDevByZero switch
    // covers the common average over no rows.
    if (y == 0) throw EZeroDivide(u"Floating point division by zero");
    return Variant(x / y);
}

Variant VarDivInt(const Variant& a, const Variant& b, const FormatSettings& fs)
{
    if (a.IsNull() || b.IsNull()) return Variant::Null();
    const IntPair p = ToIntPair(a, b, fs);
    if (p.Y == 0) throw EDivByZero(u"Division by zero");
    // The minimum int64 divided by -1 has no int64 result, so its positive value is returned as
    // Double. Other quotients truncate toward zero: -7 div 2 is -3.
    if (p.X == std::numeric_limits<int64_t>::min() && p.Y == -1)
        return Variant(-static_cast<double>(p.X));
    return IntResult(p.X / p.Y, p.Wide);
}

Variant VarMod(const Variant& a, const Variant& b, const FormatSettings& fs)
{
    if (a.IsNull() || b.IsNull()) return Variant::Null();
    const IntPair p = ToIntPair(a, b, fs);
    if (p.Y == 0) throw EDivByZero(u"Division by zero");
    // Any value mod -1 is 0, and answering directly skips the minimum-int64 % -1 case. Otherwise
    // the sign follows the dividend: -7 mod 2 is -1.
    if (p.Y == -1) return IntResult(0, p.Wide);
    return IntResult(p.X % p.Y, p.Wide);
}

Variant VarAnd(const Variant& a, const Variant& b, const FormatSettings& fs)
{
    return Bitwise(BitOp::And, a, b, fs);
}

Variant VarOr(const Variant& a, const Variant& b, const FormatSettings& fs)
{
    return Bitwise(BitOp::Or, a, b, fs);
}

Variant VarXor(const Variant& a, const Variant& b, const FormatSettings& fs)
{
    return Bitwise(BitOp::Xor, a, b, fs);
}

Variant VarShl(const Variant& a, const Variant& b, const FormatSettings& fs)
{
    if (a.IsNull() || b.IsNull()) return Variant::Null();
    const IntPair p = ToIntPair(a, b, fs);
    // The width is chosen by the left operand's tag alone. Shifting as unsigned and casting back
    // keeps the 32-bit wrap: 1 shl 31 is -2147483648, and 1 shl 33 is 2.
    if (a.Type() == varInt64)
        return Variant(static_cast<int64_t>(static_cast<uint64_t>(p.X) << (p.Y & 63)));
    return Variant(static_cast<int32_t>(static_cast<uint32_t>(p.X) << (p.Y & 31)));
}

Variant VarShr(const Variant& a, const Variant& b, const FormatSettings& fs)
{
    if (a.IsNull() || b.IsNull()) return Variant::Null();
    const IntPair p = ToIntPair(a, b, fs);
    if (a.Type() == varInt64)
        return Variant(static_cast<int64_t>(static_cast<uint64_t>(p.X) >> (p.Y & 63)));
    // The shift is logical, on the unsigned 32-bit pattern. -1 shr 28 is 15, and -1 shr 0 is
    // 4294967295, which VarFromInt returns as varInt64.
    return VarFromInt(static_cast<uint32_t>(p.X) >> (p.Y & 31));
}

Variant VarNot(const Variant& a, const FormatSettings& fs)
{
    if (a.IsNull()) return Variant::Null();
    // A Boolean is negated logically. Every other kind is complemented bitwise after ToInt64, so
    // not 0 is -1.
    if (a.IsBoolean()) return Variant(!a.BoolValue());
    if (IsArrayOrObject(a)) InvalidOperation();
    return IntResult(~a.ToInt64(fs), a.Type() == varInt64);
}

Variant VarNeg(const Variant& a, const FormatSettings& fs)
{
    if (a.IsNull()) return Variant::Null();
    if (IsArrayOrObject(a)) InvalidOperation();
    // ToNum applies the usual readings, so -True is 1 and -'5' is the integer -5. A Single comes
    // back as Double.
    const Num x = ToNum(a, fs);
    switch (x.Kind) {
    case NumKind::Float:
        return Variant(-x.D);
    case NumKind::Date:
        return Variant::FromDate(-x.D);
    case NumKind::Currency:
        // Negating the minimum int64 has no int64 result, so both Currency and the integer kinds
        // return a Double there.
        if (x.I == std::numeric_limits<int64_t>::min()) return Variant(-x.AsDouble());
        return Variant::FromCurrencyScaled(-x.I);
    default:
        if (x.I == std::numeric_limits<int64_t>::min()) return Variant(-x.AsDouble());
        return IntResult(-x.I, x.Kind == NumKind::Int64);
    }
}

Variant VarStrCat(const Variant& a, const Variant& b, const FormatSettings& fs)
{
    // Only the left operand decides. 'x' & Null joins the empty text of Null. 1 & 'a' goes to
    // VarAdd and fails converting 'a'.
    if (a.IsString()) return JoinTexts(a.StringValue(), b.ToText(fs));
    return VarAdd(a, b, fs);
}

VarRelation VarCompare(const Variant& a, const Variant& b, const FormatSettings& fs)
{
    // Null is handled before the array/object check, so Null against an array orders as Less
    // without raising.
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull() ? VarRelation::Equal
               : a.IsNull()             ? VarRelation::Less
                                        : VarRelation::Greater;
    if (IsArrayOrObject(a) || IsArrayOrObject(b)) InvalidOperation();
    // Empty counts as text next to text, so Empty equals ''. Next to a number it reads as 0
    // through ToNum.
    const bool sa = a.IsString() || a.IsEmpty();
    const bool sb = b.IsString() || b.IsEmpty();
    if (sa && sb) {
        static const String empty;
        return FromSign(CompareText(a.IsEmpty() ? empty : a.StringValue(),
                                    b.IsEmpty() ? empty : b.StringValue()));
    }
    // The text is read as a Boolean and both sides are ordered as -1/0, so True sorts below False:
    // 'true' against False gives Less.
    if (a.IsString() && b.IsBoolean()) return Order(a.ToBool(fs) ? -1 : 0, b.BoolValue() ? -1 : 0);
    if (a.IsBoolean() && b.IsString()) return Order(a.BoolValue() ? -1 : 0, b.ToBool(fs) ? -1 : 0);
    const Num x = ToNum(a, fs);
    const Num y = ToNum(b, fs);
    // Two integers, or two Currency values, compare exactly in int64. Any mix goes through Double
    // and can lose precision beyond 2^53.
    if (IsIntegral(x.Kind) && IsIntegral(y.Kind)) return Order(x.I, y.I);
    if (x.Kind == NumKind::Currency && y.Kind == NumKind::Currency) return Order(x.I, y.I);
    return Order(x.AsDouble(), y.AsDouble());
}

bool VarEquals(const Variant& a, const Variant& b, const FormatSettings& fs)
{
    // Arrays are tested before Null, so an array against Null or any non-array is simply unequal
    // instead of raising. Elements compare through VarEquals recursively, so nested arrays and
    // Null elements follow the same rules.
    if (a.IsArray() || b.IsArray()) {
        if (!a.IsArray() || !b.IsArray()) return false;
        const auto& x = a.ArrayValue();
        const auto& y = b.ArrayValue();
        if (x.LowBound != y.LowBound || x.Items.size() != y.Items.size()) return false;
        for (size_t i = 0; i < x.Items.size(); ++i)
            if (!VarEquals(x.Items[i], y.Items[i], fs)) return false;
        return true;
    }
    // An object equals only the same pointer, and is unequal to any other kind.
    if (a.IsObject() || b.IsObject())
        return a.IsObject() && b.IsObject() && a.ObjectValue() == b.ObjectValue();
    return VarCompare(a, b, fs) == VarRelation::Equal;
}

} // namespace vl
