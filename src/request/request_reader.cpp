// Reading and checking the request.
#include "request/request_reader.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/number_text.h"
#include "platform/unicode/text_case.h"
#include "request/request_bytes.h"

namespace vl {

std::unique_ptr<JsonDocument> ReadRequest(Stream& input)
{
    ByteBuffer bytes = ReadRequestBytes(input);
    if (bytes.Empty()) throw Exception(u"Ulaz je prazan");
    auto document = JsonDocument::Parse(std::move(bytes));
    if (!document) throw Exception(u"Ulaz nije JSON");
    if (!document->Root().IsObject())
        throw Exception(Format(u"Poslani JSON je %s, treba biti objekt",
                               {JsonKindName(document->Root().Kind())}));
    return document;
}

std::optional<JsonObject> OptionalObjectMember(const JsonObject& request, std::string_view name)
{
    const JsonValue* value = request.Find(name);
    if (!value) return std::nullopt;
    if (!value->IsObject())
        throw Exception(
            Format(u"Vrijednost \"%s\" u poslanom JSON objektu je %s, treba biti objekt",
                   {FromUtf8(name), JsonKindName(value->Kind())}));
    return value->GetObject();
}

String TemplateText(const JsonObject& request)
{
    const JsonValue* report = request.Find("report");
    if (!report) throw Exception(u"Poslani JSON objekt nema vrijednost \"report\"");
    // A number is a kind of string in the request's value model.
    if (!report->IsString() && !report->IsNumber())
        throw Exception(
            Format(u"Vrijednost \"report\" u poslanom JSON objektu je %s, treba biti string",
                   {JsonKindName(report->Kind())}));
    return JsonValueAsText(*report);
}

String JsonValueAsText(const JsonValue& value)
{
    switch (value.Kind()) {
    case JsonKind::Text:
        return value.GetString();
    case JsonKind::Number:
        return FloatToStr(value.GetNumber());
    default:
        return String();
    }
}

namespace {

// C++Script and JScript: "..." with \\, \" and \r \n; other control characters end the
// literal and join as a literal of their own ("a" + "\x1" + "b"), since \x takes every hex
// digit that follows it.
String QuoteForCFamily(StringView text)
{
    String out = u"\"";
    for (const char16_t c : text) {
        if (c == u'\\' || c == u'"') {
            out += u'\\';
            out += c;
        } else if (c == u'\n') {
            out += u"\\n";
        } else if (c == u'\r') {
            out += u"\\r";
        } else if (c < u' ' && c != u'\t') {
            constexpr StringView Hex = u"0123456789ABCDEF";
            out += u"\" + \"\\x";
            out += Hex[c >> 4];
            out += Hex[c & 15];
            out += u"\" + \"";
        } else {
            out += c;
        }
    }
    out += u'"';
    return out;
}

// BasicScript: "..." with "" for a quote; control characters other than tab as & Chr(n) &.
String QuoteForBasic(StringView text)
{
    String out = u"\"";
    for (const char16_t c : text) {
        if (c == u'"') {
            out += u"\"\"";
        } else if (c < u' ' && c != u'\t') {
            out += u"\" & Chr(" + IntToStr(c) + u") & \"";
        } else {
            out += c;
        }
    }
    out += u'"';
    return out;
}

} // namespace

String QuoteAsExpression(StringView text, StringView language)
{
    if (SameText(language, u"C++Script") || SameText(language, u"JScript"))
        return QuoteForCFamily(text);
    if (SameText(language, u"BasicScript")) return QuoteForBasic(text);
    if (text.empty()) return u"''";
    String out;
    out.reserve(text.size() + 2);
    size_t runStart = 0;
    auto flushRun = [&](size_t runEnd) {
        if (runEnd == runStart) return;
        out += u'\'';
        for (size_t i = runStart; i < runEnd; ++i) {
            if (text[i] == u'\'') out += u'\'';
            out += text[i];
        }
        out += u'\'';
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Every control character is spelled out: inside a quoted part the tokenizer refuses
        // all of them but tab, so a raw one would make the variable an invalid expression.
        if (c < u' ') {
            flushRun(i);
            out += u'#';
            out += IntToStr(c);
            runStart = i + 1;
        }
    }
    flushRun(text.size());
    return out;
}

} // namespace vl
