// Token rules of the script languages.
#include "script/lexer.h"

#include "base/number_text.h"
#include "base/variant.h"

#include <algorithm>

namespace vl {

namespace {

bool IsDigit(char16_t c)
{
    // Only ASCII digits count. Other digit characters are not numbers here.
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

// FText gains a trailing zero, so lookahead such as FText[FPos + 1] past the last character reads
// 0 instead of running off the end. FLineStarts records offset 0 and the offset after every LF, so
// a CR LF pair starts one line, not two.
TsbParser::TsbParser(StringView text, const TsbParserSettings& settings)
    : FText(text)
    , FSettings(settings)
{
    FText.push_back(0);
    FLineStarts.push_back(0);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'\n') FLineStarts.push_back(i + 1);
}

bool TsbParser::IsIdentStart(char16_t c) const
{
    // Any code unit from 127 up counts as a name character, so non-ASCII letters and surrogate
    // halves can appear in identifiers.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c >= 127;
}

bool TsbParser::IsIdentChar(char16_t c) const
{
    return IsIdentStart(c) || IsDigit(c);
}

bool TsbParser::StartsWith(StringView token) const
{
    // An empty token never matches, so a comment opener left empty, such as CommentLine2 by
    // default, is never taken as a comment.
    return !token.empty() && StringView(FText).substr(FPos, token.size()) == token;
}

bool TsbParser::IsKeyword(StringView word) const
{
    // The search assumes Keywords is sorted. When case is ignored, the key is lowercased, so only
    // lowercase entries can match.
    const String key = FSettings.CaseSensitive ? String(word) : AsciiLowerCase(word);
    return std::binary_search(FSettings.Keywords.begin(), FSettings.Keywords.end(), key);
}

// A comment opener that is a word (BasicScript's "rem") matches only as a whole word, with the
// language's case rule, so that names such as "remainder" stay names.
bool TsbParser::StartsWithOpener(StringView opener) const
{
    if (opener.empty() || !IsIdentStart(opener[0])) return StartsWith(opener);
    // This guards the read of the character after the opener. An opener ending exactly at the end
    // of the text still passes, because that next character is the terminating zero, not a name
    // character.
    if (FPos + opener.size() >= FText.size()) return false;
    const StringView here = StringView(FText).substr(FPos, opener.size());
    if (IsIdentChar(FText[FPos + opener.size()])) return false;
    return FSettings.CaseSensitive ? here == opener
                                   : AsciiLowerCase(here) == AsciiLowerCase(opener);
}

// One comment at the position; true when one was skipped.
bool TsbParser::SkipComment()
{
    // A line comment stops before its LF, so a language where line ends matter still sees the line
    // end afterwards.
    for (const String* line : {&FSettings.CommentLine1, &FSettings.CommentLine2}) {
        if (StartsWithOpener(*line)) {
            while (!AtEnd() && FText[FPos] != u'\n')
                ++FPos;
            return true;
        }
    }
    const std::pair<const String*, const String*> blocks[] = {
        {&FSettings.CommentBlock1Open, &FSettings.CommentBlock1Close},
        {&FSettings.CommentBlock2Open, &FSettings.CommentBlock2Close}};
    for (const auto& [open, close] : blocks) {
        if (!StartsWith(*open)) continue;
        const size_t end = StringView(FText).find(*close, FPos + open->size());
        if (end == StringView::npos || end >= FText.size() - 1) {
            // The position stays at the opener and the flag is not cleared here. SkipSpaces then
            // returns with the comment unskipped.
            FUnclosedComment = true;
            return false;
        }
        FPos = end + close->size();
        return true;
    }
    return false;
}

void TsbParser::SkipSpaces()
{
    for (;;) {
        while (!AtEnd()) {
            const char16_t c = FText[FPos];
            // Where line ends count, a CR LF pair ends the line at its CR (error positions).
            if (!FSettings.SkipEol && (c == u'\n' || (c == u'\r' && FText[FPos + 1] == u'\n')))
                break;
            // A join character followed only by blanks and then an LF is skipped together with
            // that LF. In "a _  \n b" the scan moves on to "b". A join character followed by
            // anything else stays as a token.
            if (FSettings.JoinChar && c == FSettings.JoinChar) {
                size_t next = FPos + 1;
                while (next < FText.size() - 1 && FText[next] <= u' ' && FText[next] != u'\n')
                    ++next;
                if (FText[next] == u'\n') {
                    FPos = next + 1;
                    continue;
                }
                break;
            }
            if (c > u' ') break;
            ++FPos;
        }
        // After a skipped comment the loop runs again, because more white space or another comment
        // may follow.
        if (AtEnd() || !SkipComment()) return;
    }
}

bool TsbParser::ReadWord(String& name)
{
    SkipSpaces();
    // The terminating zero is not a name start, so the first test alone rejects the end of the
    // text.
    if (!IsIdentStart(FText[FPos]) || AtEnd()) return false;
    const size_t start = FPos;
    while (!AtEnd() && IsIdentChar(FText[FPos]))
        ++FPos;
    name.assign(FText, start, FPos - start);
    return true;
}

bool TsbParser::ReadIdent(String& name)
{
    const size_t start = FPos;
    if (!ReadWord(name)) return false;
    if (IsKeyword(name)) {
        // Restoring to the offset taken before SkipSpaces also undoes the skipped white space. The
        // next reader skips it again.
        FPos = start;
        return false;
    }
    return true;
}

bool TsbParser::ReadKeyword(StringView word)
{
    // The whole word is read first, so "iffy" does not match the keyword "if".
    const size_t start = FPos;
    String name;
    if (ReadWord(name)) {
        const bool same =
            FSettings.CaseSensitive ? name == word : AsciiLowerCase(name) == AsciiLowerCase(word);
        if (same) return true;
    }
    FPos = start;
    return false;
}

bool TsbParser::ReadNumber(String& text)
{
    SkipSpaces();
    const size_t start = FPos;
    text.clear();
    // A hex number needs a hex digit right after the prefix, and the prefix is rewritten to "$".
    // With prefix "0x", "0x1F" gives "$1F", while "0xg" is not read as hex.
    if (StartsWith(FSettings.HexSequence) &&
        IsHexDigit(FText[FPos + FSettings.HexSequence.size()])) {
        FPos += FSettings.HexSequence.size();
        text.push_back(u'$');
        while (IsHexDigit(FText[FPos]))
            text.push_back(FText[FPos++]);
        return true;
    }
    if (!IsDigit(FText[FPos])) return false;
    while (IsDigit(FText[FPos]))
        ++FPos;
    // A fraction is taken only when a digit follows the dot, and an exponent only when digits
    // follow e, E or a sign. So "1." reads "1" and leaves the dot, and "2e" reads "2". There is no
    // leading sign.
    if (FText[FPos] == u'.' && IsDigit(FText[FPos + 1])) {
        ++FPos;
        while (IsDigit(FText[FPos]))
            ++FPos;
    }
    if (FText[FPos] == u'e' || FText[FPos] == u'E') {
        size_t p = FPos + 1;
        if (FText[p] == u'+' || FText[p] == u'-') ++p;
        if (IsDigit(FText[p])) {
            while (IsDigit(FText[p]))
                ++p;
            FPos = p;
        }
    }
    text.assign(FText, start, FPos - start);
    return true;
}

bool TsbParser::ReadQuotedPart(String& value)
{
    const char16_t quote = FSettings.StringQuote;
    // The position must be on the opening quote. A string cannot cross a line end: any control
    // character other than tab fails it.
    ++FPos; // the opening quote
    for (;;) {
        const char16_t c = FText[FPos];
        if (AtEnd() || (c < u' ' && c != u'\t')) return false;
        if (c == quote) {
            // A doubled quote stands for one quote only when backslash escapes are off, so 'it''s'
            // gives it's.
            if (FText[FPos + 1] == quote && !FSettings.BackslashEscapes) {
                value.push_back(quote);
                FPos += 2;
                continue;
            }
            ++FPos;
            return true;
        }
        if (c == u'\\' && FSettings.BackslashEscapes) {
            const char16_t e = FText[FPos + 1];
            // A backslash that is the last character of the text fails the string.
            if (AtEnd() || FPos + 1 >= FText.size() - 1) return false;
            FPos += 2;
            if (e == u'n') {
                value.push_back(u'\n');
            } else if (e == u'r') {
                value.push_back(u'\r');
            } else if (e == u'x' && IsHexDigit(FText[FPos])) {
                uint32_t code = 0;
                // The loop stops once the value exceeds 0x10FFFF, and the digits after that point
                // stay as plain text. In "\x1100000", six digits reach 0x110000, which gives
                // U+FFFD, and the seventh "0" is then appended as an ordinary character. For
                // "\x7A" the value is 7*16+10 = 122.
                while (IsHexDigit(FText[FPos]) && code <= 0x10FFFF) {
                    const char16_t h = FText[FPos++];
                    code = code * 16 + (IsDigit(h) ? h - u'0' : (h | 0x20) - u'a' + 10);
                }
                AppendCodePoint(value, code <= 0x10FFFF ? code : 0xFFFD);
            } else {
                // Any other escaped character stands for itself, so "\\" gives a backslash and
                // "\"" gives a quote.
                value.push_back(e);
            }
            continue;
        }
        value.push_back(c);
        ++FPos;
    }
}

bool TsbParser::ReadString(String& value)
{
    SkipSpaces();
    const size_t start = FPos;
    value.clear();
    bool any = false;
    // Parts must touch, with no white space between them. When the quote is an apostrophe, #n
    // character codes join them too, as in 'ab'#13#10'c'.
    for (;;) {
        const char16_t c = FText[FPos];
        if (c == FSettings.StringQuote && !AtEnd()) {
            if (!ReadQuotedPart(value)) {
                FPos = start;
                return false;
            }
        } else if (c == u'#' && FSettings.StringQuote == u'\'') {
            String number;
            const size_t hash = FPos++;
            if (!(IsDigit(FText[FPos]) || (FText[FPos] == u'$' && IsHexDigit(FText[FPos + 1]))) ||
                !ReadNumber(number)) {
                // A "#" not followed by a digit or "$" and a hex digit ends the string before it.
                FPos = hash;
                break;
            }
            int32_t code;
            if (!TryStrToInt(number, code) || code < 0 || code > 0x10FFFF) {
                // A code that does not read as an integer, or lies outside 0..0x10FFFF, fails the
                // whole string, not just that part.
                FPos = start;
                return false;
            }
            AppendCodePoint(value, static_cast<char32_t>(code));
        } else {
            break;
        }
        any = true;
    }
    if (!any) FPos = start;
    return any;
}

bool TsbParser::ReadChar(char16_t c, bool skipSpaces)
{
    // With skipSpaces false, the character must sit right at the position, which lets a caller
    // require that nothing comes between two characters.
    if (skipSpaces) SkipSpaces();
    if (AtEnd() || FText[FPos] != c) return false;
    ++FPos;
    return true;
}

bool TsbParser::ReadEol()
{
    const size_t start = FPos;
    bool any = false;
    for (;;) {
        // CR is at most a space, so a CR LF pair is consumed as blanks and then the LF.
        while (!AtEnd() && FText[FPos] <= u' ' && FText[FPos] != u'\n')
            ++FPos;
        if (!AtEnd() && FText[FPos] == u'\n') {
            ++FPos;
            any = true;
        } else if (AtEnd() || !SkipComment()) {
            break;
        }
    }
    if (!any) FPos = start;
    return any;
}

// Reading starts at the position with no skipping. "<" and "[" both open a level and ">" and "]"
// both close one, so the brackets need not pair by kind. For "Field<1>>" the depth goes 1, 2, 1,
// 0, the text is "Field<1>", and the position is left on the last ">".
bool TsbParser::ReadVlString(String& text)
{
    const size_t start = FPos;
    int depth = 1;
    bool inDouble = false, inSingle = false;
    for (; !AtEnd(); ++FPos) {
        const char16_t c = FText[FPos];
        // Inside quotes, brackets are not counted, and each quote kind is taken literally inside
        // the other. An unmatched quote or bracket restores the position and gives false.
        if (c == u'"' && !inSingle) {
            inDouble = !inDouble;
        } else if (c == u'\'' && !inDouble) {
            inSingle = !inSingle;
        } else if (!inDouble && !inSingle) {
            if (c == u'<' || c == u'[') {
                ++depth;
            } else if (c == u'>' || c == u']') {
                if (--depth == 0) {
                    text.assign(FText, start, FPos - start);
                    return true;
                }
            }
        }
    }
    FPos = start;
    return false;
}

void TsbParser::LineColumn(size_t pos, size_t& line, size_t& column) const
{
    const auto it = std::upper_bound(FLineStarts.begin(), FLineStarts.end(), pos);
    line = static_cast<size_t>(it - FLineStarts.begin());
    column = pos - *(it - 1) + 1;
}

String TsbParser::LinePos(size_t pos) const
{
    size_t line, column;
    LineColumn(pos, line, column);
    return IntToStr(static_cast<int64_t>(line)) + u":" + IntToStr(static_cast<int64_t>(column));
}

bool NumberTokenValue(StringView text, Variant& value)
{
    int64_t integer;
    if (TryStrToInt64(text, integer)) {
        // Negative values and values above 2147483647 become Int64, so "3000000000" gives an
        // Int64.
        value = integer >= 0 && integer <= 2147483647 ? Variant(static_cast<int32_t>(integer))
                                                      : Variant(integer);
        return true;
    }
    double d;
    // The dot format is built once, so "1.5e3" reads as 1500 whatever the locale's decimal
    // separator is.
    static const FormatSettings dot = FormatSettings::English();
    if (!TryTextToFloat(text, d, dot)) return false;
    value = Variant(d);
    return true;
}

} // namespace vl
