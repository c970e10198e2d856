// The barcode views: template loading, getting the value, and the geometry they draw (through a
// sink that records the shapes and texts).
#include "model/vector_sink.h"
#include "model/view_fixture.h"
#include "objects/barcode_2d_view.h"
#include "objects/barcode_view.h"

#include <algorithm>
#include <cmath>

namespace vl {
namespace {

using test::ViewTree;
using T = TvlxBarcodeType;

// Records what a view draws. Text measures 6 pixels per character at 9 points.
class RecordingSink final : public VectorSink
{
public:
    // One FillRect call in the absolute coordinates of the sink.
    struct Rect
    {
        double Left, Top, Width, Height;
        TColor Color;
    };
    // One Text call, with the font size and the baseline start point the view asked for.
    struct Run
    {
        String Text;
        double SizePt;
        VectorPoint Baseline;
        double Angle;
        TColor Color;
    };

    void FillRect(double l, double t, double w, double h, TColor c) override
    {
        Rects.push_back({l, t, w, h, c});
    }
    // Quads are dropped, so the tests see only rectangles.
    void FillQuad(const std::array<VectorPoint, 4>&, TColor) override {}
    void Text(StringView text,
              const TvlxFont&,
              double sizePt,
              VectorPoint p,
              double angle,
              TColor c) override
    {
        Texts.push_back({String(text), sizePt, p, angle, c});
    }
    double TextWidth(StringView text, const TvlxFont&, double sizePt) override
    {
        // Six pixels per character at 9 points, scaled in a straight line with size. For example,
        // "AB" at 18 points measures 6 × 2 × 18 / 9 = 24.
        return 6.0 * double(text.size()) * sizePt / 9;
    }
    // Ascent equals the point size and descent is a quarter of it, so 9 points gives 9 and 2.25.
    double Ascent(const TvlxFont&, double sizePt) override { return sizePt; }
    double Descent(const TvlxFont&, double sizePt) override { return sizePt / 4; }

    // Filters by colour, black by default, so that the tests count only bars.
    std::vector<Rect> Bars(TColor color = clBlack) const
    {
        std::vector<Rect> out;
        for (const Rect& r : Rects)
            if (r.Color == color) out.push_back(r);
        return out;
    }
    std::vector<String> TextsOf(TColor color) const
    {
        std::vector<String> out;
        for (const Run& r : Texts)
            if (r.Color == color) out.push_back(r.Text);
        return out;
    }

    std::vector<Rect> Rects;
    std::vector<Run> Texts;
};

// Adds the barcode view classes to the fixture's registrations so that LoadViews can read them.
struct BarcodeTree : ViewTree
{
    BarcodeTree() { RegisterBarcodeClasses(ClassRegistry::Global()); }
};

TEST(BarCodeView, LoadsFromTemplatesWithItsDefaults)
{
    BarcodeTree t;
    auto errors = t.LoadViews(R"(<TvlxBarCodeView Name="Bar1" Left="10" Top="5" Width="200"
        Height="60" BarType="bcCodeEAN13" Text="590123412345" CalcCheckSum="True" Zoom="2"
        Rotation="90" HAlign="haCenter" Font.Size="12" ParentFont="False"/>
        <TvlxBarCodeView Name="Bar2"/>
        <TvlxBarCode2DView Name="Qr1" BarType="bc2DDataMatrix" ErrorLevel="2" ModuleSize="3"
        QuietZone="1" ColorBar="255" Text="x"/>)");
    EXPECT_TRUE(errors.empty());
    auto* bar = t.Find<TvlxBarCodeView>(u"Bar1");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->BarType(), T::bcCodeEAN13);
    EXPECT_EQ(bar->Text(), u"590123412345");
    EXPECT_TRUE(bar->CalcCheckSum());
    EXPECT_DOUBLE_EQ(bar->Zoom(), 2);
    EXPECT_EQ(bar->Rotation(), 90);
    EXPECT_EQ(bar->HAlign(), THAlign::haCenter);
    // Font.Size 12 was given in the template.
    EXPECT_EQ(bar->Font().Size(), 9); // never above 9

