// Measuring and wrapping of memo text at 600 dpi, heights and widths, and the cut at a page end.
#include "text/text_layout.h"

#include "base/whole_number.h"
#include "platform/fonts/font_lookup.h"
#include "platform/fonts/text_shaper.h"
#include "text/word_break.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Splits source text into lines at CR LF, LF or CR; a final line break ends the last line
// without adding an empty one.
template <class Fn>
void ForEachSourceLine(StringView text, Fn fn)
{
    size_t start = 0;
    while (start < text.size()) {
        // A plain loop: find_first_of tests every unit against the set through a search call.
        size_t end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        if (end == text.size()) {
            fn(text.substr(start));
            return;
        }
        fn(text.substr(start, end - start));
        start = end + (text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
    }
}

} // namespace

std::mutex& LayoutLock()
{
    static std::mutex lock;
    return lock;
}

TvlxDrawText& SharedDrawText()
{
    static TvlxDrawText layout;
    return layout;
}

TvlxDrawText::TvlxDrawText()
{
    SetFont(LayoutFont{});
}

void TvlxDrawText::SetFont(const LayoutFont& font)
{
    if (font.Name != FFont.Name || !FFaces[0]) FFaces = {};
    FFont = font;
    FFontSize = font.Size;
    // The measuring font's height: the em at 600 dpi (83 for 10 pt, from 83.3).
    FH600 = std::abs(RoundToInt<int>(font.Size * DefPPI / 72, OutOfRange::Saturate));
}

const FontFace& TvlxDrawText::Face(uint8_t style) const
{
    size_t slot = style & 3;
    if (!FFaces[slot]) FFaces[slot] = &FindFontFace(FFont.Name, uint8_t(slot));
    return *FFaces[slot];
}

void TvlxDrawText::SetOptions(bool wordWrap,
                              bool htmlTags,
                              bool rtlReading,
                              bool wordBreak,
                              bool clipped,
                              bool wysiwyg,
                              int rotation)
{
    FWordWrap = wordWrap;
    FHTMLTags = htmlTags;
    FRTLReading = rtlReading;
    FWordBreak = wordBreak;
    FClipped = clipped;
    FWysiwyg = wysiwyg;
    FRotation = ((rotation % 360) + 360) % 360;
}

void TvlxDrawText::SetGaps(double paragraphGap, double charSpacing, double lineSpacing)
{
    FParagraphGap = paragraphGap;
    FCharSpacing = charSpacing;
    FLineSpacing = lineSpacing;
}

void TvlxDrawText::SetDimensions(double scaleX,
                                 double scaleY,
                                 double printScale,
                                 const IntRect& originalRect,
                                 const IntRect& scaledRect)
{
    FScaleX = scaleX;
    FScaleY = scaleY;
    FPrintScale = printScale;
    FOriginalRect = originalRect;
    FScaledRect = scaledRect;
}

// Most units are no surrogates and find their style's table fetched already: that path is
// inlined into the measuring loops; a style's first unit and surrogate pairs take the other.
inline int TvlxDrawText::CharWidth600(const TvlxHTMLTag& tag,
                                      char16_t c,
                                      char16_t next,
                                      StyleTables& tables) const
{
    AdvanceTable* table = tables[tag.Style & 3];
    if (table != nullptr && !IsHighSurrogate(c)) return table->Get(c);
    return SlowCharWidth600(tag, c, next, tables);
}

int TvlxDrawText::SlowCharWidth600(const TvlxHTMLTag& tag,
                                   char16_t c,
                                   char16_t next,
                                   StyleTables& tables) const
{
    if (IsHighSurrogate(c) && IsLowSurrogate(next)) {
        return Face(tag.Style).CharAdvance(
            0x10000 + ((char32_t(c) - 0xD800) << 10) + (next - 0xDC00), FH600);
    }
    AdvanceTable*& table = tables[tag.Style & 3];
    if (table == nullptr) table = &Face(tag.Style).Advances(FH600);
    return table->Get(c);
}

// Widths of the characters of one line at 600 dpi, character spacing included; characters of a
// run in another size (sub- and superscript) count two thirds. The measuring font keeps its
// height for every run and only takes the run's style.
int TvlxDrawText::MeasureLine(const String& text,
                              const TvlxHTMLTags& tags,
                              std::vector<int>& widths) const
{
    int spacing = RoundToInt<int>(FCharSpacing * K, OutOfRange::Saturate);
    widths.resize(text.size());
    const bool shaped = ShapedWidths(text, tags, widths);
    StyleTables tables{};
    int sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!shaped && i > 0 && IsLowSurrogate(text[i]) && IsHighSurrogate(text[i - 1])) {
            widths[i] = spacing; // the pair's advance sits on its first unit
            continue;
        }
        const TvlxHTMLTag& tag = tags[i];
        const int advance =
            shaped ? widths[i]
                   : CharWidth600(tag, text[i], i + 1 < text.size() ? text[i + 1] : 0, tables);
        sum += advance;
        const int width = advance + spacing;
        widths[i] = tag.Small ? RoundToInt<int>(width / 1.5, OutOfRange::Saturate) : width;
    }
    return sum;
}

