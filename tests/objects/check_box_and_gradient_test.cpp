/*
 * Tests that check boxes and gradients draw and export as expected. A check box is exported to PDF
 * as raw path operators, and the test counts those operators in the page content. Its marks are
 * also drawn on a raster canvas, and single pixels are sampled there. The gradient tests cover the
 * default colours, the published Color property, the step-colour function and one edge case where
 * the drawing is a single pixel high. Each check builds its own view, so no state is shared
 * between tests.
 */
#include "objects/check_box_view.h"
#include "objects/gradient_view.h"
#include "pdf/pdf_document_fixture.h"
#include "platform/canvas/raster_surface.h"

#include <gtest/gtest.h>

namespace vl {

using test::CountOf;
using test::PdfDocumentTest;

TEST(CheckBoxView, NewBoxIsFiveMillimetresSquareAndChecked)
{
    TvlxCheckBoxView box;
    // Five millimetres at 96 px per inch is 5 × 96 / 25.4 ≈ 18.90 px on each side.
    EXPECT_NEAR(box.Width(), 5 * 96 / 25.4, 1e-9);
    EXPECT_NEAR(box.Height(), 5 * 96 / 25.4, 1e-9);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(box.CheckStyle(), TvlxCheckStyle::csCross);
    EXPECT_EQ(box.UncheckStyle(), TvlxUncheckStyle::usEmpty);
}

class CheckBoxAsShape : public PdfDocumentTest
{
protected:
    CheckBoxAsShape()
    {
        // Uncompressed content keeps the operators readable, so the substring counts below can
        // find them. The shape option makes the box come out as path operators rather than a
        // painted object.
        Export.SetCompressed(false);
        Export.SetCheckboxAsShape(true);
        Start();
        Export.BeginPage(test::A4Page);
    }