    // Bar2 has no attributes, so every value checked here is a default.
    auto* plain = t.Find<TvlxBarCodeView>(u"Bar2");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->BarType(), T::bcCode39);
    EXPECT_EQ(plain->Text(), u"12345678");
    EXPECT_TRUE(plain->ShowText());
    EXPECT_FALSE(plain->CalcCheckSum());
    EXPECT_DOUBLE_EQ(plain->WideBarRatio(), 2);
    EXPECT_DOUBLE_EQ(plain->Zoom(), 1);
    EXPECT_EQ(plain->Color(), clNone);

    auto* qr = t.Find<TvlxBarCode2DView>(u"Qr1");
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->BarType(), TvlxBarcode2DType::bc2DDataMatrix);
    EXPECT_EQ(qr->ErrorLevel(), 2);
    EXPECT_DOUBLE_EQ(qr->ModuleSize(), 3);
    EXPECT_EQ(qr->QuietZone(), 1);
    // ColorBar "255" is expected to read back as clRed.
    EXPECT_EQ(qr->ColorBar(), clRed);
}

TEST(BarCodeView, TakesItsTextFromTheExpression)
{
    BarcodeTree t;
    // The fixture host answers this expression with "A-17". Without the entry it would answer
    // "?Order.No".
    t.Report->Values[u"Order.No"] = u"A-17";
    auto* bar = t.Add<TvlxBarCodeView>(0, 0, 100, 40);
    bar->SetExpression(u"Order.No");
    // BeforePrint is called before GetData, in the order the test expects the view to need.
    bar->BeforePrint();
    bar->GetData();
    EXPECT_EQ(bar->Text(), u"A-17");
}

TEST(BarCodeView, SizesItselfToTheSymbol)
{
    struct Case
    {
        const char* Name;
        T Type;
        StringView Text;
        double Zoom;
        int32_t Rotation;
        THAlign Align;
        double Left, Width, Height; // after drawing; the view starts at 100, 0, 300 x 50
    };
    // EAN-13: 95 modules and an 8-pixel quiet zone on the left; Code 39 "1": start, "1" and
    // stop of 12 modules each, two 1-module gaps.
    const Case cases[] = {
        {"EAN-13 zoom 1", T::bcCodeEAN13, u"5901234123457", 1, 0, THAlign::haLeft, 100, 103, 50},
        {"zoom 0 counts as 1",
         T::bcCodeEAN13,
         u"5901234123457",
         0,
         0,
         THAlign::haLeft,
         100,
         103,
         50},
        {"zoom 2", T::bcCode39, u"1", 2, 0, THAlign::haLeft, 100, 76, 50},
        {"right aligned", T::bcCode39, u"1", 1, 0, THAlign::haRight, 100 + 300 - 38, 38, 50},
        {"centred", T::bcCode39, u"1", 1, 0, THAlign::haCenter, 100 + (300 - 38) / 2.0, 38, 50},
        {"rotated 90 changes the height", T::bcCode39, u"1", 1, 90, THAlign::haRight, 100, 300, 38},
        {"rotated 270", T::bcCode39, u"1", 2, 270, THAlign::haLeft, 100, 300, 76},
        {"UPC-A quiet zones",
         T::bcCodeUPC_A,
         u"036000291452",
         1,
         180,
         THAlign::haLeft,
         100,
         112,
         50},
    };
    // Each case uses a fresh tree. The first two cases give 95 + 8 = 103. For Code 39, 3 × 12 + 2
    // = 38 pixels, or 76 at zoom 2. Right alignment gives a left of 100 + 300 − 38 = 362, and
    // centring gives 231. When rotated by 90 or 270, the symbol length becomes the height while
    // Left and Width stay at 100 and 300.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BarcodeTree t;
        auto* bar = t.Add<TvlxBarCodeView>(100, 0, 300, 50);
        bar->SetBarType(c.Type);
        bar->SetText(String(c.Text));
        bar->SetZoom(c.Zoom);
        bar->SetRotation(c.Rotation);
        bar->SetHAlign(c.Align);
        RecordingSink sink;
        // Drawing resizes and moves the view to fit the symbol. It does this as a side effect
        // while returning true.
        EXPECT_TRUE(bar->DrawVectors(sink));
        EXPECT_DOUBLE_EQ(bar->Left(), c.Left);
        EXPECT_DOUBLE_EQ(bar->Width(), c.Width);
        EXPECT_DOUBLE_EQ(bar->Height(), c.Height);
        // No red text means the encoding succeeded.
        EXPECT_TRUE(sink.TextsOf(clRed).empty());
    }
}

