// Views that draw themselves as vectors: the writer's sink turns their rectangles, quadrilaterals
// and texts into page content (real, extractable text in an embedded font), draws the frame after
// them, and rasterises a view that declines.
#include "model/font.h"
#include "model/vector_sink.h"
#include "model/view.h"
#include "pdf/pdf_document_fixture.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace vl {

using test::CountOf;
using test::PdfDocumentTest;

namespace {

// Draws two red rectangles, a blue quadrilateral and two texts when `Vectors` is set.
class SketchView : public TvlxView, public VectorDrawable
{
public:
    bool DrawVectors(VectorSink& sink) override
    {
        if (!Vectors) return false;
        sink.FillRect(AbsLeft(), AbsTop(), 40, 20, clRed);
        sink.FillRect(AbsLeft() + 50, AbsTop(), 10, 20, clRed);
        sink.FillQuad({{{AbsLeft(), AbsTop() + 30},
                        {AbsLeft() + 10, AbsTop() + 30},
                        {AbsLeft() + 10, AbsTop() + 40},
                        {AbsLeft(), AbsTop() + 40}}},
                      0xFF0000);
        TvlxFont font;
        sink.Text(u"Sketch 42", font, 12, {AbsLeft(), AbsTop() + 60}, 0, clBlack);
        sink.Text(u"Up", font, 6, {AbsLeft(), AbsTop() + 90}, 90, clNone);
        MeasuredWidth = sink.TextWidth(u"Sketch 42", font, 12);
        SetWidth(80); // a view may size itself while it draws
        return true;
    }
    bool Vectors = true;
    double MeasuredWidth = 0;
};

std::string Fixed(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return buffer;
}

class VectorSinkTest : public PdfDocumentTest
{
protected:
    VectorSinkTest()
    {
        Export.SetCompressed(false);
        Export.SetEmbeddedFonts(true);
        Start();
        Export.BeginPage(test::A4Page);
    }

    std::string Render(TvlxView& view)
    {
        const size_t before = Export.Content().Bytes().size();
        Export.ExportObject(&view);
        return Export.Content().Bytes().substr(before);
    }
};

} // namespace

TEST_F(VectorSinkTest, ShapesAndTextBecomePageContent)
{
    SketchView view;
    view.SetBounds(100, 200, 300, 100);
    view.MutableFrame().SetTyp(TvlxFrameTypes{TvlxFrameType::ftTop});
    const std::string content = Render(view);
    const PdfPageContent& c = Export.Content();

    // Both red rectangles share one fill; the quadrilateral gets its own.
    const std::string rects = ColorOperands(clRed) + " rg\r\n" + Fixed(c.X(100)) + " " +
                              Fixed(c.Y(220)) + " 30.00 15.00 re\r\n" + Fixed(c.X(150)) + " " +
                              Fixed(c.Y(220)) + " 7.50 15.00 re\r\nf\r\n";
    EXPECT_NE(content.find(rects), std::string::npos) << content;
    EXPECT_NE(content.find(Fixed(c.X(100)) + " " + Fixed(c.Y(240)) + " l\r\nh\r\nf\r\n"),
              std::string::npos)
        << content;
    // Text: size and angle in the text matrix, the colour clNone written as black.
    EXPECT_NE(content.find(" 1 Tf\r\n0 0 0 rg\r\n12.00 0.00 0.00 12.00 " + Fixed(c.X(100)) + " " +
                           Fixed(c.Y(260)) + " Tm\r\n<"),
              std::string::npos)
        << content;
    EXPECT_NE(content.find("0.00 6.00 -6.00 0.00 "), std::string::npos) << content;
    EXPECT_EQ(CountOf(content, "BT\r\n"), 2);
    // The frame comes last, along the width the view gave itself.
    const size_t frame = content.rfind(" m\r\n");
    ASSERT_NE(frame, std::string::npos);
    EXPECT_GT(frame, content.rfind("ET\r\n"));
    EXPECT_NE(content.find(Fixed(c.X(180)) + " " + Fixed(c.Y(200)) + " l\r\nS\r\n"),
              std::string::npos)
        << content;
    // Liberation Sans at 12 points: "Sketch 42" is about 53 points wide.
    EXPECT_NEAR(view.MeasuredWidth * 0.75, 53, 4);

    Export.EndPage();
    Written("vector_sink.pdf");
    ExpectValid();
    EXPECT_NE(test::RunTool("pdftotext '" + Path + "' -").Output.find("Sketch 42"),
              std::string::npos);
    // Embedded (and subset to the glyphs used).
    const std::string fonts = Tool("pdffonts").Output;
    EXPECT_NE(fonts.find("CID TrueType      Identity-H       yes no  yes"), std::string::npos)
        << fonts;
}

TEST_F(VectorSinkTest, AViewThatDeclinesIsRasterised)
{
    SketchView view;
    view.Vectors = false;
    view.SetBounds(10, 10, 40, 30);
    const std::string content = Render(view);
    EXPECT_NE(content.find("/Im0 Do"), std::string::npos) << content;
    EXPECT_EQ(content.find("BT"), std::string::npos);
}

} // namespace vl