    // Measures the content size before the export and returns only the bytes that exporting view
    // appended, so the page setup written earlier is not counted.
    std::string Render(TvlxView& view)
    {
        const size_t before = Export.Content().Bytes().size();
        Export.ExportObject(&view);
        return Export.Content().Bytes().substr(before);
    }
};

TEST_F(CheckBoxAsShape, CheckedBoxIsOneStrokedLineAndUncheckedNothing)
{
    // Each case fixes whether the box is checked, whether it has a frame on all four sides and its
    // fill, and gives the expected path shape.
    const struct
    {
        bool Checked;
        bool Framed;
        TColor Fill;
        int Moves;       // " m " operators: the mark, and the box when framed on all sides
        const char* End; // "S" stroke only, "B" fill and stroke
    } cases[] = {
        {true, false, clNone, 1, "S"},
        {true, true, clNone, 2, "S"},
        {true, true, 0xFF, 2, "B"},
        {false, true, 0xFF, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Checked << c.Framed << c.Fill);
        TvlxCheckBoxView box;
        box.SetBounds(10, 10, 40, 40);
        box.SetChecked(c.Checked);
        box.SetColor(c.Fill);
        if (c.Framed)
            box.MutableFrame().SetTyp({TvlxFrameType::ftLeft,
                                       TvlxFrameType::ftRight,
                                       TvlxFrameType::ftTop,
                                       TvlxFrameType::ftBottom});
        const std::string content = Render(box);
        // The mark contributes one move and a full frame adds a second. A "Do" count of zero shows
        // that nothing was painted as an object.
        EXPECT_EQ(CountOf(content, " m "), c.Moves) << content;
        EXPECT_EQ(CountOf(content, "Do"), 0) << content;
        if (c.Moves > 0) {
            // When a path is written, it ends with its painting operator on a line of its own: "S"
            // for stroke only, or "B" for fill and stroke when a fill colour is set.
            EXPECT_NE(content.find(std::string("\r\n") + c.End + "\r\n"), std::string::npos);
        }
    }
}

TEST(CheckBoxView, MarksDifferWhereTheyShould)
{
    // Whether the mark covers a point of a 40 x 40 box drawn at scale 1 (thin lines are
    // antialiased, so any colour but the white background counts).
    auto pixel = [](bool checked, TvlxCheckStyle check, TvlxUncheckStyle uncheck, int x, int y) {
        TvlxCheckBoxView box;
        box.SetBounds(0, 0, 40, 40);
        box.SetChecked(checked);
        box.SetCheckStyle(check);
        box.SetUncheckStyle(uncheck);
        box.SetCheckColor(0xFF);
        RasterSurface canvas(40, 40);
        // Scale 1 at offset 0 maps the 40 × 40 box onto the 40 × 40 canvas pixel for pixel.
        box.Draw(canvas, 1, 1, 0, 0);
        return canvas.PixelColor(x, y) != 0xFFFFFF;
    };
    const bool red = true;
    const bool white = false;
    using C = TvlxCheckStyle;
    using U = TvlxUncheckStyle;
    // The cross and the check differ in the centre only by their symbol.
    EXPECT_EQ(pixel(true, C::csCross, U::usEmpty, 20, 20), red);
    // The check mark leaves the centre point uncovered, while the cross passes through it.
    EXPECT_EQ(pixel(true, C::csCheck, U::usEmpty, 20, 20), white);
    // (20, 8) lies on the vertical bar of the plus. The unchecked minus has no such bar but does
    // cover (10, 20) on its horizontal bar.
    EXPECT_EQ(pixel(true, C::csPlus, U::usEmpty, 20, 8), red);
    EXPECT_EQ(pixel(false, C::csPlus, U::usMinus, 20, 8), white);
    EXPECT_EQ(pixel(false, C::csPlus, U::usMinus, 10, 20), red);
    EXPECT_EQ(pixel(false, C::csCross, U::usEmpty, 20, 20), white);
    // An unchecked box with no mark leaves the centre blank, while the line cross reaches (30, 30)
    // on its diagonal.
    EXPECT_EQ(pixel(false, C::csCross, U::usLineCross, 30, 30), red);
}

TEST(GradientView, ColourReadsAsTheMiddleStep)
{
    TvlxGradientView view;
    // The defaults are white and 8421504, which is 0x808080.
    EXPECT_EQ(view.BeginColor(), 0xFFFFFF);
    EXPECT_EQ(view.EndColor(), 8421504);
    // White to grey (128, 128, 128) reads (192, 192, 192).
    EXPECT_EQ(view.MiddleColor(), 0xC0C0C0);
    const PropInfo* color = view.ClassType().FindProp(u"Color");
    ASSERT_NE(color, nullptr);
    // The published Color property reads back the same middle colour rather than either end.
    EXPECT_EQ(PropOrdinal(color->Get(view)), 0xC0C0C0);
}

// TColor keeps red in the low byte. At step 127 of 255, red goes from 255 towards 0 and gives
// 0x80, and blue goes from 0 towards 255 and gives 0x7F, hence 0x7F0080.
TEST(GradientView, StepColours)
{
    const struct
    {
        TColor Begin, End;
        int Step, Divisor;
        TColor Expected;
    } cases[] = {
        {0x0000FF, 0xFF0000, 0, 255, 0x0000FF},
        {0x0000FF, 0xFF0000, 255, 255, 0xFF0000},
        {0x0000FF, 0xFF0000, 127, 255, 0x7F0080},
        {0x808080, 0x808080, 77, 155, 0x808080}, // equal colours: one flat colour
        {0x123456, 0xABCDEF, 3, 0, 0x123456},    // no steps: the begin colour
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Step);
        EXPECT_EQ(GradientStepColor(c.Begin, c.End, c.Step, c.Divisor), c.Expected);
    }
}

TEST(GradientView, OnePixelHighCentreGradientTakesTheBeginColour)
{
    TvlxGradientView view;
    view.SetBounds(0, 0, 10, 1);
    view.SetBeginColor(0xFF);
    view.SetEndColor(0xFF0000);
    view.SetStyle(TvlxGradientStyle::gsVertCenter);
    RasterSurface canvas(10, 3);
    view.Draw(canvas, 1, 1, 0, 0);
    // A centre gradient one pixel high has room for only one step, so that step takes the begin
    // colour.
    EXPECT_EQ(canvas.PixelColor(5, 0), 0xFFu);
}

} // namespace vl
