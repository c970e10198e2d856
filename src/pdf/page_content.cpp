// Page content operators: coordinates, colours, dashes, paths, text lines and image placement.
#include "pdf/page_content.h"

#include "base/exception.h"
#include "pdf/pdf_objects.h"

#include <cstring>
#include <iterator>

namespace vl {

namespace {

// The RGB value of a report colour; system colours (negative) resolve to the usual desktop
// palette, clNone keeps its low three bytes.
uint32_t ResolveRgb(TColor color)
{
    // Non-negative colours are plain RGB in their low three bytes.
    if (color >= 0) return uint32_t(color) & 0xFFFFFF;
    // Indexes of the platform's system colours (the low byte of 0x800000xx values).
    static constexpr uint32_t SystemColors[] = {
        0xC8C8C8, 0xA56E3A, 0x6A240A, 0x808080, 0xF0F0F0, 0xFFFFFF, 0x000000, 0x000000,
        0x000000, 0xFFFFFF, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
        0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
        0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xD77800, 0xF0F0F0};
    // The low byte indexes the table; any index past its end gives 0.
    const uint32_t index = uint32_t(color) & 0xFF;
    return index < std::size(SystemColors) ? SystemColors[index] : 0;
}

} // namespace

std::string ColorOperands(TColor color)
{
    // The two commonest colours skip formatting.
    if (color == clBlack) return "0 0 0";
    if (color == clWhite) return "1 1 1";
    const uint32_t rgb = ResolveRgb(color);
    std::string out;
    // The low byte is written first, then the middle and high bytes, each scaled from 0-255 to 0-1
    // for the rg/RG operands. Example: 0x0000FF gives the values 1, 0, 0.
    AppendCoord(out, double(rgb & 0xFF) / 255);
    out += ' ';
    AppendCoord(out, double((rgb >> 8) & 0xFF) / 255);
    out += ' ';
    AppendCoord(out, double((rgb >> 16) & 0xFF) / 255);
    return out;
}

std::string DashOperator(int style, double widthPx)
{
    // Solid lines, nearly all of them, need no lengths.
    if (style < 1 || style > 4) return "[] 0 d";
    // Lengths scale with the pen width: a dash is 6 widths and a dot 2. With widthPx 1.5, style 2
    // gives dot 3 then dash 9.
    const std::string dash = FormatCoord(widthPx * 6) + " ";
    const std::string dot = FormatCoord(widthPx * 2) + " ";
    switch (style) {
    case 1:
        return "[" + dash + "] 0 d";
    case 2:
        return "[" + dot + dash + "] 0 d";
    case 3:
        return "[" + dash + dash + dot + dash + "] 0 d";
    default: // 4
        return "[" + dash + dash + dot + dash + dot + dash + "] 0 d";
    }
}

// Only the buffer is cleared; the colour and stroke-style caches keep the text of their last key,
// which is still written out in full on every use.
void PdfPageContent::Reset(double heightPt, double marginLeftPt, double marginTopPt)
{
    FBuffer.clear();
    FHeight = heightPt;
    FMarginLeft = marginLeftPt;
    FMarginTop = marginTopPt;
}

void PdfPageContent::Line(std::string_view text)
{
    FBuffer += text;
    FBuffer += "\r\n";
}

void PdfPageContent::Raw(std::string_view text)
{
    FBuffer += text;
}

// The trailing space lets operands be chained before an operator written by Line, as in Num(w)
// then Line("w").
void PdfPageContent::Num(double value)
{
    char text[CoordMaxChars + 1];
    size_t length = WriteCoord(text, value);
    text[length++] = ' ';
    FBuffer.append(text, length);
}

void PdfPageContent::PointOperator(double xPt, double yPt, std::string_view op)
{
    // A page holds several such lines per view: each is formatted whole and appended once.
    constexpr size_t MaxOperator = 8;
    // The stack buffer holds two coordinates, two spaces, the operator and CR LF, so a longer
    // operator would overrun it.
    Expects(op.size() <= MaxOperator, "an operator of a few letters");
    char text[2 * (CoordMaxChars + 1) + MaxOperator + 2];
    size_t length = WriteCoord(text, xPt);
    text[length++] = ' ';
    length += WriteCoord(text + length, yPt);
    text[length++] = ' ';
    std::memcpy(text + length, op.data(), op.size());
    length += op.size();
    text[length++] = '\r';
    text[length++] = '\n';
    FBuffer.append(text, length);
}

const std::string& PdfPageContent::Operands(TColor color)
{
    // Only the formatted text is cached; FillColor and StrokeColor still write it each time. The
    // returned reference changes with the next different colour.
    if (color != FLastColor) {
        FLastColor = color;
        FLastColorResult = ColorOperands(color);
    }
    return FLastColorResult;
}

void PdfPageContent::FillColor(TColor color)
{
    FBuffer += Operands(color);
    FBuffer += " rg\r\n";
}

void PdfPageContent::StrokeColor(TColor color)
{
    FBuffer += Operands(color);
    FBuffer += " RG\r\n";
}

void PdfPageContent::LineWidth(double widthPt)
{
    Num(widthPt);
    Line("w");
}

void PdfPageContent::Dash(int style, double widthPx)
{
    Line(DashOperator(style, widthPx));
}

void PdfPageContent::StrokeStyle(TColor color, int dashStyle, double widthPx)
{
    const StrokeStyleKey key{color, dashStyle, widthPx};
    // A miss writes the colour, dash and width operators and copies exactly the text they
    // appended. A hit appends that same text again without formatting.
    if (key != FLastStrokeStyle) {
        // Written through this content's own operators, which then give the cached text.
        const size_t start = FBuffer.size();
        StrokeColor(color);
        Dash(dashStyle, widthPx);
        LineWidth(Len(widthPx));
        FLastStrokeStyleText.assign(FBuffer, start);
        FLastStrokeStyle = key;
        return;
    }
    FBuffer += FLastStrokeStyleText;
}

void PdfPageContent::StrokeSegment(double x1Pt, double y1Pt, double x2Pt, double y2Pt)
{
    StrokeSegment(CoordText(x1Pt), CoordText(y1Pt), CoordText(x2Pt), CoordText(y2Pt));
}

void PdfPageContent::StrokeSegment(std::string_view x1,
                                   std::string_view y1,
                                   std::string_view x2,
                                   std::string_view y2)
{
    Expects(x1.size() <= CoordMaxChars && y1.size() <= CoordMaxChars &&
                x2.size() <= CoordMaxChars && y2.size() <= CoordMaxChars,
            "coordinates in FormatCoord form");
    // The fixed pieces total 13 characters (" ", " m\r\n", " ", " l\r\nS\r\n"), within the 16
    // spare bytes beyond four coordinates.
    char text[4 * CoordMaxChars + 16];
    char* at = text;
    // Fixed pieces are copied by their literal sizes, which the compiler turns into stores.
    const auto put = [&at](const char* piece, size_t size) {
        std::memcpy(at, piece, size);
        at += size;
    };
    put(x1.data(), x1.size());
    put(" ", 1);
    put(y1.data(), y1.size());
    put(" m\r\n", 4);
    put(x2.data(), x2.size());
    put(" ", 1);
    put(y2.data(), y2.size());
    put(" l\r\nS\r\n", 7);
    FBuffer.append(text, size_t(at - text));
}

void PdfPageContent::MoveTo(double xPt, double yPt)
{
    PointOperator(xPt, yPt, "m");
}

void PdfPageContent::LineTo(double xPt, double yPt)
{
    PointOperator(xPt, yPt, "l");
}

void PdfPageContent::Rectangle(double xPt, double yPt, double wPt, double hPt)
{
    // Every framed or filled view writes one or two: formatted whole and appended once.
    char text[4 * (CoordMaxChars + 1) + 4];
    size_t length = 0;
    // The "x y w h re" operands, each followed by a space.
    for (double value : {xPt, yPt, wPt, hPt}) {
        length += WriteCoord(text + length, value);
        text[length++] = ' ';
    }
    std::memcpy(text + length, "re\r\n", 4);
    FBuffer.append(text, length + 4);
}

void PdfPageContent::TextLine(double xPt,
                              double yPt,
                              std::string_view glyphHex,
                              bool simulateBold,
                              bool simulateItalic,
                              double fontSize,
                              TColor fontColor)
{
    Line("BT");
    // Italic is simulated by a text matrix whose third value, 0.3333, shears glyphs to the right;
    // otherwise Td only moves to the start.
    if (simulateItalic) {
        Raw("1 0 0.3333 1 ");
        Num(xPt);
        Num(yPt);
        Line("Tm");
    } else {
        PointOperator(xPt, yPt, "Td");
    }
    // Bold is simulated with render mode 2, filling and stroking glyphs with a stroke of fontSize
    // / 35 in the font colour: 14 pt gives 0.4.
    if (simulateBold) {
        Raw("2 Tr ");
        Num(fontSize / 35);
        Raw("w ");
        Raw(Operands(fontColor));
        Line(" RG");
    }
    Raw("<");
    Raw(glyphHex);
    Line("> Tj");
    Line("ET");
    // The render mode outlives ET, so it is set back to fill for the text that follows.
    if (simulateBold) Line("0 Tr");
}

void PdfPageContent::Image(int index, double xPt, double yPt, double wPt, double hPt)
{
    // Between q and Q the cm matrix maps the image's unit square onto w x h at x, y, and Do paints
    // the resource named Im plus the index.
    Line("q");
    Num(wPt);
    Raw("0 0 ");
    Num(hPt);
    Num(xPt);
    Num(yPt);
    Line("cm");
    Line("/Im" + IntText(index) + " Do");
    Line("Q");
}

} // namespace vl
