// The report page: paper and orientation rules, page columns and band geometry.
#include "model/report_page.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/format_settings.h"
#include "base/limits.h"
#include "base/number_text.h"
#include "base/variant.h"
#include "base/whole_number.h"
#include "model/band.h"
#include "model/band_kinds.h"
#include "model/dataset_adapter.h"
#include "model/picture_view.h"
#include "model/prop_data.h"
#include "model/subreport.h"
#include "platform/component/class_builder.h"

#include <cmath>
#include <utility>

namespace vl {

const ClassInfo& TvlxReportPage::StaticClass()
{
    using P = TvlxReportPage;
    // Fields bound without setters, such as FMirrorMargins, FBin or FDuplex, are written directly
    // on load. Properties with setters go through them, so loading PaperWidth or PaperHeight also
    // marks the page as custom size and recomputes the pixel size.
    static const ClassInfo info =
        DescribeClass<P, TvlxPage>(u"TvlxReportPage")
            .Prop<&P::Orientation, &P::SetOrientation>(u"Orientation",
                                                       TPrinterOrientation::poPortrait)
            .Prop<&P::PaperWidth, &P::SetPaperWidth>(u"PaperWidth")
            .Prop<&P::PaperHeight, &P::SetPaperHeight>(u"PaperHeight")
            .Prop<&P::PaperSize, &P::SetPaperSize>(u"PaperSize")
            .Prop<&P::LeftMargin, &P::SetLeftMargin>(u"LeftMargin")
            .Prop<&P::RightMargin, &P::SetRightMargin>(u"RightMargin")
            .Prop<&P::TopMargin, &P::SetTopMargin>(u"TopMargin")
            .Prop<&P::BottomMargin, &P::SetBottomMargin>(u"BottomMargin")
            .Prop<&P::FMirrorMargins>(u"MirrorMargins", false)
            .Prop<&P::Columns, &P::SetColumns>(u"Columns", 0)
            .Prop<&P::ColumnWidth, &P::SetColumnWidth>(u"ColumnWidth")
            .Prop<&P::ColumnPositions, &P::SetColumnPositions>(u"ColumnPositions")
            .Prop<&P::FBin>(u"Bin", 7)
            .Prop<&P::FBinOtherPages>(u"BinOtherPages", 7)
            .Prop<&P::FBackPictureVisible>(u"BackPictureVisible", true)
            .Prop<&P::FBackPicturePrintable>(u"BackPicturePrintable", true)
            .Prop<&P::PageCount, &P::SetPageCount>(u"PageCount", 1)
            .Prop<&P::Color, &P::SetColor>(u"Color", clNone)
            .Prop<&P::Frame, &P::SetFrame>(u"Frame")
            .Prop<&P::DataSet, &P::SetDataSet>(u"DataSet")
            .Prop<&P::DataSetName, &P::SetDataSetName>(u"DataSetName")
            .Prop<&P::FDuplex>(u"Duplex", TDuplexMode::dmNone)
            .Prop<&P::FEndlessHeight>(u"EndlessHeight", false)
            .Prop<&P::FEndlessWidth>(u"EndlessWidth", false)
            .Prop<&P::FLargeDesignHeight>(u"LargeDesignHeight", false)
            .Prop<&P::FOutlineText>(u"OutlineText")
            .Prop<&P::FPrintIfEmpty>(u"PrintIfEmpty", true)
            .Prop<&P::FPrintOnPreviousPage>(u"PrintOnPreviousPage", false)
            .Prop<&P::FResetPageNumbers>(u"ResetPageNumbers", false)
            .Prop<&P::FTitleBeforeHeader>(u"TitleBeforeHeader", true)
            .Prop<&P::FHGuides>(u"HGuides")
            .Prop<&P::FVGuides>(u"VGuides")
            .Prop<&P::FOnAfterPrint>(u"OnAfterPrint")
            .Prop<&P::FOnBeforePrint>(u"OnBeforePrint")
            .Prop<&P::FOnManualBuild>(u"OnManualBuild")
            .Build();
    return info;
}

TvlxReportPage::TvlxReportPage()
    : FBackground(std::make_unique<TvlxPictureView>())
{
    // The background holder stretches its picture (aspect ratio off) and starts transparent.
    // UpdateDimensions gives the new page its pixel size from the initial paper fields.
    FBackground->SetKeepAspectRatio(false);
    FBackground->SetColor(clNone);
    SetBaseName(u"Page");
    UpdateDimensions();
}

TvlxReportPage::~TvlxReportPage() = default;

// ---- Background

TColor TvlxReportPage::Color() const
{
    // Color and Frame have no field on the page itself; they are stored in and read from the
    // background holder.
    return FBackground->Color();
}

void TvlxReportPage::SetColor(TColor value)
{
    FBackground->SetColor(value);
}

const TvlxFrame& TvlxReportPage::Frame() const
{
    return FBackground->Frame();
}

void TvlxReportPage::SetFrame(const TvlxFrame& value)
{
    FBackground->SetFrame(value);
}

namespace {

constexpr StringView BackPictureProp = u"BackPicture.Data";
constexpr StringView PictureProp = u"Picture.Data";

} // namespace

bool TvlxReportPage::ReadCustomProp(StringView name,
                                    PropDataReader& reader,
                                    TvlxXMLSerializer& serializer)
{
    // Only BackPicture.Data is handled here. It is forwarded to the holder under the holder's own
    // name, Picture.Data, which is what the holder's reader expects.
    if (name != BackPictureProp) return false;
    return FBackground->ReadCustomProp(PictureProp, reader, serializer);
}

void TvlxReportPage::WriteCustomProps(PropDataWriter& writer) const
{
    // The holder writes its picture under its own name; the page renames it.
    PropDataWriter picture;
    // The holder writes into a scratch writer whose output is read back. If it wrote nothing, or
    // its first entry is not Picture.Data, the page writes nothing; otherwise only that first
    // entry's binary is copied under BackPicture.Data.
    FBackground->WriteCustomProps(picture);
    if (picture.Bytes().empty()) return;
    PropDataReader reader(picture.Bytes());
    if (reader.ReadName() != PictureProp) return;
    writer.WriteName(BackPictureProp);
    writer.WriteBinary(reader.ReadBinary());
}

// ---- Paper

void TvlxReportPage::UpdateDimensions()
{
    // Millimetres are converted to whole pixels with round-half-even, so the pixel size follows
    // FPaperWidth and FPaperHeight.
    SetWidth(RoundHalfEven(FPaperWidth * PixelsPerMm));
    SetHeight(RoundHalfEven(FPaperHeight * PixelsPerMm));
}

void TvlxReportPage::SetOrientation(TPrinterOrientation value)
{
    // Setting the current orientation is a no-op, so a repeated set cannot swap the paper twice.
    if (value == FOrientation) return;
    FOrientation = value;
    std::swap(FPaperWidth, FPaperHeight);
    double left = FLeftMargin;
    double right = FRightMargin;
    double top = FTopMargin;
    double bottom = FBottomMargin;
    // Margins rotate a quarter turn. Portrait left 10, top 20, right 30, bottom 40 becomes
    // landscape left 20, right 40, top 30, bottom 10. Switching back gives 10, 20, 30 and 40
    // again.
    if (value == TPrinterOrientation::poLandscape) {
        FLeftMargin = top;
        FRightMargin = bottom;
        FTopMargin = right;
        FBottomMargin = left;
    } else {
        FLeftMargin = bottom;
        FRightMargin = top;
        FTopMargin = left;
        FBottomMargin = right;
    }
    UpdateDimensions();
}

namespace {

double RoundTo8Decimals(double value)
{
    // Infinite or NaN values, and scaled values of 2^52 or more (no fraction bits left), are
    // returned unchanged. Otherwise 210.0000000049 scales to 21000000000.49, rounds to 21000000000
    // and gives 210.
    constexpr double Scale = 1e8;
    double scaled = value * Scale;
    // Beyond this magnitude a double has no fraction left to round.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 0x1p52) return value;
    return RoundHalfEven(scaled) / Scale;
}

} // namespace

void TvlxReportPage::SetPaperWidth(double value)
{
    FPaperWidth = RoundTo8Decimals(value);
    // Any explicit width marks the page as custom size, even if the value matches a known paper.
    FPaperSize = CustomPaperSize;
    UpdateDimensions();
}

void TvlxReportPage::SetPaperHeight(double value)
{
    FPaperHeight = RoundTo8Decimals(value);
    FPaperSize = CustomPaperSize;
    UpdateDimensions();
}

void TvlxReportPage::SetPaperSize(int32_t value)
{
    FPaperSize = value;
    // Codes at or above CustomPaperSize, and codes FindPaperSize does not know, only store the
    // code and keep the current dimensions. Table dimensions are taken as portrait and swapped for
    // landscape.
    if (value >= CustomPaperSize) return;
    std::optional<PaperDimensions> paper = FindPaperSize(value);
    if (!paper) return;
    FPaperWidth = paper->WidthMm;
    FPaperHeight = paper->HeightMm;
    if (FOrientation == TPrinterOrientation::poLandscape) std::swap(FPaperWidth, FPaperHeight);
    UpdateDimensions();
}

void TvlxReportPage::SetSizeAndDimensions(int32_t size, double width, double height)
{
    // Sets all three values as given, with no custom-size marking, rounding or orientation swap;
    // the caller must pass values that already agree.
    FPaperSize = size;
    FPaperWidth = width;
    FPaperHeight = height;
    UpdateDimensions();
}

// ---- Columns

void TvlxReportPage::SetColumns(int32_t value)
{
    // A count over the limit throws before anything changes. Zero or a negative count is stored,
    // clears the positions and leaves FColumnWidth as it was.
    if (value > limits::PageMaxColumns)
        throw ELimitExceeded(
            Format(u"A page may have at most %d columns", {limits::PageMaxColumns}));
    FColumns = value;
    FColumnPositions.Clear();
    if (value <= 0) return;
    // With 210 mm paper, margins of 10 and 10 and two columns, each column is 95 mm wide and the
    // positions are "0" and "95".
    FColumnWidth = (FPaperWidth - FLeftMargin - FRightMargin) / value;
    // Positions are written with "." whatever the locale, so they read back the same anywhere.
    const FormatSettings english = FormatSettings::English();
    for (int32_t i = 0; i < value; ++i)
        FColumnPositions.Add(FloatToStr(i * FColumnWidth, english));
}

double TvlxReportPage::ColumnPositionMm(size_t index) const
{
    // Commas are turned into points before parsing, so "47,5" reads as 47.5. A missing or
    // unparsable entry falls back to index times FColumnWidth.
    if (index < FColumnPositions.Count()) {
        String text = FColumnPositions[index];
        for (char16_t& c : text)
            if (c == u',') c = u'.';
        double value = 0;
        if (TryTextToFloat(text, value, FormatSettings::English())) return value;
    }
    return double(index) * FColumnWidth;
}

TvlxDataSet* TvlxReportPage::DataSet() const
{
    return FDataSet.Get();
}

void TvlxReportPage::SetDataSet(TvlxDataSet* value)
{
    FDataSet.Set(value);
}

String TvlxReportPage::DataSetName() const
{
    // Without a resolved dataset the stored text is returned, so a name that never matched is
    // still written back on save.
    return FDataSet ? FDataSet->UserName() : FDataSetName;
}

void TvlxReportPage::SetDataSetName(const String& value)
{
    FDataSetName = value;
    FDataSet.Set(FindDataSet(*this, value));
}

void TvlxReportPage::SetPageCount(int32_t value)
{
    // Values below 1 are ignored without error, keeping the previous count.
    if (value >= 1) FPageCount = value;
}

// ---- Subreports

TvlxSubreport* TvlxReportPage::SubReport() const
{
    return FSubReport.Get();
}

void TvlxReportPage::SetSubReport(TvlxSubreport* value)
{
    FSubReport.Set(value);
}

// ---- Bands

TvlxBand* TvlxReportPage::FindBand(const ClassInfo& cls) const
{
    // Returns the first child, in child order, whose class inherits cls; the result is null if
    // that child is not a TvlxBand.
    for (const auto& child : Objects())
        if (child->InheritsFrom(cls)) return dynamic_cast<TvlxBand*>(child.get());
    return nullptr;
}

double TvlxReportPage::PrintableWidthPx() const
{
    // The result is in unrounded pixels, the paper minus both margins; it is negative if the
    // margins exceed the paper.
    return (FPaperWidth - FLeftMargin - FRightMargin) * PixelsPerMm;
}

double TvlxReportPage::PrintableHeightPx() const
{
    return (FPaperHeight - FTopMargin - FBottomMargin) * PixelsPerMm;
}

namespace {

// Bands that always span the whole printable width, whatever the page columns.
bool SpansPage(const TvlxBand& band)
{
    // Title, summary, page header, footer, overlay and null bands never take the column width.
    for (const ClassInfo* cls : {&TvlxNullBand::StaticClass(),
                                 &TvlxReportSummary::StaticClass(),
                                 &TvlxPageHeader::StaticClass(),
                                 &TvlxPageFooter::StaticClass(),
                                 &TvlxReportTitle::StaticClass(),
                                 &TvlxOverlay::StaticClass()})
        if (band.InheritsFrom(*cls)) return true;
    return false;
}

} // namespace

void TvlxReportPage::AlignChildren()
{
    // During band layout Width() and Height() are the printable area. UpdateDimensions at the end
    // restores the full paper size, so callers see the paper dimensions afterwards.
    SetWidth(PrintableWidthPx());
    SetHeight(PrintableHeightPx());
    TvlxPage::AlignChildren();
    for (const auto& child : Objects()) {
        auto* band = dynamic_cast<TvlxBand*>(child.get());
        if (band == nullptr) continue;
        // Vertical bands stretch to the remaining height. With more than one column, bands outside
        // the spanning set get one column's width; all others fill the width right of their left
        // edge.
        if (band->FVertical)
            band->SetHeight(Height() - band->Top());
        else if (FColumns > 1 && !SpansPage(*band))
            band->SetWidth(FColumnWidth * PixelsPerMm);
        else
            band->SetWidth(Width() - band->Left());
        band->AlignChildren();
    }
    UpdateDimensions();
}

} // namespace vl
