// The template and variables steps of a request.
#include "request/report_binding.h"

#include "base/exception.h"
#include "base/format.h"
#include "request/request_reader.h"

namespace vl {

// Reads the request's "report" text into `report` through an in-memory UTF-8 stream, rewound
// before loading; any Exception from the load is rethrown with the fixed message wrapped around
// its original text.
void LoadTemplate(TvlxReport& report, const JsonObject& request)
{
    const String text = TemplateText(request);
    MemoryStream stream;
    stream.Write(ToUtf8(text));
    stream.SetPosition(0);
    try {
        report.LoadFromStream(stream);
    } catch (const Exception& e) {
        throw Exception(Format(u"Greška pri učitavanju Velluma: %s", {e.Message()}));
    }
}

// Each "variables" member sets a report variable to an expression that evaluates to the member's
// text, quoted for the report's script language; numbers become their text and other kinds the
// empty text.
void ApplyVariables(TvlxReport& report, const JsonObject& request)
{
    const auto variables = OptionalObjectMember(request, "variables");
    if (!variables) return;
    for (const JsonMember& member : variables->Members())
        report.Variables().SetValue(
            member.Name.GetString(),
            Variant(QuoteAsExpression(JsonValueAsText(member.Value), report.ScriptLanguage())));
}

} // namespace vl
