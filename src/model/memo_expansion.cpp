// Memo text expansion: the text a memo prints for one output, and the placeholders resolved when
// the prepared pages are output.
#include "model/memo_expansion.h"

#include "base/string.h"
#include "model/bracket_scan.h"
#include "model/dataset_adapter.h"
#include "model/memo_view.h"
#include "model/report_variables.h"

namespace vl {

namespace {

// These placeholders are put into a memo's text during GetData. ExtractMacros swaps them for the
// page count and copy name once the prepared pages are output.
constexpr StringView TotalPagesMacro = u"[TotalPages#]";
constexpr StringView CopyNameMacro = u"[CopyName#]";

// Folds only ASCII a to z; every other character keeps its case.
char16_t AsciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Case-insensitive equality of two views of the same length. It is used for macro names and
// placeholder matching.
bool SameAscii(StringView a, StringView b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

// Only the first character of an inline picture picks the kind: N numeric, D or T date and time, B
// Boolean, anything else text.
TvlxFormatKind InlineKind(char16_t c)
{
    switch (AsciiUpper(c)) {
    case u'N':
        return TvlxFormatKind::fkNumeric;
    case u'D':
    case u'T':
        return TvlxFormatKind::fkDateTime;
    case u'B':
        return TvlxFormatKind::fkBoolean;
    default:
        return TvlxFormatKind::fkText;
    }
}

// HideZeros hides a value that is not text and equals 0 (False and 0.0 included, Null not).
bool IsHiddenZero(const Variant& value)
{
    if (value.IsString() || value.IsNull() || value.IsEmpty() || value.IsArray() ||
        value.IsObject())
        return false;
    // Comparing with integer 0 lets VarEquals decide for numeric and Boolean values alike. The
    // kinds excluded above are never treated as zero.
    return VarEquals(value, Variant(int32_t{0}));
}

} // namespace

// Example: "Price #N0,00" splits at " #" into expression "Price" and picture "N0,00". That gives
// kind fkNumeric and format string "0.00", with DecimalSeparator ",". Every ',', '-' or '.' in a
// numeric picture becomes '.', and the last one found sets DecimalSeparator.
bool SplitInlineFormat(StringView text, StringView& expression, TvlxFormat& format)
{
    // Only the first " #" splits the text; everything after it is the picture.
    size_t mark = text.find(u" #");
    if (mark == StringView::npos) return false;
    StringView picture = text.substr(mark + 2);
    // A ')' after the mark rejects the split. The whole text then stays the expression and the
    // caller uses the view's own display format.
    if (picture.find(u')') != StringView::npos) return false;
    expression = text.substr(0, mark);
    // An empty picture, as in "x #", gives fkText with an empty format string.
    format.SetKind(picture.empty() ? TvlxFormatKind::fkText : InlineKind(picture[0]));
    String formatStr(picture.empty() ? picture : picture.substr(1));
    // Both separators are cleared first, so whatever `format` held before does not carry over.
    format.SetDecimalSeparator(String());
    format.SetThousandSeparator(String());
    if (format.Kind() == TvlxFormatKind::fkNumeric) {
        for (char16_t& c : formatStr) {
            if (c == u',' || c == u'-' || c == u'.') {
                format.SetDecimalSeparator(String(1, c));
                c = u'.';
            }
        }
    }
    format.SetFormatStr(formatStr);
    return true;
}

// Replaces every case-insensitive match, left to right and without overlap. For example, "Page 3
// of [totalpages#]" becomes "Page 3 of 12" when the replacement is "12". `text` is rewritten only
// when at least one match is found.
bool ReplacePlaceholder(String& text, StringView placeholder, StringView replacement)
{
    // An empty placeholder would match at every position without advancing the loop, so it is
    // rejected here.
    if (placeholder.empty() || text.size() < placeholder.size()) return false;
    String out;
    size_t copied = 0;
    bool found = false;
    for (size_t i = 0; i + placeholder.size() <= text.size();) {
        if (SameAscii(StringView(text).substr(i, placeholder.size()), placeholder)) {
            // Copies the unmatched stretch between the previous match and this one.
            out.append(text, copied, i - copied);
            out.append(replacement);
            i += placeholder.size();
            copied = i;
            found = true;
        } else {
            ++i;
        }
    }
    if (!found) return false;
    // Appends the tail after the last match.
    out.append(text, copied, String::npos);
    text = std::move(out);
    return true;
}

// ---- The memo's part of GetData

void TvlxCustomMemoView::GetMemoData()
{
    // The host is read once. Without a host, no current value is passed on and no highlight
    // condition is evaluated.
    TvlxViewHost* host = Host();
    // A data field takes precedence. A plain text is expanded only when AllowExpressions is on;
    // otherwise it is printed as stored.
    if (IsDataField()) {
        SetText(DataFieldText());
    } else if (FAllowExpressions) {
        SetText(ExpandExpressions(Text()));
    }
    // Value holds whatever the last lookup stored: the field's value, or the value of the last
    // expanded expression.
    if (host != nullptr) host->SetCurrentValue(Value);

    // The highlight is cleared on every call, so it cannot linger from the previous record.
    FHighlight.SetActive(false);
    if (!FHighlight.Condition().empty() && host != nullptr) {
        FHighlight.SetActive(host->CalcExpression(FHighlight.Condition()).ToBool());
    }

    if (FSuppressRepeated) {
        String text = Text();
        // A text equal to the one printed before is blanked. FLastValue is left as it was, so a
        // whole run of repeats stays blank.
        if (FLastValue.IsString() && FLastValue.StringValue() == text) {
            SetText(String());
        } else {
            FLastValue = Variant(std::move(text));
        }
    }

    // This view keeps the part that fits, and the rest goes to the flow target. Expressions are
    // turned off on the target so the already expanded text is not expanded again.
    if (TvlxCustomMemoView* flow = FlowTo()) {
        InitPart();
        DrawPart();
        flow->SetText(FPartMemo);
        flow->SetAllowExpressions(false);
    }
}

String TvlxCustomMemoView::DataFieldText()
{
    // DataSet() is dereferenced without a check, so it must be set whenever IsDataField() holds.
    TvlxDataSet& dataSet = *DataSet();
    const String& field = DataField();
    // A blob field returns its lines joined. It leaves Value untouched and skips HideZeros and the
    // display format.
    if (dataSet.IsBlobField(field)) {
        StringList lines;
        dataSet.AssignBlobTo(field, lines);
        return lines.Text();
    }
    Value = dataSet.FieldValue(field);
    if (FHideZeros && IsHiddenZero(Value)) return String();
    // A non-text display format formats the raw value; otherwise the dataset's own display text is
    // used.
    if (FDisplayFormat.Kind() != TvlxFormatKind::fkText) return FormatData(Value, FDisplayFormat);
    return dataSet.FieldDisplayText(field);
}

String TvlxCustomMemoView::ExpandExpressions(String text)
{
    // Delimiters take the form "open,close", for example "[,]". Without a comma the whole string
    // is the opener and the closer is empty.
    size_t comma = FExpressionDelimiters.find(u',');
    StringView delimiters = FExpressionDelimiters;
    StringView open = delimiters.substr(0, comma);
    StringView close = comma == String::npos ? StringView() : delimiters.substr(comma + 1);
    // A text with no opener, or an empty opener, is returned unchanged.
    if (open.empty() || text.find(open) == String::npos) return text;

    String out;
    size_t copied = 0;
    BracketSpan span;
    // Each found span is replaced by its expanded value. The text between spans is copied as it
    // stands.
    while (FindBracketed(text, copied, open, close, span)) {
        String value = ExpandExpression(span.Expression);
        // Most texts open with their only expression: the text is its value and the rest.
        const StringView rest = StringView(text).substr(span.End);
        if (span.Start == 0 && rest.find(open) == StringView::npos) {
            value.append(rest);
            return value;
        }
        out.append(text, copied, span.Start - copied);
        out += value;
        // The next search starts after the span just replaced.
        copied = span.End;
    }
    out.append(text, copied, String::npos);
    return out;
}

String TvlxCustomMemoView::ExpandExpression(StringView text)
{
    StringView expression = text;
    TvlxFormat inlineFormat;
    const TvlxFormat& format =
        SplitInlineFormat(text, expression, inlineFormat) ? inlineFormat : FDisplayFormat;

    // Both macro names match in any case and yield their placeholder text. FormatData passes that
    // text through, because a value the format cannot take gives its text form.
    if (SameAscii(expression, u"TOTALPAGES#")) {
        Value = Variant(TotalPagesMacro);
    } else if (SameAscii(expression, u"COPYNAME#")) {
        Value = Variant(CopyNameMacro);
    } else {
        TvlxViewHost* host = Host();
        // With no host the value is Null, and FormatData renders Null as an empty text.
        Value = host != nullptr ? host->CalcExpression(expression) : Variant::Null();
    }
    // A hidden zero prints as empty, but Value still holds the zero.
    if (FHideZeros && IsHiddenZero(Value)) return String();
    return FormatData(Value, format);
}

// ---- Output of prepared pages

void TvlxCustomMemoView::ResetSuppress()
{
    // After this reset, any non-empty text prints even when SuppressRepeated is on.
    FLastValue = Variant(String());
}

void TvlxCustomMemoView::ExtractMacros()
{
    // Returns early when expressions are off or the text has no '[' at all.
    if (!FAllowExpressions || Text().find(u'[') == String::npos) return;
    String text = Text();
    bool changed = ReplacePlaceholder(text, TotalPagesMacro, IntToStr(FTotalPages));
    // Both replacements always run. The text is set only if at least one placeholder was found.
    if (ReplacePlaceholder(text, CopyNameMacro, CopyNameText())) changed = true;
    if (changed) SetText(text);
}

String TvlxCustomMemoView::CopyNameText() const
{
    // For example, FCopyNo 2 looks up the global variable "CopyName2"; a missing variable gives an
    // empty text.
    String name = u"CopyName" + IntToStr(FCopyNo);
    TvlxVariables& globals = GlobalVariables();
    if (globals.IndexOf(name) < 0) return String();
    return globals.Value(name).ToText();
}

} // namespace vl
