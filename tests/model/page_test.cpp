/*
 * Checks a report page's paper codes, sides, orientation, margins and columns, and how it lays out
 * its bands, by setting properties directly on standalone pages or on pages inside a report.
 * Setting a paper code fills in the millimetre sides, and the pixel size follows from them.
 * Turning the orientation swaps the sides and rotates the margins. Columns split the width left
 * between the margins. AlignChildren then sizes each band either to that printable width or to a
 * column.
 */
#include "base/exception.h"
#include "base/limits.h"
#include "model/band_kinds.h"
#include "model/data_band.h"
#include "model/report.h"
#include "model/report_page.h"
#include "support/report_fixtures.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

// One paper code case: the code and orientation to set, and the sides expected in millimetres and
// in pixels.
struct PaperCase
{
    const char* What;
    int32_t Code;
    TPrinterOrientation Orientation;
    double WidthMm;
    double HeightMm;
    double WidthPx;
    double HeightPx;
};

TEST(TvlxReportPage, PaperCodesTakeTheirSizeTurnedForLandscape)
{
    // Each pixel side is the millimetre side times about 3.78, rounded. For example, 215.9 mm
    // gives 816 and 297 mm gives 1123. Landscape rows list the sides already swapped. Code 50
    // checks that a code past the unknown 48 and 49 still maps to a size.
    const PaperCase cases[] = {
        {"A4", 9, TPrinterOrientation::poPortrait, 210, 297, 794, 1123},
        {"A4 landscape", 9, TPrinterOrientation::poLandscape, 297, 210, 1123, 794},
        {"letter", 1, TPrinterOrientation::poPortrait, 215.9, 279.4, 816, 1056},
        {"A3 landscape", 8, TPrinterOrientation::poLandscape, 420, 297, 1587, 1123},
        {"last code", 68, TPrinterOrientation::poPortrait, 322, 445, 1217, 1682},
        {"after the gap", 50, TPrinterOrientation::poPortrait, 235.5, 304.8, 890, 1152},
    };
    for (const PaperCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh page for each case, so that an earlier case's size cannot leak into the next
        // one.
        TvlxReportPage page;
        // Orientation is set before the code, so this also checks that the code's size comes out
        // turned for a page that is already landscape.
        page.SetOrientation(c.Orientation);
        page.SetPaperSize(c.Code);
        EXPECT_EQ(page.PaperSize(), c.Code);
        EXPECT_DOUBLE_EQ(page.PaperWidth(), c.WidthMm);
        EXPECT_DOUBLE_EQ(page.PaperHeight(), c.HeightMm);
        EXPECT_EQ(page.Width(), c.WidthPx);
        EXPECT_EQ(page.Height(), c.HeightPx);
    }
}

TEST(TvlxReportPage, UnknownAndCustomCodesKeepTheSize)
{
    // None of these codes has a size: values below one, the gap at 48 and 49, and values past 68.
    // The page records the code but keeps the sides it had.
    for (int32_t code : {0, -3, 48, 49, 69, 255, 256, 300}) {
        SCOPED_TRACE(code);
        TvlxReportPage page;
        // Starts from the portrait 148 x 210 size, so the check below shows those sides are kept
        // and not reset to a default.
        page.SetPaperSize(11); // A5
        page.SetPaperSize(code);
        EXPECT_EQ(page.PaperSize(), code);
        EXPECT_EQ(page.PaperWidth(), 148);
        EXPECT_EQ(page.PaperHeight(), 210);
    }
}

TEST(TvlxReportPage, PaperSidesAreRoundedAndMakeTheSizeCustom)
{
    TvlxReportPage page;
    // A new page starts as code 9, at 794 x 1123 pixels.
    EXPECT_EQ(page.PaperSize(), 9);
    EXPECT_EQ(page.Width(), 794);
    EXPECT_EQ(page.Height(), 1123);
    // Setting one side by hand switches the code to CustomPaperSize. The millimetre value is
    // rounded to 8 decimals, so 100.123456789 becomes 100.12345679.
    page.SetPaperWidth(100.123456789);
    EXPECT_EQ(page.PaperSize(), CustomPaperSize);
    EXPECT_DOUBLE_EQ(page.PaperWidth(), 100.12345679);
    page.SetPaperHeight(50);
    EXPECT_EQ(page.Width(), 378);  // 378.419...
    EXPECT_EQ(page.Height(), 189); // 188.9765
    // Setting the code and both sides in one call clears the custom state, and the pixel size
    // follows.
    page.SetSizeAndDimensions(9, 210, 297);
    EXPECT_EQ(page.PaperSize(), 9);
    EXPECT_EQ(page.Height(), 1123);
}