// Joined and combining scripts are measured as shaped, so a line wraps and aligns at the width it
// prints with; only for lines in one style (a style change splits the shaping), else false.
bool TvlxDrawText::ShapedWidths(const String& text,
                                const TvlxHTMLTags& tags,
                                std::vector<int>& widths) const
{
    if (text.empty() || !NeedsShaping(text)) return false;
    for (size_t i = 1; i < text.size(); ++i)
        if (tags[i].Style != tags[0].Style) return false;
    widths.resize(text.size());
    ShapedCharAdvances(Face(tags[0].Style), FH600, text, FRTLReading, widths);
    return true;
}

int TvlxDrawText::PlainWidth600(const LayoutLine& line) const
{
    if (line.MeasuredWidth600 >= 0) return line.MeasuredWidth600;
    if (ShapedWidths(line.Text, line.Tags, FShapedScratch)) {
        int sum = 0;
        for (int w : FShapedScratch)
            sum += w;
        return sum;
    }
    int width = 0;
    StyleTables tables{};
    for (size_t i = 0; i < line.Text.size(); ++i) {
        if (i > 0 && IsLowSurrogate(line.Text[i]) && IsHighSurrogate(line.Text[i - 1])) continue;
        char16_t next = i + 1 < line.Text.size() ? line.Text[i + 1] : 0;
        width += CharWidth600(line.Tags[i], line.Text[i], next, tables);
    }
    return width;
}

int TvlxDrawText::LineWidth600(const LayoutLine& line) const
{
    int width = PlainWidth600(line) +
                RoundToInt<int>(double(line.Text.size()) * FCharSpacing * K, OutOfRange::Saturate);
    if (line.Flags & lfFirst) width += RoundToInt<int>(FParagraphGap * K, OutOfRange::Saturate);
    return width;
}

int TvlxDrawText::WrapWidth() const
{
    bool sideways = (FRotation >= 90 && FRotation <= 179) || (FRotation >= 270 && FRotation <= 359);
    return sideways ? FOriginalRect.Height() : FOriginalRect.Width();
}

void TvlxDrawText::SetText(StringView text)
{
    // Kept for a few lines: a long text once laid out should not hold its storage for good.
    constexpr size_t SpareLinesKept = 16;
    while (!FLines.empty() && FSpareLines.size() < SpareLinesKept) {
        FSpareLines.push_back(std::move(FLines.back()));
        FLines.pop_back();
    }
    FLines.clear();
    FPlainText.clear();
    FPlainText.reserve(text.size() + 8);
    FParser.Reset(FFontSize, FFont.Style, FFont.Color);
    String& line = FSourceLine;
    TvlxHTMLTags& tags = FSourceTags;
    ForEachSourceLine(text, [&](StringView source) {
        line.assign(source.empty() ? StringView(u" ") : source);
        FPlainText += line;
        FPlainText += u"\r\n";
        tags.clear();
        FParser.ExpandHTMLTags(line, tags, FHTMLTags);
        FParser.SkipPositions(2);
        WrapSourceLine(line, tags);
    });
}

void TvlxDrawText::AddLine(const String& plain,
                           const TvlxHTMLTags& tags,
                           size_t from,
                           size_t to,
                           bool hyphen,
                           int measuredWidth600)
{
    if (FSpareLines.empty()) {
        FLines.emplace_back();
    } else {
        FLines.push_back(std::move(FSpareLines.back()));
        FSpareLines.pop_back();
        FLines.back().Flags = 0;
    }
    LayoutLine& line = FLines.back();
    line.MeasuredWidth600 = measuredWidth600;
    line.Text.assign(plain, from, to - from);
    line.Tags.assign(tags.begin() + std::ptrdiff_t(from), tags.begin() + std::ptrdiff_t(to));
    if (hyphen) {
        line.Text.push_back(u'-');
        line.Tags.push_back(line.Tags.back());
    }
}

