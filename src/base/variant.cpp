// Construction, kinds and arrays of the Variant value.
#include "base/variant.h"

#include "base/whole_number.h"

#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace vl {

namespace {

// Arrays hold arrays to any depth (a script can store an array in itself over and over), so
// releasing one must not recurse once per level: while a release runs, the nested arrays that
// die with it queue up in its list and are released one after another. Only a plain pointer is
// thread-local, so nothing here depends on the order of destruction at exit.
thread_local std::vector<VarArrayData*>* PendingArrays = nullptr;

// Deleter for each array buffer. The outermost call sets up the queue and deletes its array; the
// items' destructors pass their own arrays to ReleaseArray again, which now only queues them, and
// the loop below deletes from the queue until it is empty, each deletion possibly queuing more. It
// is noexcept because a shared_ptr deleter must not throw.
void ReleaseArray(VarArrayData* data) noexcept
{
    if (PendingArrays != nullptr) {
        try {
            PendingArrays->push_back(data);
            return;
        } catch (const std::bad_alloc&) {
            // No room to queue it: release it in place, one level deeper.
        }
        delete data;
        return;
    }
    std::vector<VarArrayData*> pending;
    PendingArrays = &pending;
    delete data;
    while (!pending.empty()) {
        VarArrayData* next = pending.back();
        pending.pop_back();
        delete next;
    }
    // Cleared once the queue is drained, so the next top-level release starts its own; the pointer
    // never outlives the local vector.
    PendingArrays = nullptr;
}

std::shared_ptr<VarArrayData> NewArrayData(VarArrayData init)
{
    // Every buffer, including the copies MutableArray makes, gets ReleaseArray as its deleter, so
    // releasing nested arrays does not recurse once per level.
    return std::shared_ptr<VarArrayData>(new VarArrayData(std::move(init)), ReleaseArray);
}

} // namespace

Variant::Variant(bool value)
    : FType(varBoolean)
    , FBool(value)
{}

Variant::Variant(int32_t value)
    : FType(varInteger)
    , FInt(value)
{}

Variant::Variant(int64_t value)
    : FType(varInt64)
    , FInt(value)
{}

Variant::Variant(double value)
    : FType(varDouble)
    , FFloat(value)
{}

// The text is held behind a shared pointer to a const String, which StringValue reads back.
Variant::Variant(String value)
    : FType(varUString)
    , FInt(0)
    , FShared(std::make_shared<const String>(std::move(value)))
{}

Variant::Variant(StringView value)
    : Variant(String(value))
{}

Variant Variant::Null()
{
    Variant v;
    v.FType = varNull;
    return v;
}

// Keeps only the bits the tag's width holds, then widens back into FInt: varByte with 300 stores
// 44, varShortInt with 200 stores -56; a non-integer tag fails the Expects check.
Variant Variant::FromInteger(TVarType type, int64_t value)
{
    Variant v;
    v.FType = type;
    switch (type) {
    case varShortInt:
        v.FInt = static_cast<int8_t>(value);
        break;
    case varByte:
        v.FInt = static_cast<uint8_t>(value);
        break;
    case varSmallint:
        v.FInt = static_cast<int16_t>(value);
        break;
    case varWord:
        v.FInt = static_cast<uint16_t>(value);
        break;
    case varInteger:
        v.FInt = static_cast<int32_t>(value);
        break;
    case varLongWord:
        v.FInt = static_cast<uint32_t>(value);
        break;
    case varInt64:
        v.FInt = value;
        break;
    default:
        Expects(false, "FromInteger needs an integer tag");
    }
    return v;
}

Variant Variant::FromSingle(float value)
{
    // The value is rounded to float first and kept as a double; only the tag records that it is a
    // Single.
    Variant v(static_cast<double>(value));
    v.FType = varSingle;
    return v;
}

Variant Variant::FromDate(double days)
{
    Variant v(days);
    v.FType = varDate;
    return v;
}

Variant Variant::FromCurrencyScaled(int64_t scaled)
{
    Variant v;
    v.FType = varCurrency;
    v.FInt = scaled;
    return v;
}

Variant Variant::FromCurrency(double value)
{
    const double scaled = RoundHalfEven(value * CurrencyScale); // default rounding: half to even
    // Written as a negated less-than so that NaN, for which every comparison is false, is refused
    // too; the bound keeps the cast within int64_t.
    if (!(std::fabs(scaled) < 9.2e18)) throw EVariantError(u"Invalid variant operation");
    return FromCurrencyScaled(static_cast<int64_t>(scaled));
}

Variant Variant::FromObject(const void* object)
{
    // A null object gives Integer 0, matching VarTypeForScript, which also reports objects as
    // Integer.
    if (!object) return Variant(int32_t(0));
    Variant v;
    v.FType = varObject;
    v.FObject = object;
    return v;
}

Variant Variant::Array(int64_t low, int64_t high, TVarType elementType)
{
    auto data = NewArrayData({});
    data->LowBound = low;
    data->ElementType = elementType;
    // A high below low makes an empty array that still records its low bound; 1 to 3 gives three
    // items.
    if (high >= low) data->Items.resize(static_cast<size_t>(high - low + 1));
    Variant v;
    // The tag carries the element type, so arrays of different element types are different kinds
    // to SameVariant.
    v.FType = varArray | elementType;
    v.FInt = 0;
    v.FShared = std::move(data);
    return v;
}