TEST(TvlxReportPage, OrientationRotatesPaperAndMargins)
{
    TvlxReportPage page;
    // Each margin gets a different value, so the rotation below can be traced one margin at a
    // time.
    page.SetLeftMargin(1);
    page.SetRightMargin(2);
    page.SetTopMargin(3);
    page.SetBottomMargin(4);
    page.SetOrientation(TPrinterOrientation::poLandscape);
    EXPECT_EQ(page.PaperWidth(), 297);
    EXPECT_EQ(page.PaperHeight(), 210);
    EXPECT_EQ(page.Width(), 1123);
    // Towards landscape: left <- top, right <- bottom, top <- right, bottom <- left.
    EXPECT_EQ(page.LeftMargin(), 3);
    EXPECT_EQ(page.RightMargin(), 4);
    EXPECT_EQ(page.TopMargin(), 2);
    EXPECT_EQ(page.BottomMargin(), 1);
    // Setting the orientation the page already has swaps nothing. Without this guard the sides and
    // margins would turn twice.
    page.SetOrientation(TPrinterOrientation::poLandscape); // no change: nothing turns
    EXPECT_EQ(page.PaperWidth(), 297);
    // Turning back to portrait undoes the rotation exactly, so every margin returns to its first
    // value.
    page.SetOrientation(TPrinterOrientation::poPortrait);
    EXPECT_EQ(page.PaperWidth(), 210);
    EXPECT_EQ(page.LeftMargin(), 1);
    EXPECT_EQ(page.RightMargin(), 2);
    EXPECT_EQ(page.TopMargin(), 3);
    EXPECT_EQ(page.BottomMargin(), 4);
}

TEST(TvlxReportPage, ColumnsDivideThePrintableWidth)
{
    TvlxReportPage page;
    page.SetLeftMargin(10);
    page.SetRightMargin(10);
    page.SetColumns(3);
    // The printable width is 210 - 10 - 10 = 190 mm, and with 3 columns each is 63.333 mm wide.
    // The positions are stored as text at 0, 1 and 2 column widths.
    EXPECT_DOUBLE_EQ(page.ColumnWidth(), 190.0 / 3);
    ASSERT_EQ(page.ColumnPositions().Count(), 3u);
    EXPECT_EQ(page.ColumnPositions()[0], u"0");
    EXPECT_EQ(page.ColumnPositions()[1].substr(0, 6), u"63.333");
    EXPECT_EQ(page.ColumnPositions()[2].substr(0, 7), u"126.666");
    EXPECT_NEAR(page.ColumnPositionMm(2), 2 * 190.0 / 3, 1e-9);

    // A count of 0 clears the position list but leaves ColumnWidth as it was.
    page.SetColumns(0);
    EXPECT_TRUE(page.ColumnPositions().Empty());
    EXPECT_DOUBLE_EQ(page.ColumnWidth(), 190.0 / 3); // kept: only a count above 0 recomputes
}

TEST(TvlxReportPage, ColumnPositionsReadBackWithEitherSeparatorOrFallBack)
{
    TvlxReportPage page;
    page.SetColumnWidth(50);
    StringList positions;
    // The second entry uses a comma decimal separator and the third is not a number, so both
    // parsing paths and the fallback are exercised.
    positions.SetText(u"0\r\n12,5\r\nwide\r\n");
    page.SetColumnPositions(positions);
    EXPECT_EQ(page.ColumnPositionMm(0), 0);
    EXPECT_EQ(page.ColumnPositionMm(1), 12.5);
    // With ColumnWidth 50, the entry "wide" falls back to 2 * 50 = 100. Index 7 lies past the list
    // and also falls back, to 7 * 50 = 350.
    EXPECT_EQ(page.ColumnPositionMm(2), 100); // no number: index * ColumnWidth
    EXPECT_EQ(page.ColumnPositionMm(7), 350); // past the list
}