TEST(BarCodeView, DrawsBarsAndTextInTheEngineGeometry)
{
    BarcodeTree t;
    // The width of 1 is a placeholder. Drawing resizes the view to 206.
    auto* bar = t.Add<TvlxBarCodeView>(10, 20, 1, 60);
    bar->SetBarType(T::bcCodeEAN13);
    bar->SetText(u"5901234123457");
    bar->SetZoom(2);
    RecordingSink sink;
    bar->DrawVectors(sink);
    // The bars span (95 modules + 8) x 2 = 206 pixels less the 8-pixel quiet zone.
    const double scale = (206.0 - 8) / 95;
    const auto bars = sink.Bars();
    ASSERT_FALSE(bars.empty());
    EXPECT_DOUBLE_EQ(bars.front().Left, 10 + 8);
    EXPECT_DOUBLE_EQ(bars.front().Width, scale);
    // Guard bars run from the top to L - textH div 2 with L = round(60 / scale) modules.
    const double l = std::nearbyint(60 / scale);
    // With l = round(60 / 2.084) = 29, the guard bar height is (29 − 7) × 60 / 29, about 45.5.
    EXPECT_NEAR(bars.front().Height, (l - 14 / 2) * 60 / l, 1e-9);
    const double lastRight = bars.back().Left + bars.back().Width;
    EXPECT_NEAR(lastRight, 10 + 206, 1e-9);
    // Two bars in each of the three guards and in each of the twelve digits.
    EXPECT_EQ(bars.size(), 30u);

    ASSERT_EQ(sink.Texts.size(), 3u);
    EXPECT_EQ(sink.Texts[0].Text, u"5");
    EXPECT_EQ(sink.Texts[1].Text, u"901234");
    EXPECT_EQ(sink.Texts[2].Text, u"123457");
    // The leading digit sits in the quiet zone, 8 modules left of the first bar. The second piece
    // starts after the 3-module start guard. The text size is the 9-point font scaled by the
    // module width.
    EXPECT_NEAR(sink.Texts[0].Baseline.X, 10 + 8 - 8 * scale, 1e-9);
    EXPECT_NEAR(sink.Texts[1].Baseline.X, 10 + 8 + 3 * scale, 1e-9);
    EXPECT_NEAR(sink.Texts[1].SizePt, 9 * scale, 1e-9);
    EXPECT_EQ(sink.Texts[1].Angle, 0);
    EXPECT_EQ(sink.Texts[1].Color, clBlack);
}

TEST(BarCodeView, RotationTurnsBarsAndText)
{
    struct Case
    {
        int32_t Rotation;
        double Angle;
        bool BarsHorizontal;
    };
    // The default symbol is used with "AB". At 90 and 270 the bars lie across, so they are wider
    // than tall. The text angle must equal the rotation.
    const Case cases[] = {{0, 0, false}, {90, 90, true}, {180, 180, false}, {270, 270, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Rotation);
        BarcodeTree t;
        auto* bar = t.Add<TvlxBarCodeView>(0, 0, 80, 80);
        bar->SetText(u"AB");
        bar->SetRotation(c.Rotation);
        RecordingSink sink;
        bar->DrawVectors(sink);
        ASSERT_EQ(sink.Texts.size(), 1u);
        EXPECT_EQ(sink.Texts[0].Text, u"AB");
        EXPECT_EQ(sink.Texts[0].Angle, c.Angle);
        const auto bars = sink.Bars();
        ASSERT_FALSE(bars.empty());
        const auto& first = bars.front();
        EXPECT_EQ(first.Width > first.Height, c.BarsHorizontal);
        // Every bar has to stay inside the view's absolute bounds, within a tolerance of 1e-9.
        for (const auto& b : bars) {
            EXPECT_GE(b.Left, bar->AbsLeft() - 1e-9);
            EXPECT_GE(b.Top, bar->AbsTop() - 1e-9);
            EXPECT_LE(b.Left + b.Width, bar->AbsLeft() + bar->Width() + 1e-9);
            EXPECT_LE(b.Top + b.Height, bar->AbsTop() + bar->Height() + 1e-9);
        }
    }
}

