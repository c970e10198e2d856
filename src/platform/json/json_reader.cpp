// Validation of the request text and on-demand decoding of its values.
#include "platform/json/json_reader.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/limits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <simdjson.h>

namespace vl {

namespace {

// Skipped by Parse before validation; error offsets still count it, so they are positions in the
// whole buffer.
constexpr std::string_view Bom = "\xEF\xBB\xBF";

// Containers at least this long are remembered by validation, so that walking past them later
// costs a lookup instead of a scan; smaller ones are cheaper to scan than to look up.
constexpr size_t LargeContainerBytes = 4096;

// Only the four whitespace characters of JSON; a form feed or any other space character is an
// error.
bool IsWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* SkipWhitespace(const char* p, const char* end)
{
    while (p < end && IsWhitespace(*p))
        ++p;
    return p;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Checks the grammar of one JSON text; UTF-8 validity is checked separately over the whole input.
// Iterative, so nesting depth costs no stack.
class Validator
{
public:
    // A half-open range: Begin is the opening bracket and End is one past the closing one.
    struct Span
    {
        const char* Begin;
        const char* End;
    };

    Validator(const char* begin, const char* end)
        : FBegin(begin)
        , FPos(begin)
        , FEnd(end)
    {}

    // On failure fills `error` with the offset from the start of the text and the message, and
    // returns false.
    bool Run(JsonSyntaxError& error);
    // The containers of at least LargeContainerBytes, in the order they closed.
    std::vector<Span>& LargeContainers() { return FLarge; }

private:
    // Value expects any value, MemberName a quoted name followed by ':', and AfterValue a ',' or
    // the current container's closing bracket.
    enum class State
    {
        Value,
        MemberName,
        AfterValue
    };

    // Returns false so callers can write `ok = Fail(...)`; every caller passes a string literal,
    // whose storage outlives the reported error.
    bool Fail(const char* what)
    {
        FWhat = what;
        return false;
    }
    bool ScanString();
    bool ScanNumber();
    bool ScanLiteral(std::string_view word);
    bool Push(char container);
    void Pop();

    const char* FBegin;
    const char* FPos;
    const char* FEnd;
    const char* FWhat = "";
    // Run reads the bracket behind the top pointer to tell whether a ',' leads to a member name or
    // a value, and which closing bracket is due.
    std::vector<const char*> FStack; // the opening '{' or '[' of each open container
    std::vector<Span> FLarge;
};

// Going past limits::JsonMaxDepth throws ELimitExceeded instead of reporting a syntax error. FPos
// must be on the bracket: it is recorded as the container's start and then stepped over.
bool Validator::Push(char container)
{
    if (FStack.size() >= limits::JsonMaxDepth)
        throw ELimitExceeded(Format(u"JSON nesting is deeper than %d levels",
                                    {static_cast<int64_t>(limits::JsonMaxDepth)}));
    (void)container;
    FStack.push_back(FPos);
    ++FPos;
    return true;
}

// Called with FPos already past the closing bracket, so the measured length includes both
// brackets; spans are recorded in closing order, inner containers before the ones around them.
void Validator::Pop()
{
    const char* begin = FStack.back();
    FStack.pop_back();
    if (static_cast<size_t>(FPos - begin) >= LargeContainerBytes) FLarge.push_back({begin, FPos});
}

bool Validator::ScanString()
{
    ++FPos; // opening quote
    while (FPos < FEnd) {
        const auto c = static_cast<unsigned char>(*FPos);
        if (c == '"') {
            ++FPos;
            return true;
        }
        if (c < 0x20) return Fail("control character in string");
        if (c != '\\') {
            ++FPos;
            continue;
        }
        // A backslash as the last byte leaves the loop and reports an unterminated string.
        if (FEnd - FPos < 2) break;
        switch (FPos[1]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            FPos += 2;
            break;
        case 'u':
            if (FEnd - FPos < 6) return Fail("truncated \\u escape");
            for (int i = 2; i < 6; ++i)
                if (HexValue(FPos[i]) < 0) return Fail("bad \\u escape");
            FPos += 6;
            break;
        default:
            return Fail("bad escape");
        }
    }
    return Fail("unterminated string");
}

// Follows JSON's number grammar: a leading zero stands alone, so at top level "01" scans "0" and
// Run then fails with content after the JSON value, while "1." and "1e" fail here.
bool Validator::ScanNumber()
{
    if (*FPos == '-') ++FPos;
    if (FPos >= FEnd || !IsDigit(*FPos)) return Fail("bad number");
    if (*FPos == '0') {
        ++FPos;
    } else {
        while (FPos < FEnd && IsDigit(*FPos))
            ++FPos;
    }
    if (FPos < FEnd && *FPos == '.') {
        ++FPos;
        if (FPos >= FEnd || !IsDigit(*FPos)) return Fail("bad fraction");
        while (FPos < FEnd && IsDigit(*FPos))
            ++FPos;
    }
    if (FPos < FEnd && (*FPos == 'e' || *FPos == 'E')) {
        ++FPos;
        if (FPos < FEnd && (*FPos == '+' || *FPos == '-')) ++FPos;
        if (FPos >= FEnd || !IsDigit(*FPos)) return Fail("bad exponent");
        while (FPos < FEnd && IsDigit(*FPos))
            ++FPos;
    }
    return true;
}

// Checks only that the word is a prefix: in "truex" the 'x' is rejected by Run's next step.
bool Validator::ScanLiteral(std::string_view word)
{
    if (static_cast<size_t>(FEnd - FPos) < word.size() ||
        std::memcmp(FPos, word.data(), word.size()) != 0)
        return Fail("unknown literal");
    FPos += word.size();
    return true;
}

bool Validator::Run(JsonSyntaxError& error)
{
    State state = State::Value;
    bool ok = true;
    while (ok) {
        FPos = SkipWhitespace(FPos, FEnd);
        // A closed top-level value ends the walk; anything but whitespace after it is caught after
        // the loop.
        if (state == State::AfterValue && FStack.empty()) break;
        if (FPos >= FEnd) {
            ok = Fail("unexpected end of input");
            break;
        }
        const char c = *FPos;
        switch (state) {
        case State::Value:
            // Set first, so after a scalar or an empty container the walk expects a separator or a
            // closer.
            state = State::AfterValue;
            if (c == '{') {
                Push('{');
                FPos = SkipWhitespace(FPos, FEnd);
                // An empty container is closed at once, because the MemberName and Value states
                // would reject its closing bracket.
                if (FPos < FEnd && *FPos == '}') {
                    ++FPos;
                    Pop();
                } else {
                    state = State::MemberName;
                }
            } else if (c == '[') {
                Push('[');
                FPos = SkipWhitespace(FPos, FEnd);
                if (FPos < FEnd && *FPos == ']') {
                    ++FPos;
                    Pop();
                } else {
                    state = State::Value;
                }
            } else if (c == '"') {
                ok = ScanString();
            } else if (c == '-' || IsDigit(c)) {
                ok = ScanNumber();
            } else if (c == 't') {
                ok = ScanLiteral("true");
            } else if (c == 'f') {
                ok = ScanLiteral("false");
            } else if (c == 'n') {
                ok = ScanLiteral("null");
            } else {
                ok = Fail("value expected");
            }
            break;
        case State::MemberName:
            if (c != '"') {
                ok = Fail("member name expected");
                break;
            }
            ok = ScanString();
            FPos = SkipWhitespace(FPos, FEnd);
            // A member name must be followed by ':' after optional whitespace.
            if (ok && (FPos >= FEnd || *FPos != ':')) ok = Fail("':' expected");
            ++FPos;
            state = State::Value;
            break;
        case State::AfterValue:
            if (c == ',') {
                ++FPos;
                // A comma picks the next state from the enclosing container; a trailing comma as
                // in "[1,]" or "{"a":1,}" then fails, since ']' is no value and '}' no member
                // name.
                state = *FStack.back() == '{' ? State::MemberName : State::Value;
            } else if (c == (*FStack.back() == '{' ? '}' : ']')) {
                ++FPos;
                Pop();
            } else {
                ok = Fail("',' or end of container expected");
            }
            break;
        }
    }
    if (ok && FPos != FEnd) ok = Fail("content after the JSON value");
    if (!ok) {
        // The offset counts from the start of the validated text; Parse adds the BOM's length.
        error.Offset = static_cast<size_t>(FPos - FBegin);
        error.What = FWhat;
    }
    return ok;
}

// On validated text: the end of the string that starts at `p` (its opening quote).
const char* SkipString(const char* p, const char* end)
{
    ++p;
    for (;;) {
        const auto* quote = static_cast<const char*>(std::memchr(p, '"', end - p));
        // Validated text always closes its strings.
        size_t backslashes = 0;
        for (const char* b = quote - 1; b >= p && *b == '\\'; --b)
            ++backslashes;
        p = quote + 1;
        if (backslashes % 2 == 0) return p;
    }
}

// On validated text: the end of the value that starts at `p`.
const char* SkipValue(const JsonDocument* document, const char* p, const char* end)
{
    switch (*p) {
    case '"':
        return SkipString(p, end);
    case 't':
    case 'n':
        return p + 4;
    case 'f':
        return p + 5;
    case '{':
    case '[': {
        if (const char* known = document->KnownEnd(p)) return known;
        size_t depth = 0;
        while (p < end) {
            const char c = *p;
            if (c == '"') {
                p = SkipString(p, end);
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) return p + 1;
            }
            ++p;
        }
        return p;
    }
    default:
        while (p < end &&
               (IsDigit(*p) || *p == '-' || *p == '+' || *p == '.' || *p == 'e' || *p == 'E'))
            ++p;
        return p;
    }
}

// A validated value that opens with no bracket, quote or literal letter starts with '-' or a
// digit, hence Number.
JsonKind KindOf(char first)
{
    switch (first) {
    case '{':
        return JsonKind::Object;
    case '[':
        return JsonKind::Array;
    case '"':
        return JsonKind::Text;
    case 't':
        return JsonKind::True;
    case 'f':
        return JsonKind::False;
    case 'n':
        return JsonKind::Null;
    default:
        return JsonKind::Number;
    }
}

// `p` must be on the value's first character, not on whitespace before it.
JsonValue ValueAt(const JsonDocument* document, const char* p, const char* end)
{
    return JsonValue(document, KindOf(*p), p, SkipValue(document, p, end));
}

// Four validated hex digits give one 16-bit unit: "00e9" gives 0xE9.
unsigned ReadHex4(const char* p)
{
    return (HexValue(p[0]) << 12) | (HexValue(p[1]) << 8) | (HexValue(p[2]) << 4) | HexValue(p[3]);
}

char SimpleEscape(char c)
{
    switch (c) {
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return c; // '"', '\\', '/'
    }
}

} // namespace

// The name each kind is reported by; TJSONValue is returned only for a value outside the
// enumerators.
StringView JsonKindName(JsonKind kind)
{
    switch (kind) {
    case JsonKind::Object:
        return u"TJSONObject";
    case JsonKind::Array:
        return u"TJSONArray";
    case JsonKind::Text:
        return u"TJSONString";
    case JsonKind::Number:
        return u"TJSONNumber";
    case JsonKind::True:
        return u"TJSONTrue";
    case JsonKind::False:
        return u"TJSONFalse";
    case JsonKind::Null:
        return u"TJSONNull";
    }
    return u"TJSONValue";
}

// FBegin and FEnd include the quotes. Runs without a backslash are converted from UTF-8 in one
// call, and each escape adds exactly one UTF-16 unit.
void JsonValue::AppendString(String& out) const
{
    const char* p = FBegin + 1;
    const char* end = FEnd - 1;
    while (p < end) {
        const char* run = p;
        while (p < end && *p != '\\')
            ++p;
        AppendUtf16(out, std::string_view(run, p - run));
        if (p >= end) break;
        if (p[1] == 'u') {
            // Escaped surrogates arrive as two escapes, which are two UTF-16 units already.
            out.push_back(static_cast<char16_t>(ReadHex4(p + 2)));
            p += 6;
        } else {
            out.push_back(static_cast<char16_t>(SimpleEscape(p[1])));
            p += 2;
        }
    }
}

String JsonValue::GetString() const
{
    String out;
    // The raw length bounds the result: each UTF-8 byte yields at most one UTF-16 unit, and an
    // escape of 2 or 6 bytes yields one.
    out.reserve(FEnd - FBegin);
    AppendString(out);
    return out;
}

std::string JsonValue::GetUtf8() const
{
    // Without escapes, the bytes between the quotes are already validated UTF-8 and are copied as
    // they are.
    if (Raw().find('\\') == std::string_view::npos) return std::string(FBegin + 1, FEnd - 1);
    return ToUtf8(GetString());
}

// from_chars gives every value within double's range; only out-of-range results go on to the
// estimate below.
double JsonValue::GetNumber() const
{
    double value = 0;
    const auto [ptr, ec] = std::from_chars(FBegin, FEnd, value);
    if (ec != std::errc::result_out_of_range) return value;
    // Beyond double's range: the magnitude is the position of the first significant digit plus
    // the exponent; positive means overflow, otherwise underflow.
    const bool negative = *FBegin == '-';
    const char* p = FBegin + (negative ? 1 : 0);
    int64_t magnitude = 0;
    bool seenSignificant = false;
    bool afterPoint = false;
    // Counts the digits before the point: "1e400" gives 1 + 400 = 401, hence HUGE_VAL, and
    // "-2e-400" gives 1 - 400, hence -0.0.
    for (; p < FEnd && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            afterPoint = true;
        } else if (*p != '0' || seenSignificant) {
            if (!seenSignificant && afterPoint) break;
            seenSignificant = true;
            if (!afterPoint) ++magnitude;
        } else if (afterPoint) {
            --magnitude;
        }
    }
    if (p < FEnd && (*p == 'e' || *p == 'E')) {
        int64_t exponent = 0;
        const bool expNegative = p + 1 < FEnd && p[1] == '-';
        for (++p; p < FEnd; ++p)
            if (IsDigit(*p) && exponent < 1'000'000'000) exponent = exponent * 10 + (*p - '0');
        magnitude += expNegative ? -exponent : exponent;
    }
    const double result = magnitude > 0 ? HUGE_VAL : 0.0;
    return negative ? -result : result;
}

// Walks the validated members in order: name, ':' stepped over, value, then an optional ','; the
// loop ends on the closing '}' because it is not a quote. Members with duplicate names are all
// kept.
JsonObject JsonValue::GetObject() const
{
    std::vector<JsonMember> members;
    const char* p = SkipWhitespace(FBegin + 1, FEnd);
    while (p < FEnd && *p == '"') {
        JsonMember member;
        member.Name = JsonValue(FDocument, JsonKind::Text, p, SkipString(p, FEnd));
        p = SkipWhitespace(member.Name.FEnd, FEnd) + 1; // ':'
        p = SkipWhitespace(p, FEnd);
        member.Value = ValueAt(FDocument, p, FEnd);
        members.push_back(member);
        p = SkipWhitespace(member.Value.FEnd, FEnd);
        if (*p == ',') p = SkipWhitespace(p + 1, FEnd);
    }
    return JsonObject(std::move(members));
}

JsonArray JsonValue::GetArray() const
{
    return JsonArray(FDocument, FBegin + 1, FEnd - 1);
}

// Linear search that returns the first member with the name; names without escapes are compared
// raw, others are decoded to UTF-8 first.
const JsonValue* JsonObject::Find(std::string_view utf8Name) const
{
    for (const auto& member : FMembers) {
        const auto raw = member.Name.Raw();
        const bool same = raw.find('\\') == std::string_view::npos
                              ? raw.substr(1, raw.size() - 2) == utf8Name
                              : member.Name.GetUtf8() == utf8Name;
        if (same) return &member.Value;
    }
    return nullptr;
}

JsonArray::Iterator::Iterator(const JsonDocument* document, const char* pos, const char* end)
    : FDocument(document)
    , FPos(pos)
    , FEnd(end)
{
    Load();
}

// A null FPos marks the end iterator; Load sets it when only whitespace remains before FEnd.
void JsonArray::Iterator::Load()
{
    if (!FPos) return;
    FPos = SkipWhitespace(FPos, FEnd);
    if (FPos >= FEnd) {
        FPos = nullptr;
        return;
    }
    FCurrent = ValueAt(FDocument, FPos, FEnd);
}

// FEnd is the byte before the array's ']', so no ',' follows the last element and the iterator
// becomes end().
JsonArray::Iterator& JsonArray::Iterator::operator++()
{
    const char* p = SkipWhitespace(FCurrent.Raw().data() + FCurrent.Raw().size(), FEnd);
    FPos = p < FEnd && *p == ',' ? p + 1 : nullptr;
    Load();
    return *this;
}

JsonArray::Iterator JsonArray::begin() const
{
    return Empty() ? end() : Iterator(FDocument, FBegin, FEnd);
}

bool JsonArray::Empty() const
{
    return SkipWhitespace(FBegin, FEnd) >= FEnd;
}

// Walks the whole array on each call, skipping every element.
size_t JsonArray::Count() const
{
    size_t count = 0;
    for (auto it = begin(); it != end(); ++it)
        ++count;
    return count;
}

// Binary search over spans that Parse sorted by Begin; only an exact start match gives an end, so
// containers under LargeContainerBytes give nullptr and SkipValue scans them.
const char* JsonDocument::KnownEnd(const char* begin) const
{
    const auto it =
        std::lower_bound(FLargeContainers.begin(),
                         FLargeContainers.end(),
                         begin,
                         [](const Span& span, const char* p) { return span.Begin < p; });
    return it != FLargeContainers.end() && it->Begin == begin ? it->End : nullptr;
}

void JsonDocument::Release(const char* begin, const char* end) const
{
    const char* base = FBytes.Data();
    // The range must lie inside the document's buffer, with begin not after end.
    Expects(begin >= base && begin <= end && end <= base + FBytes.Size(),
            "released bytes lie within the document");
    FBytes.ReleaseRange(static_cast<size_t>(begin - base), static_cast<size_t>(end - base));
}

// Releases the array's bytes from just after its '[' up to where `element` starts.
void JsonArray::ReleaseBefore(const JsonValue& element) const
{
    FDocument->Release(FBegin, element.Raw().data());
}

// The document takes the bytes first, so every pointer kept by validation, the large spans and the
// root point into its own buffer. A null `error` sends the details to a local that is discarded.
std::unique_ptr<JsonDocument> JsonDocument::Parse(ByteBuffer bytes, JsonSyntaxError* error)
{
    JsonSyntaxError ignored;
    JsonSyntaxError& err = error ? *error : ignored;
    std::unique_ptr<JsonDocument> doc(new JsonDocument(std::move(bytes)));
    std::string_view text = doc->FBytes.View();
    size_t offset = 0;
    if (text.starts_with(Bom)) offset = Bom.size();
    text.remove_prefix(offset);
    // Invalid UTF-8 anywhere is reported at the start of the text, not at the bad byte.
    if (!simdjson::validate_utf8(text.data(), text.size())) {
        err.Offset = offset;
        err.What = "invalid UTF-8";
        return nullptr;
    }
    Validator validator(text.data(), text.data() + text.size());
    if (!validator.Run(err)) {
        err.Offset += offset;
        return nullptr;
    }
    for (const auto& span : validator.LargeContainers())
        doc->FLargeContainers.push_back({span.Begin, span.End});
    // Pop records spans inner-first, and KnownEnd's binary search needs them ascending by start.
    std::sort(doc->FLargeContainers.begin(),
              doc->FLargeContainers.end(),
              [](const Span& a, const Span& b) { return a.Begin < b.Begin; });
    // The root value starts after leading whitespace, as ValueAt requires.
    const char* begin = SkipWhitespace(text.data(), text.data() + text.size());
    doc->FRoot = ValueAt(doc.get(), begin, text.data() + text.size());
    return doc;
}

} // namespace vl
