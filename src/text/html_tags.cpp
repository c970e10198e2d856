// Tag parsing of memo lines: recognised tags leave the text and change the formatting state;
// every other character gets a record of that state.
#include "text/html_tags.h"

#include "base/whole_number.h"
#include "platform/unicode/text_case.h"

#include <array>
#include <cmath>

namespace vl {

namespace {

// A colour as the font tag names it, prefixed with "cl", paired with its value; FontTagColor
// matches these names without case.
struct NamedColor
{
    const char16_t* Name; // with the "cl" prefix
    uint32_t Rgb;         // written as RRGGBB
};

// The named colours, then the system colours in the default scheme of a desktop (a server has no
// colour scheme of its own to ask).
constexpr NamedColor NamedColors[] = {
    {u"clBlack", 0x000000},
    {u"clMaroon", 0x800000},
    {u"clGreen", 0x008000},
    {u"clOlive", 0x808000},
    {u"clNavy", 0x000080},
    {u"clPurple", 0x800080},
    {u"clTeal", 0x008080},
    {u"clGray", 0x808080},
    {u"clSilver", 0xC0C0C0},
    {u"clRed", 0xFF0000},
    {u"clLime", 0x00FF00},
    {u"clYellow", 0xFFFF00},
    {u"clBlue", 0x0000FF},
    {u"clFuchsia", 0xFF00FF},
    {u"clAqua", 0x00FFFF},
    {u"clWhite", 0xFFFFFF},
    {u"clMoneyGreen", 0xC0DCC0},
    {u"clSkyBlue", 0xA6CAF0},
    {u"clCream", 0xFFFBF0},
    {u"clMedGray", 0xA0A0A4},
    {u"clScrollBar", 0xC8C8C8},
    {u"clBackground", 0x000000},
    {u"clActiveCaption", 0x99B4D1},
    {u"clInactiveCaption", 0xBFCDDB},
    {u"clMenu", 0xF0F0F0},
    {u"clWindow", 0xFFFFFF},
    {u"clWindowFrame", 0x646464},
    {u"clMenuText", 0x000000},
    {u"clWindowText", 0x000000},
    {u"clCaptionText", 0x000000},
    {u"clActiveBorder", 0xB4B4B4},
    {u"clInactiveBorder", 0xF4F7FC},
    {u"clAppWorkSpace", 0xABABAB},
    {u"clHighlight", 0x0078D7},
    {u"clHighlightText", 0xFFFFFF},
    {u"clBtnFace", 0xF0F0F0},
    {u"clBtnShadow", 0xA0A0A0},
    {u"clGrayText", 0x6D6D6D},
    {u"clBtnText", 0x000000},
    {u"clInactiveCaptionText", 0x000000},
    {u"clBtnHighlight", 0xFFFFFF},
    {u"cl3DDkShadow", 0x696969},
    {u"cl3DLight", 0xE3E3E3},
    {u"clInfoText", 0x000000},
    {u"clInfoBk", 0xFFFFE1},
    {u"clHotLight", 0x0066CC},
    {u"clGradientActiveCaption", 0xB9D1EA},
    {u"clGradientInactiveCaption", 0xD7E4F2},
    {u"clMenuHighlight", 0x0078D7},
    {u"clMenuBar", 0xF0F0F0},
};

// RRGGBB as written -> report colour (red in the low byte).
constexpr uint32_t FromRgb(uint32_t rgb)
{
    // Swaps the outer bytes and keeps the middle one: 0x800000 as written becomes 0x000080, with
    // red in the low byte.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Tag names whose first occurrence in the line must start right after the "<" (an identical
// text kept earlier in the line defeats the tag).
constexpr std::array<StringView, 8> CheckedNames = {
    u"SUB>", u"SUP>", u"STRIKE>", u"NOWRAP>", u"/STRIKE>", u"/NOWRAP>", u"/FONT>", u"FONT COLOR"};
// The longest checked name, "FONT COLOR", is 10 units; FKeptTail keeps no more than this, which is
// enough to see any checked name end.
constexpr size_t LongestCheckedName = 10;
// Indexes into CheckedNames in the same order; each index is also the bit number of that name in
// FSeenNames.
enum CheckedName : size_t
{
    nSub,
    nSup,
    nStrike,
    nNoWrap,
    nStrikeEnd,
    nNoWrapEnd,
    nFontEnd,
    nFont,
};

char16_t AsciiUpper(char16_t c)
{
    return c >= 'a' && c <= 'z' ? char16_t(c - 32) : c;
}

// The prefix must already be upper-case ASCII; only ASCII letters of `text` are folded, and a text
// shorter than the prefix never matches.
bool StartsWithNoCase(StringView text, StringView upperPrefix)
{
    if (text.size() < upperPrefix.size()) return false;
    for (size_t i = 0; i < upperPrefix.size(); ++i)
        if (AsciiUpper(text[i]) != upperPrefix[i]) return false;
    return true;
}

int HexDigit(char16_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// A value longer than three units that opens with a quote and '#' and ends with a quote must hold
// exactly six hex digits: "\"#FF0000\"" gives 0x0000FF, "\"#FFF\"" gives none. Anything else is
// looked up as a name: "red" becomes "clRed" and gives 0x0000FF, while a quoted "\"red\"" is
// looked up as cl"red" and matches nothing.
std::optional<uint32_t> FontTagColor(StringView value)
{
    if (value.size() > 3 && value[0] == '"' && value[1] == '#' && value.back() == '"') {
        // Drops the quote and '#' in front and the closing quote: a value of 9 units leaves 6.
        StringView hex = value.substr(2, value.size() - 3);
        if (hex.size() != 6) return std::nullopt;
        uint32_t rgb = 0;
        for (char16_t c : hex) {
            int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            rgb = rgb * 16 + uint32_t(d);
        }
        return FromRgb(rgb);
    }
    String name = u"cl" + String(value);
    for (const NamedColor& c : NamedColors)
        if (SameText(name, c.Name)) return FromRgb(c.Rgb);
    return std::nullopt;
}

// Sets the current and the default formatting alike and forgets the last record, so the first
// visible character is compared with these defaults; the state otherwise carries over from one
// line to the next.
void TvlxHTMLTagsList::Reset(int32_t size, uint8_t style, uint32_t color)
{
    FDefaultSize = FSize = size;
    FDefaultStyle = FStyle = style;
    FDefaultColor = FColor = color;
    FAddY = 0;
    FSubType = TvlxSubType::stNormal;
    FNoWrap = false;
    FPosition = 1;
    FPrevious.reset();
}

// Default is true when this record formats like the last one emitted, or like the defaults when
// none was emitted since Reset, so default text at the start opens no new run. Small compares only
// the size.
TvlxHTMLTag TvlxHTMLTagsList::Current() const
{
    TvlxHTMLTag tag;
    tag.Position = FPosition;
    tag.Size = FSize;
    tag.Style = FStyle;
    tag.Color = FColor;
    tag.AddY = FAddY;
    tag.SubType = FSubType;
    tag.DontWRAP = FNoWrap;
    tag.Small = FSize != FDefaultSize;
    TvlxHTMLTag reference;
    if (FPrevious) {
        reference = *FPrevious;
    } else {
        reference.Size = FDefaultSize;
        reference.Style = FDefaultStyle;
        reference.Color = FDefaultColor;
    }
    tag.Default = tag.SameFormat(reference);
    return tag;
}

// Bits are only set here and cleared at the start of each line. Example: after the kept text "x
// sub>", the tail ends with "SUB>", so nSub's bit is set and a later "<sub>" on the same line
// stays text.
void TvlxHTMLTagsList::NoteKept(char16_t c)
{
    FKeptTail.push_back(AsciiUpper(c));
    if (FKeptTail.size() > LongestCheckedName)
        FKeptTail.erase(0, FKeptTail.size() - LongestCheckedName);
    StringView tail = FKeptTail;
    for (size_t i = 0; i < CheckedNames.size(); ++i)
        if (tail.ends_with(CheckedNames[i])) FSeenNames |= 1u << i;
}

// `rest` starts at the '<', so the name is compared from its second unit on.
bool TvlxHTMLTagsList::NameIsFirst(size_t nameIndex, StringView rest) const
{
    return (FSeenNames & (1u << nameIndex)) == 0 &&
           StartsWithNoCase(rest.substr(1), CheckedNames[nameIndex]);
}

// `rest` starts at a '<'. On success the state changes and `length` holds the units the tag takes.
// Plain style tags are tried first, then the closing sub/sup tags, then the checked names.
bool TvlxHTMLTagsList::TryTag(StringView rest, size_t& length)
{
    struct Simple
    {
        StringView Text;
        uint8_t StyleOn, StyleOff;
    };
    static constexpr Simple Styles[] = {{u"<B>", 1, 0},
                                        {u"<I>", 2, 0},
                                        {u"<U>", 4, 0},
                                        {u"</B>", 0, 1},
                                        {u"</I>", 0, 2},
                                        {u"</U>", 0, 4}};
    for (const Simple& s : Styles)
        if (StartsWithNoCase(rest, s.Text)) {
            // An opening tag sets its bit and a closing tag clears only its own: "</B>" removes 1
            // and keeps 2 and 4.
            FStyle = uint8_t((FStyle | s.StyleOn) & ~s.StyleOff);
            length = s.Text.size();
            return true;
        }
    // Both sizes derive from the default, so nesting does not shrink further: 10 points gives
    // 6.67, rounded to 7.
    auto small = [&](int8_t addY, TvlxSubType type) {
        FSize = RoundToInt<int32_t>(FDefaultSize / 1.5, OutOfRange::Saturate);
        FAddY = addY;
        FSubType = type;
    };
    // Either closing tag returns to normal, whichever one opened. These tags are not checked
    // names, so earlier text never defeats them.
    if (StartsWithNoCase(rest, u"</SUB>") || StartsWithNoCase(rest, u"</SUP>")) {
        FSize = FDefaultSize;
        FAddY = 0;
        FSubType = TvlxSubType::stNormal;
        length = 6;
        return true;
    }
    if (NameIsFirst(nSub, rest)) {
        small(1, TvlxSubType::stSubscript);
        length = 5;
        return true;
    }
    if (NameIsFirst(nSup, rest)) {
        small(0, TvlxSubType::stSuperscript);
        length = 5;
        return true;
    }
    if (NameIsFirst(nStrike, rest) || NameIsFirst(nStrikeEnd, rest)) {
        // The unit after '<' tells the forms apart: "<STRIKE>" takes 8 units and "</STRIKE>" takes
        // 9.
        bool on = rest[1] != '/';
        FStyle = on ? uint8_t(FStyle | 8) : uint8_t(FStyle & ~8);
        length = on ? 8 : 9;
        return true;
    }
    if (NameIsFirst(nNoWrap, rest) || NameIsFirst(nNoWrapEnd, rest)) {
        FNoWrap = rest[1] != '/';
        length = FNoWrap ? 8 : 9;
        return true;
    }
    if (NameIsFirst(nFontEnd, rest)) {
        FColor = FDefaultColor;
        length = 7;
        return true;
    }
    if (NameIsFirst(nFont, rest)) {
        // "<FONT COLOR" is 11 units, so the '=' is sought after the name, and the value runs up to
        // the next '>'. For "<font color=red>": the '=' is at 11, the value "red" spans 12 to 15,
        // and the length is 16.
        size_t equals = rest.find(u'=', 11);
        // Without '=' or '>' or a known colour this is no tag, and the '<' is kept as text.
        if (equals == StringView::npos) return false;
        size_t start = equals + 1;
        while (start < rest.size() && rest[start] == ' ')
            ++start;
        size_t end = rest.find(u'>', start);
        if (end == StringView::npos) return false;
        auto color = FontTagColor(rest.substr(start, end - start));
        if (!color) return false;
        FColor = *color;
        length = end + 1;
        return true;
    }
    return false;
}

bool TvlxHTMLTagsList::ExpandHTMLTags(String& line, TvlxHTMLTags& tags, bool allowTags)
{
    // The memory of names already seen in the kept text lasts one line only.
    FKeptTail.clear();
    FSeenNames = 0;
    if (!allowTags && !line.empty()) {
        // Without tags every character keeps the default formatting: one record per character,
        // written in place.
        TvlxHTMLTag tag;
        tag.Size = FDefaultSize;
        tag.Style = FDefaultStyle;
        tag.Color = FDefaultColor;
        const size_t first = tags.size();
        // Each new slot gets a copy of `tag`; the positions are numbered afterwards, continuing
        // the counter.
        tags.resize(first + line.size(), tag);
        for (size_t i = 0; i < line.size(); ++i)
            tags[first + i].Position = FPosition++;
        FPrevious = tags.back();
        return false;
    }
    tags.reserve(tags.size() + line.size() + 1); // a record per character kept, or the blank
    size_t out = 0;
    for (size_t i = 0; i < line.size();) {
        size_t length = 0;
        // A tag gives no record, but the counter moves over it so that later records keep their
        // source positions.
        if (allowTags && line[i] == '<' && TryTag(StringView(line).substr(i), length)) {
            FPosition += int32_t(length);
            i += length;
            continue;
        }
        TvlxHTMLTag tag = allowTags ? Current() : TvlxHTMLTag{};
        if (!allowTags) {
            tag.Position = FPosition;
            tag.Size = FDefaultSize;
            tag.Style = FDefaultStyle;
            tag.Color = FDefaultColor;
        }
        tags.push_back(tag);
        FPrevious = tag;
        // Only tag recognition asks which names the line already showed.
        if (allowTags) NoteKept(line[i]);
        // Compacts in place: `out` never passes `i`, so no write overtakes a read.
        line[out++] = line[i++];
        ++FPosition;
    }
    line.resize(out);
    // A line that is empty, from the start or after its tags are removed, becomes one blank with a
    // record of the current state, so it still has a unit to measure.
    if (line.empty()) {
        line = u" ";
        TvlxHTMLTag tag = allowTags ? Current() : TvlxHTMLTag{};
        if (!allowTags) {
            tag.Position = FPosition;
            tag.Size = FDefaultSize;
            tag.Style = FDefaultStyle;
            tag.Color = FDefaultColor;
        }
        tags.push_back(tag);
        FPrevious = tag;
        return true;
    }
    return false;
}

// Uses fixed defaults (size 10, style 0, colour 0) and discards the records, keeping only the
// text. Each line is parsed separately, but style state carries across lines just as in layout.
String DeleteTags(StringView text)
{
    TvlxHTMLTagsList parser;
    parser.Reset(10, 0, 0);
    String result;
    TvlxHTMLTags scratch;
    size_t start = 0;
    // `<=` lets a text ending in a break yield a final empty line; an empty text runs the loop
    // once.
    while (start <= text.size()) {
        size_t end = text.find_first_of(u"\r\n", start);
        String line(text.substr(start, end == StringView::npos ? StringView::npos : end - start));
        if (parser.ExpandHTMLTags(line, scratch, true))
            line.clear(); // nothing is left of the line; the layout's stand-in blank is not text
        scratch.clear();
        result += line;
        if (end == StringView::npos) break;
        // "\r\n" counts as one break of 2 units; a lone CR or LF counts as 1. Breaks are copied
        // unchanged.
        size_t breakLength = text.compare(end, 2, u"\r\n") == 0 ? 2 : 1;
        result.append(text.substr(end, breakLength));
        start = end + breakLength;
    }
    return result;
}

} // namespace vl