TEST(BarCodeView, ShowTextOffDrawsNoText)
{
    BarcodeTree t;
    auto* bar = t.Add<TvlxBarCodeView>(0, 0, 80, 40);
    bar->SetShowText(false);
    RecordingSink sink;
    bar->DrawVectors(sink);
    EXPECT_TRUE(sink.Texts.empty());
    // With no text to make room for, the bars fill the whole 40-pixel height.
    EXPECT_DOUBLE_EQ(sink.Bars().front().Height, 40);
}

TEST(BarCodeView, EncodingErrorsAreDrawnInRed)
{
    struct Case
    {
        T Type;
        StringView Text;
        const char* Message;
        double Width; // sized by the fallback text 12345678
    };
    const Case cases[] = {
        {T::bcCodeEAN8, u"123456789", "Invalid Text len (EAN8)", 67},
        {T::bcCodeEAN13, u"12x", "Barcode must be numeric", 103},
        {T::bcCode93, u"a", "TvlxBarcode:Code93 bad Data <a>", 109},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        BarcodeTree t;
        auto* bar = t.Add<TvlxBarCodeView>(0, 0, 300, 40);
        bar->SetBarType(c.Type);
        bar->SetText(String(c.Text));
        RecordingSink sink;
        // A failed encoding still counts as drawn. It draws red text and no bars.
        EXPECT_TRUE(bar->DrawVectors(sink));
        EXPECT_TRUE(sink.Bars().empty());
        std::string red;
        // The red runs are joined with spaces, so a message drawn as several runs still compares
        // as one string.
        for (const String& s : sink.TextsOf(clRed))
            red += (red.empty() ? "" : " ") + ToUtf8(s);
        EXPECT_EQ(red, c.Message);
        EXPECT_DOUBLE_EQ(bar->Width(), c.Width);
        // The message is expected to start 2 pixels in.
        EXPECT_DOUBLE_EQ(sink.Texts.front().Baseline.X, 2);
    }
}

TEST(BarCode2DView, DrawsModulesAndSizesToTheSymbol)
{
    BarcodeTree t;
    auto* qr = t.Add<TvlxBarCode2DView>(50, 0, 10, 10);
    qr->SetText(u"HELLO");
    qr->SetModuleSize(2);
    qr->SetQuietZone(4);
    qr->SetHAlign(THAlign::haRight);
    RecordingSink sink;
    EXPECT_TRUE(qr->DrawVectors(sink));
    // Version 1 QR: 21 x 21 modules, 4 light modules around.
    EXPECT_DOUBLE_EQ(qr->Width(), (21 + 8) * 2);
    EXPECT_DOUBLE_EQ(qr->Height(), (21 + 8) * 2);
    EXPECT_DOUBLE_EQ(qr->Left(), 50 + 10 - 58);
    const auto dark = sink.Bars();
    ASSERT_FALSE(dark.empty());
    // The top-left finder pattern starts 4 modules in and is 7 modules wide.
    EXPECT_DOUBLE_EQ(dark.front().Left, qr->Left() + 8);
    EXPECT_DOUBLE_EQ(dark.front().Top, qr->AbsTop() + 8);
    EXPECT_DOUBLE_EQ(dark.front().Width, 14);
    // No dark module may reach into the left or right quiet zone.
    for (const auto& r : dark) {
        EXPECT_GE(r.Left, qr->Left() + 8 - 1e-9);
        EXPECT_LE(r.Left + r.Width, qr->Left() + qr->Width() - 8 + 1e-9);
    }
}

TEST(BarCode2DView, TextsTheSymbologyCannotHoldAreDrawnInRed)
{
    BarcodeTree t;
    auto* micro = t.Add<TvlxBarCode2DView>(0, 0, 120, 60);
    micro->SetBarType(TvlxBarcode2DType::bc2DMicroQR);
    // One hundred letters are too many for Micro QR.
    micro->SetText(String(100, u'A'));
    RecordingSink sink;
    EXPECT_TRUE(micro->DrawVectors(sink));
    EXPECT_TRUE(sink.Bars().empty());
    EXPECT_FALSE(sink.TextsOf(clRed).empty());
    // The view is expected to keep its 120 width here. The 1D error cases in
    // EncodingErrorsAreDrawnInRed instead resize to the fallback text.
    EXPECT_DOUBLE_EQ(micro->Width(), 120);
}

} // namespace
} // namespace vl
