// Property data blocks: reading, writing and applying them to objects.
#include "model/prop_data.h"

#include "base/exception.h"
#include "model/xml_serializer.h"
#include "platform/component/string_list.h"
#include "template/ansi_code_page.h"

#include <cmath>
#include <cstring>

namespace vl {

namespace {

// Every malformed or short read in this file ends here, whatever the actual cause, so callers see
// a single error type; ApplyPropData catches it to stop applying a block.
[[noreturn]] void Truncated()
{
    throw EReadError(u"Error reading property data");
}

// These five type bytes are the ones ReadStringOfType accepts; ReadValue uses this test to turn
// any of them into a string Variant.
bool IsStringType(PropDataType t)
{
    return t == PropDataType::vaString || t == PropDataType::vaIdent ||
           t == PropDataType::vaLString || t == PropDataType::vaWString ||
           t == PropDataType::vaUTF8String;
}

// 80-bit extended float: sign and 15-bit exponent, then a 64-bit mantissa with an explicit
// integer bit.
double ExtendedToDouble(std::string_view b)
{
    // The first eight bytes are the mantissa, least significant first. Bytes 8 and 9 hold the sign
    // bit and the biased exponent.
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | uint8_t(b[size_t(i)]);
    unsigned se = uint8_t(b[8]) | (unsigned(uint8_t(b[9])) << 8);
    int exponent = int(se & 0x7FFF);
    double sign = (se & 0x8000) != 0 ? -1 : 1;
    if (exponent == 0 && mantissa == 0) return sign * 0.0;
    // The shift drops the explicit integer bit, so only a zero fraction counts as infinity; any
    // other fraction with the maximum exponent gives NaN.
    if (exponent == 0x7FFF) return mantissa << 1 == 0 ? sign * INFINITY : NAN;
    // The bias is 16383, and 63 more is subtracted because the mantissa is read as an integer. For
    // 1.0 the mantissa is 2^63 and the exponent 16383, giving 2^63 * 2^-63 = 1.
    return sign * std::ldexp(double(mantissa), exponent - 16383 - 63);
}

void DoubleToExtended(double value, char out[10])
{
    std::memset(out, 0, 10);
    unsigned se = std::signbit(value) ? 0x8000 : 0;
    value = std::fabs(value);
    uint64_t mantissa = 0;
    if (std::isinf(value)) {
        se |= 0x7FFF;
        mantissa = uint64_t(1) << 63;
    } else if (std::isnan(value)) {
        se |= 0x7FFF;
        mantissa = uint64_t(3) << 62;
    } else if (value != 0) {
        int exponent = 0;
        // Because the fraction is in [0.5, 1), scaling it by 2^64 always sets the top mantissa
        // bit, which is the explicit integer bit. For 1.0: the fraction is 0.5 and the exponent 1,
        // so the mantissa is 2^63 and the stored exponent is 1 - 1 + 16383.
        double fraction = std::frexp(value, &exponent); // value = fraction * 2^exponent, [0.5, 1)
        mantissa = uint64_t(std::ldexp(fraction, 64));
        se |= unsigned(exponent - 1 + 16383);
    }
    for (int i = 0; i < 8; ++i)
        out[i] = char(mantissa >> (8 * i));
    out[8] = char(se & 0xFF);
    out[9] = char(se >> 8);
}

} // namespace

std::string_view PropDataReader::Bytes(size_t count)
{
    // FPosition never exceeds the size, because only this method advances it and PeekType only
    // steps back a byte it has read. The subtraction therefore cannot wrap, and a count past the
    // end throws.
    if (count > FData.size() - FPosition) Truncated();
    std::string_view b = FData.substr(FPosition, count);
    FPosition += count;
    return b;
}

uint64_t PropDataReader::Unsigned(size_t count)
{
    std::string_view b = Bytes(count);
    uint64_t v = 0;
    // Little-endian: for the bytes 34 12 the loop starts at the last byte and gives 0x1234.
    for (size_t i = count; i-- > 0;)
        v = (v << 8) | uint8_t(b[i]);
    return v;
}

PropDataType PropDataReader::PeekType()
{
    PropDataType t = ReadType();
    // This steps back over the single type byte ReadType consumed, so the next read sees it again.
    --FPosition;
    return t;
}

PropDataType PropDataReader::ReadType()
{
    uint8_t t = uint8_t(Unsigned(1));
    // Bytes above 21 (vaDouble) throw; every value up to 21 is a named PropDataType.
    if (t > uint8_t(PropDataType::vaDouble)) Truncated();
    return PropDataType(t);
}

String PropDataReader::ReadName()
{
    size_t length = size_t(Unsigned(1));
    return FromUtf8(Bytes(length));
}

bool PropDataReader::EndOfList()
{
    if (AtEnd()) Truncated();
    // A zero byte here is the vaNull terminator of a list, or the empty name that ends a
    // collection item.
    if (uint8_t(FData[FPosition]) != 0) return false;
    ++FPosition;
    return true;
}

int64_t PropDataReader::ReadIntegerOfType(PropDataType t)
{
    switch (t) {
    case PropDataType::vaInt8:
        // The casts to signed types sign-extend, so the single byte FF gives -1.
        return int8_t(Unsigned(1));
    case PropDataType::vaInt16:
        return int16_t(Unsigned(2));
    case PropDataType::vaInt32:
        return int32_t(Unsigned(4));
    case PropDataType::vaInt64:
        return int64_t(Unsigned(8));
    default:
        Truncated();
    }
}

double PropDataReader::ReadFloatOfType(PropDataType t)
{
    switch (t) {
    case PropDataType::vaExtended:
        return ExtendedToDouble(Bytes(10));
    case PropDataType::vaSingle: {
        uint32_t bits = uint32_t(Unsigned(4));
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    case PropDataType::vaCurrency:
        // Currency is a fixed-point integer scaled by 10000; a stored 12345 gives 1.2345.
        return double(int64_t(Unsigned(8))) / 10000.0;
    case PropDataType::vaDate:
    case PropDataType::vaDouble: {
        uint64_t bits = Unsigned(8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    default:
        // Integer types convert to double. Any other type throws inside ReadIntegerOfType.
        return double(ReadIntegerOfType(t));
    }
}

String PropDataReader::ReadStringOfType(PropDataType t)
{
    switch (t) {
    case PropDataType::vaString:
    case PropDataType::vaIdent:
        return AnsiToString(Bytes(size_t(Unsigned(1))));
    case PropDataType::vaLString:
        return AnsiToString(Bytes(size_t(Unsigned(4))));
    case PropDataType::vaUTF8String:
        return FromUtf8(Bytes(size_t(Unsigned(4))));
    case PropDataType::vaWString: {
        size_t units = size_t(Unsigned(4));
        // The count is checked against the bytes left before it is doubled, so units * 2 cannot
        // wrap and slip past the check in Bytes.
        if (units > (FData.size() - FPosition) / 2) Truncated();
        std::string_view b = Bytes(units * 2);
        String s(units, u'\0');
        for (size_t i = 0; i < units; ++i)
            s[i] = char16_t(uint8_t(b[2 * i]) | (uint8_t(b[2 * i + 1]) << 8));
        return s;
    }
    default:
        Truncated();
    }
}

int64_t PropDataReader::ReadInteger()
{
    return ReadIntegerOfType(ReadType());
}

double PropDataReader::ReadFloat()
{
    return ReadFloatOfType(ReadType());
}

String PropDataReader::ReadString()
{
    return ReadStringOfType(ReadType());
}

bool PropDataReader::ReadBoolean()
{
    PropDataType t = ReadType();
    if (t != PropDataType::vaFalse && t != PropDataType::vaTrue) Truncated();
    return t == PropDataType::vaTrue;
}

std::vector<String> PropDataReader::ReadSet()
{
    if (ReadType() != PropDataType::vaSet) Truncated();
    std::vector<String> names;
    for (;;) {
        String name = ReadName();
        // A set ends with an empty name, that is, a zero length byte.
        if (name.empty()) return names;
        names.push_back(std::move(name));
    }
}

std::string PropDataReader::ReadBinary()
{
    if (ReadType() != PropDataType::vaBinary) Truncated();
    return std::string(Bytes(size_t(Unsigned(4))));
}

Variant PropDataReader::ReadValue()
{
    PropDataType t = ReadType();
    switch (t) {
    case PropDataType::vaInt8:
    case PropDataType::vaInt16:
    case PropDataType::vaInt32:
        // The three narrow integer types all become a 32-bit Variant; only vaInt64 keeps 64 bits.
        return Variant(int32_t(ReadIntegerOfType(t)));
    case PropDataType::vaInt64:
        return Variant(ReadIntegerOfType(t));
    case PropDataType::vaFalse:
    case PropDataType::vaTrue:
        return Variant(t == PropDataType::vaTrue);
    case PropDataType::vaCurrency:
        // The raw scaled integer is handed over unchanged, unlike ReadFloat, which divides by
        // 10000.
        return Variant::FromCurrencyScaled(int64_t(Unsigned(8)));
    case PropDataType::vaDate:
        return Variant::FromDate(ReadFloatOfType(t));
    case PropDataType::vaSingle:
    case PropDataType::vaExtended:
    case PropDataType::vaDouble:
        return Variant(ReadFloatOfType(t));
    case PropDataType::vaNil:
    // vaNil and vaNull both give a null Variant. Lists, sets, binary data and collections fall to
    // the default and throw.
    case PropDataType::vaNull:
        return Variant::Null();
    default:
        if (IsStringType(t)) return Variant(ReadStringOfType(t));
        Truncated();
    }
}

void PropDataReader::SkipValue()
{
    // The type is peeked rather than read, so the scalar case can pass the whole value, type byte
    // included, to ReadValue.
    PropDataType t = PeekType();
    switch (t) {
    case PropDataType::vaList:
        ReadType();
        // Items are skipped recursively, so nested lists and collections are passed over at any
        // depth.
        while (!EndOfList())
            SkipValue();
        return;
    case PropDataType::vaSet:
        ReadSet();
        return;
    case PropDataType::vaBinary:
        ReadBinary();
        return;
    case PropDataType::vaCollection:
        ReadType();
        while (!EndOfList()) {
            PropDataType index = PeekType();
            // A collection item may start with an integer index. When it does, the index is read
            // before the item's list of name and value pairs.
            if (index == PropDataType::vaInt8 || index == PropDataType::vaInt16 ||
                index == PropDataType::vaInt32)
                ReadInteger();
            if (ReadType() != PropDataType::vaList) Truncated();
            while (!EndOfList()) {
                ReadName();
                SkipValue();
            }
        }
        return;
    default:
        ReadValue();
        return;
    }
}

// ---- Writer

void PropDataWriter::Unsigned(uint64_t value, size_t count)
{
    // Writes the least significant byte first, the order Unsigned in the reader expects.
    for (size_t i = 0; i < count; ++i)
        FOut += char(value >> (8 * i));
}

void PropDataWriter::WriteName(StringView name)
{
    std::string utf8 = ToUtf8(name);
    // Names are capped at 255 bytes because the reader takes their length from a single byte.
    if (utf8.size() > 255) utf8.resize(255);
    FOut += char(utf8.size());
    FOut += utf8;
}

void PropDataWriter::WriteInteger(int64_t value)
{
    // The smallest fitting type is chosen: 100 becomes vaInt8 (64), 200 becomes vaInt16 (C8 00),
    // and 70000 becomes vaInt32.
    if (value >= INT8_MIN && value <= INT8_MAX) {
        Type(PropDataType::vaInt8);
        Unsigned(uint64_t(value), 1);
    } else if (value >= INT16_MIN && value <= INT16_MAX) {
        Type(PropDataType::vaInt16);
        Unsigned(uint64_t(value), 2);
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
        Type(PropDataType::vaInt32);
        Unsigned(uint64_t(value), 4);
    } else {
        Type(PropDataType::vaInt64);
        Unsigned(uint64_t(value), 8);
    }
}

void PropDataWriter::WriteDouble(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    Type(PropDataType::vaDouble);
    Unsigned(bits, 8);
}

void PropDataWriter::WriteExtended(double value)
{
    char b[10];
    DoubleToExtended(value, b);
    Type(PropDataType::vaExtended);
    FOut.append(b, 10);
}

void PropDataWriter::WriteSingle(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Type(PropDataType::vaSingle);
    Unsigned(bits, 4);
}

void PropDataWriter::WriteCurrencyScaled(int64_t scaled)
{
    Type(PropDataType::vaCurrency);
    Unsigned(uint64_t(scaled), 8);
}

void PropDataWriter::WriteDate(double days)
{
    uint64_t bits;
    std::memcpy(&bits, &days, 8);
    Type(PropDataType::vaDate);
    Unsigned(bits, 8);
}

void PropDataWriter::WriteString(std::string_view bytes)
{
    // Up to 255 bytes take vaString with a one-byte length; longer text takes vaLString with a
    // four-byte length.
    if (bytes.size() <= 255) {
        Type(PropDataType::vaString);
        Unsigned(bytes.size(), 1);
    } else {
        Type(PropDataType::vaLString);
        Unsigned(bytes.size(), 4);
    }
    FOut += bytes;
}

void PropDataWriter::WriteIdent(std::string_view ident)
{
    Type(PropDataType::vaIdent);
    // Identifiers have only a one-byte length, so longer ones are cut to 255 bytes.
    Unsigned(ident.size() <= 255 ? ident.size() : 255, 1);
    FOut += ident.substr(0, 255);
}

void PropDataWriter::WriteWideString(StringView text)
{
    Type(PropDataType::vaWString);
    Unsigned(text.size(), 4);
    for (char16_t c : text)
        Unsigned(c, 2);
}

void PropDataWriter::WriteUtf8String(StringView text)
{
    std::string utf8 = ToUtf8(text);
    Type(PropDataType::vaUTF8String);
    Unsigned(utf8.size(), 4);
    FOut += utf8;
}

void PropDataWriter::WriteBinary(std::string_view bytes)
{
    Type(PropDataType::vaBinary);
    Unsigned(bytes.size(), 4);
    FOut += bytes;
}

void PropDataWriter::WriteSet(const std::vector<String>& names)
{
    Type(PropDataType::vaSet);
    for (const String& n : names)
        if (!n.empty()) WriteName(n);
    // This zero byte is the empty name that terminates the set.
    FOut += char(0);
}

// ---- Hexadecimal text

std::string HexToBytes(StringView hex)
{
    auto digit = [](char16_t c) -> int {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        return -1;
    };
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    // Hex digits are taken in pairs. A trailing odd digit is ignored, so "4A6" gives the single
    // byte 0x4A.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = digit(hex[i]);
        int lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) break;
        bytes += char(hi * 16 + lo);
    }
    return bytes;
}

String BytesToHex(std::string_view bytes)
{
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    String hex;
    hex.reserve(bytes.size() * 2);
    for (char b : bytes) {
        // The high nibble is written first: byte 0x4A gives "4A".
        hex += Digits[uint8_t(b) >> 4];
        hex += Digits[uint8_t(b) & 15];
    }
    return hex;
}

// ---- Applying blocks

namespace {

// Applies one value to a published property by its kind.
void ApplyPublished(Persistent& obj, const PropInfo& prop, PropDataReader& reader)
{
    // The type is only peeked here: the Enum case chooses how to read by it, and every reader
    // below consumes the type byte itself.
    PropDataType t = reader.PeekType();
    switch (prop.Kind) {
    case PropKind::Integer:
    case PropKind::Char:
    case PropKind::WideChar:
        prop.Set(obj, reader.ReadInteger());
        return;
    case PropKind::Enum:
        if (t == PropDataType::vaIdent) {
            // EnumValue gives a negative number for a name the property does not know, and that
            // ends the block.
            int64_t n = prop.EnumValue(reader.ReadString());
            if (n < 0) Truncated();
            prop.Set(obj, n);
        } else if (t == PropDataType::vaFalse || t == PropDataType::vaTrue) {
            // A boolean is stored as an enum ordinal: False is 0 and True is 1.
            prop.Set(obj, int64_t(reader.ReadBoolean()));
        } else {
            prop.Set(obj, reader.ReadInteger());
        }
        return;
    case PropKind::Set: {
        int64_t mask = 0;
        for (const String& name : reader.ReadSet()) {
            int64_t n = prop.EnumValue(name);
            // Only ordinals 0 to 31 fit the mask. For example, names with ordinals 0 and 3 give
            // mask 9.
            if (n < 0 || n > 31) Truncated();
            mask |= int64_t(1) << n;
        }
        prop.Set(obj, mask);
        return;
    }
    case PropKind::Float:
        prop.Set(obj, reader.ReadFloat());
        return;
    case PropKind::Text:
        prop.Set(obj, reader.ReadString());
        return;
    case PropKind::VariantValue:
        prop.Set(obj, reader.ReadValue());
        return;
    case PropKind::Strings:
    case PropKind::WideStrings: {
        auto* list = dynamic_cast<StringList*>(PropObject(prop.Get(obj)));
        // The property must hold a StringList, and its value must be a list of strings.
        if (list == nullptr || reader.ReadType() != PropDataType::vaList) Truncated();
        std::vector<String> lines;
        while (!reader.EndOfList())
            lines.push_back(reader.ReadString());
        // The read lines replace the list's contents as a whole.
        list->SetLines(std::move(lines));
        return;
    }
    default:
        // Property kinds not handled above have their value read past, so the rest of the block
        // can still be applied.
        reader.SkipValue();
        return;
    }
}

} // namespace

void ApplyPropData(Persistent& obj, std::string_view block, TvlxXMLSerializer& serializer)
{
    PropDataReader reader(block);
    // Null when the object has no custom properties; only published properties are applied then.
    auto* custom = dynamic_cast<CustomPropData*>(&obj);
    // A block is applied up to its first error; what came before stays.
    try {
        while (!reader.AtEnd()) {
            String name = reader.ReadName();
            // When the object consumes the value of a custom name, that value is done and
            // published properties are not looked up.
            if (custom != nullptr && custom->ReadCustomProp(name, reader, serializer)) continue;
            const PropInfo* prop = obj.ClassType().FindProp(name);
            // Unknown and read-only properties have their value skipped rather than failing, so
            // the properties after them still apply.
            if (prop == nullptr || prop->IsReadOnly()) {
                reader.SkipValue();
                continue;
            }
            ApplyPublished(obj, *prop, reader);
        }
    } catch (const Exception&) {
    }
}

std::string SavePropData(const Persistent& obj)
{
    const auto* custom = dynamic_cast<const CustomPropData*>(&obj);
    // Only custom properties are saved; published properties are not written to the block.
    if (custom == nullptr) return {};
    PropDataWriter writer;
    custom->WriteCustomProps(writer);
    return writer.Bytes();
}

} // namespace vl