// Breaks one source line into wrapped lines. Indexes are 0-based here: R[i] is the running width
// up to and including character i, `s` the line start, `b` the last break position.
void TvlxDrawText::WrapSourceLine(String& plain, TvlxHTMLTags& tags)
{
    size_t firstLine = FLines.size();
    size_t n = plain.size();
    int w = WrapWidth();
    int limitFirst = RoundToInt<int>((w - FParagraphGap) * K, OutOfRange::Saturate);
    int limit = RoundToInt<int>(w * K, OutOfRange::Saturate);
    bool whole = n <= 1 || !FWordWrap;
    int measured = -1;
    if (!whole) {
        measured = MeasureLine(plain, tags, FWidths);
        FRunning.resize(n);
        int total = 0;
        for (size_t i = 0; i < n; ++i)
            FRunning[i] = total += FWidths[i];
        whole = FRunning[n - 1] < limitFirst;
    }
    if (whole) {
        AddLine(plain, tags, 0, n, false, measured);
    } else {
        const std::vector<int>& r = FRunning;
        size_t s = 0, b = 0;
        int offset = 0, current = limitFirst;
        for (size_t i = 0; i < n;) {
            if (plain[i] == ' ' && !(FHTMLTags && tags[i].DontWRAP)) b = i;
            if (r[i] - offset <= current) {
                ++i;
                continue;
            }
            if (b == s) {
                size_t k = 0;
                if (i == s) {
                    AddLine(plain, tags, s, s + 1, false); // one character wider than the line
                } else if (FWordBreak && (k = HyphenateWord(plain, s, i)) > 0) {
                    AddLine(plain, tags, s, s + k, true);
                    b = s + k - 1;
                } else {
                    AddLine(plain, tags, s, i, false);
                    b = i - 1;
                }
            } else {
                size_t k = FWordBreak ? HyphenateWord(plain, b + 1, i) : 0;
                if (k > 0) {
                    AddLine(plain, tags, s, b + 1 + k, true); // the blank stays inside
                    b += k;
                } else {
                    AddLine(plain, tags, s, b, false); // the blank belongs to neither line
                }
            }
            offset = r[b];
            s = b + 1;
            i = s;
            b = s;
            current = limit;
        }
        if (s < n) AddLine(plain, tags, s, n, false);
    }
    FLines[firstLine].Flags |= lfFirst;
    FLines.back().Flags |= lfLast;
}

void TvlxDrawText::SetParaBreaks(bool firstParaBreak, bool lastParaBreak)
{
    if (FLines.empty()) return;
    if (firstParaBreak) FLines.front().Flags &= uint8_t(~lfFirst);
    if (lastParaBreak) FLines.back().Flags &= uint8_t(~lfLast);
}

double TvlxDrawText::TextHeight() const
{
    return FH600 / K;
}

double TvlxDrawText::LineHeight() const
{
    return FH600 / K + FLineSpacing;
}

double TvlxDrawText::CalcHeight() const
{
    if (FLines.empty()) return 0;
    double height = LineHeight() * double(FLines.size());
    return FLineSpacing < 0 ? height - FLineSpacing : height;
}

double TvlxDrawText::CalcWidth() const
{
    int widest = 0;
    for (const LayoutLine& line : FLines)
        widest = std::max(widest, LineWidth600(line));
    return widest / K;
}

double TvlxDrawText::LineWidth(size_t index) const
{
    return index < FLines.size() ? LineWidth600(FLines[index]) / K : 0;
}

double TvlxDrawText::UnusedSpace() const
{
    double fitting = FOriginalRect.Height() + 1;
    double lines = std::trunc(fitting / LineHeight());
    if (lines <= 0) return 0;
    double unused = fitting - lines * LineHeight();
    // A full rectangle must differ from one in which nothing fits.
    return unused == 0 ? 0.0001 : unused;
}

String TvlxDrawText::WrappedText() const
{
    String text;
    for (const LayoutLine& line : FLines) {
        text += line.Text;
        text += u"\r\n";
    }
    return text;
}

String TvlxDrawText::GetOutBoundsText(bool& paraBreak)
{
    paraBreak = false;
    double fitting = FOriginalRect.Height() + 1;
    double fit = LineHeight() > 0 ? std::trunc(fitting / LineHeight()) : double(FLines.size());
    size_t n = fit <= 0 ? 0 : fit >= double(FLines.size()) ? FLines.size() : size_t(fit);
    if (n >= FLines.size()) return {};
    const TvlxHTMLTag first = FLines[n].Tags.front();
    bool endsWithHyphen = n > 0 && FWordBreak && FLines[n - 1].Text.ends_with(u'-');
    paraBreak = n > 0 && !(FLines[n - 1].Flags & lfLast);
    FLines.resize(n);

    size_t cut = std::min(FPlainText.size(), size_t(std::max(1, first.Position) - 1));
    String out = FPlainText.substr(cut);
    if (paraBreak && !out.empty() && out.front() == ' ') out.erase(0, 1);
    FPlainText.resize(cut);
    if (endsWithHyphen) FPlainText += u'-';
    if (!FHTMLTags) return out;
    // The continuation starts with the formatting of its first character.
    static constexpr char16_t Hex[] = u"0123456789ABCDEF";
    String prefix = u"<font color=\"#";
    for (int shift : {0, 8, 16}) {
        uint32_t v = (first.Color >> shift) & 0xFF;
        prefix += Hex[v >> 4];
        prefix += Hex[v & 15];
    }
    prefix += u"\">";
    if (first.Style & 4) prefix += u"<u>";
    if (first.Style & 2) prefix += u"<i>";
    if (first.Style & 1) prefix += u"<b>";
    return prefix + out;
}

} // namespace vl