Variant Variant::ArrayOf(std::span<const Variant> items)
{
    auto data = NewArrayData({});
    data->Items.assign(items.begin(), items.end());
    Variant v;
    v.FType = varArray | varVariant;
    v.FInt = 0;
    v.FShared = std::move(data);
    return v;
}

bool Variant::IsString() const
{
    // All three string tags are read through the same shared String.
    return FType == varUString || FType == varOleStr || FType == varString;
}

bool Variant::IsInteger() const
{
    switch (FType) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        return true;
    default:
        return false;
    }
}

bool Variant::IsFloat() const
{
    return FType == varDouble || FType == varSingle;
}

bool Variant::IsNumeric() const
{
    return IsInteger() || IsFloat() || FType == varCurrency || FType == varDate;
}

bool Variant::BoolValue() const
{
    Expects(FType == varBoolean, "Variant is not a Boolean");
    return FBool;
}

int64_t Variant::IntValue() const
{
    Expects(IsInteger(), "Variant is not an integer");
    return FInt;
}

double Variant::FloatValue() const
{
    Expects(IsFloat() || FType == varDate, "Variant is not a floating value");
    return FFloat;
}

int64_t Variant::CurrencyScaled() const
{
    Expects(FType == varCurrency, "Variant is not a Currency");
    return FInt;
}

const String& Variant::StringValue() const
{
    Expects(IsString(), "Variant is not a string");
    // FShared holds either a String or a VarArrayData; the tag checked above decides which cast is
    // right.
    return *static_cast<const String*>(FShared.get());
}

const void* Variant::ObjectValue() const
{
    Expects(FType == varObject, "Variant is not an object");
    return FObject;
}

const VarArrayData& Variant::ArrayValue() const
{
    Expects(IsArray(), "Variant is not an array");
    return *static_cast<const VarArrayData*>(FShared.get());
}

VarArrayData& Variant::MutableArray()
{
    Expects(IsArray(), "Variant is not an array");
    // Copy-on-write: when another Variant shares the buffer, this one takes a private copy first,
    // so its writes do not show through the other.
    if (FShared.use_count() > 1) FShared = NewArrayData(ArrayValue());
    // The buffer is owned by this value alone now; it was created non-const.
    return *const_cast<VarArrayData*>(static_cast<const VarArrayData*>(FShared.get()));
}

bool SameVariant(const Variant& a, const Variant& b)
{
    // Kinds must match exactly, so Integer 1 and Int64 1 are different.
    if (a.FType != b.FType) return false;
    if (a.IsString()) return a.StringValue() == b.StringValue();
    if (a.IsArray()) {
        const auto& x = a.ArrayValue();
        const auto& y = b.ArrayValue();
        // Arrays are equal when bounds, lengths and every item match, checked recursively for each
        // level of nesting.
        if (x.LowBound != y.LowBound || x.Items.size() != y.Items.size()) return false;
        for (size_t i = 0; i < x.Items.size(); ++i)
            if (!SameVariant(x.Items[i], y.Items[i])) return false;
        return true;
    }
    switch (a.FType) {
    case varEmpty:
    case varNull:
        return true;
    case varBoolean:
        return a.FBool == b.FBool;
    case varSingle:
    case varDouble:
    case varDate:
        // Plain == on doubles: NaN never equals itself, and 0.0 equals -0.0.
        return a.FFloat == b.FFloat;
    case varObject:
        return a.FObject == b.FObject;
    default:
        // The remaining kinds, the integers and Currency among them, compare by the stored
        // integer.
        return a.FInt == b.FInt;
    }
}

TVarType VarTypeForScript(const Variant& v)
{
    return v.IsObject() ? varInteger : v.Type();
}

String VarTypeName(TVarType type)
{
    // An array tag names its element type: varArray | varInteger gives "Array of Integer".
    if (type & varArray) return u"Array of " + VarTypeName(type & varTypeMask);
    switch (type) {
    case varEmpty:
        return u"Empty";
    case varNull:
        return u"Null";
    case varSmallint:
        return u"Smallint";
    case varInteger:
        return u"Integer";
    case varSingle:
        return u"Single";
    case varDouble:
        return u"Double";
    case varCurrency:
        return u"Currency";
    case varDate:
        return u"Date";
    case varOleStr:
        return u"OleStr";
    case varDispatch:
        return u"Dispatch";
    case varError:
        return u"Error";
    case varBoolean:
        return u"Boolean";
    case varVariant:
        return u"Variant";
    case varUnknown:
        return u"Unknown";
    case varShortInt:
        return u"ShortInt";
    case varByte:
        return u"Byte";
    case varWord:
        return u"Word";
    case varLongWord:
        return u"LongWord";
    case varInt64:
        return u"Int64";
    case varString:
        return u"String";
    case varUString:
        return u"UnicodeString";
    case varObject:
        return u"Object";
    // Any tag not listed gives "Unknown", the same name as varUnknown.
    default:
        return u"Unknown";
    }
}

Variant VarFromInt(int64_t value)
{
    // Picks the narrowest kind that holds the value: 5 gives Integer, 2^31 gives Int64.
    if (value >= std::numeric_limits<int32_t>::min() &&
        value <= std::numeric_limits<int32_t>::max())
        return Variant(static_cast<int32_t>(value));
    return Variant(value);
}

} // namespace vl