TEST(TvlxReportPage, ColumnCountIsBounded)
{
    TvlxReportPage page;
    page.SetColumns(limits::PageMaxColumns);
    EXPECT_EQ(page.ColumnPositions().Count(), size_t(limits::PageMaxColumns));
    // Going one over the limit throws ELimitExceeded, and the count stays at the limit.
    EXPECT_THROW(page.SetColumns(limits::PageMaxColumns + 1), ELimitExceeded);
    EXPECT_EQ(page.Columns(), limits::PageMaxColumns);
}

TEST(TvlxReportPage, PageCountBelowOneIsIgnored)
{
    TvlxReportPage page;
    // Zero and negative counts are dropped, so the last valid count, 4, remains.
    page.SetPageCount(4);
    page.SetPageCount(0);
    page.SetPageCount(-2);
    EXPECT_EQ(page.PageCount(), 4);
}

// A report holding one page, with a helper that adds bands to that page. Report is declared before
// Page, so it is built first and the page can be created inside it.
struct PageTree
{
    EngineReport Report;
    TvlxReportPage* Page = TvlxComponent::Create<TvlxReportPage>(&Report);

    template <class T>
    T* Band(double left, double top, double height)
    {
        // Every band is 10 px wide, so any width that changes shows AlignChildren at work.
        auto* band = TvlxComponent::Create<T>(Page);
        band->SetBounds(left, top, 10, height);
        return band;
    }
};

TEST(TvlxReportPage, AlignChildrenSizesBandsToColumnsAndPrintableArea)
{
    PageTree t;
    // Margins of 10 and 10 leave 190 mm of width, and margins of 20 and 17 leave 297 - 37 = 260 mm
    // of height. Two columns make each column 95 mm.
    t.Page->SetLeftMargin(10);
    t.Page->SetRightMargin(10);
    t.Page->SetTopMargin(20);
    t.Page->SetBottomMargin(17);
    t.Page->SetColumns(2);
    auto* title = t.Band<TvlxReportTitle>(0, 0, 20);
    auto* header = t.Band<TvlxPageHeader>(0, 30, 20);
    auto* data = t.Band<TvlxMasterData>(0, 60, 20);
    auto* footer = t.Band<TvlxFooter>(5, 90, 20);
    auto* vertical = t.Band<TvlxMasterData>(40, 0, 20);
    // A vertical data band keeps its own width, and its height is set to the printable height
    // instead.
    vertical->FVertical = true;
    auto* overlay = t.Band<TvlxOverlay>(0, 200, 20);

    // The page itself ends up with its paper size in pixels again after the bands are aligned.
    t.Page->AlignChildren();
    double printableWidth = 190 * PixelsPerMm;
    double columnWidth = 95 * PixelsPerMm;
    EXPECT_DOUBLE_EQ(title->Width(), printableWidth);
    EXPECT_DOUBLE_EQ(header->Width(), printableWidth);
    EXPECT_DOUBLE_EQ(overlay->Width(), printableWidth);
    EXPECT_DOUBLE_EQ(data->Width(), columnWidth);
    EXPECT_DOUBLE_EQ(footer->Width(), columnWidth);
    EXPECT_DOUBLE_EQ(vertical->Width(), 10);
    EXPECT_DOUBLE_EQ(vertical->Height(), 260 * PixelsPerMm);
    EXPECT_EQ(t.Page->Width(), 794); // back to the paper in pixels
    EXPECT_EQ(t.Page->Height(), 1123);

    // With one column, a footer that starts 5 px in gets the printable width less that offset.
    t.Page->SetColumns(1);
    t.Page->AlignChildren();
    EXPECT_DOUBLE_EQ(footer->Width(), printableWidth - 5); // one column: width less its left
}

TEST(TvlxReportPage, FindBandCountsSubclasses)
{
    PageTree t;
    // The detail band is added before the master band, so a search by the shared data band class
    // returns the detail band.
    auto* title = t.Band<TvlxReportTitle>(0, 0, 1);
    auto* detail = t.Band<TvlxDetailData>(0, 0, 1);
    t.Band<TvlxMasterData>(0, 0, 1);
    EXPECT_EQ(t.Page->FindBand<TvlxReportTitle>(), title);
    EXPECT_EQ(t.Page->FindBand<TvlxDataBand>(), detail);
    EXPECT_EQ(t.Page->FindBand<TvlxPageFooter>(), nullptr);
}

} // namespace
} // namespace vl
