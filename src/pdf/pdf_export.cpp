// The PDF export filter: its settings, the walk's calls and the document-level objects (pages,
// images, information, outline, link annotations, catalog, cross-reference table, trailer).
#include "pdf/pdf_export.h"

#include "base/exception.h"
#include "base/limits.h"
#include "base/whole_number.h"
#include "model/report.h"
#include "model/resources.h"
#include "pdf/md5.h"
#include "pdf/pdf_streams.h"
#include "pdf/report_navigation.h"
#include "platform/component/class_builder.h"
#include "store/preview_pages.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

// The page-colour rectangle's component form: "0", "1", or "0." and two digits of v x 100 / 256.
std::string PageColorComponent(uint32_t v)
{
    // Maps a colour byte to a fraction in two decimals. The end values are exact, and the rest are
    // truncated hundredths of v / 256: 128 gives 12800 / 256 = 50, so "0.50", and 254 gives 99, so
    // "0.99".
    if (v == 0) return "0";
    if (v == 255) return "1";
    const uint32_t hundredths = v * 100 / 256;
    return std::string("0.") + char('0' + hundredths / 10) + char('0' + hundredths % 10);
}

std::string PageColorOperands(TColor color)
{
    // Red is taken from the low byte and blue from the third byte. Only the low 24 bits count, so
    // any high byte of the colour value is dropped.
    const uint32_t rgb = uint32_t(color) & 0xFFFFFF;
    return PageColorComponent(rgb & 0xFF) + " " + PageColorComponent((rgb >> 8) & 0xFF) + " " +
           PageColorComponent((rgb >> 16) & 0xFF);
}

// Reads a published property by name through the class description. Both a double and an integer
// value are accepted. A missing property, or a value of any other kind, gives `fallback`.
double FloatProp(const Persistent& obj, StringView name, double fallback)
{
    const PropInfo* prop = obj.ClassType().FindProp(name);
    if (prop == nullptr) return fallback;
    const PropValue value = prop->Get(obj);
    if (const double* d = std::get_if<double>(&value)) return *d;
    if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
    return fallback;
}

// Like FloatProp, but only an integer (ordinal) value is accepted. A double or any other kind
// gives `fallback`.
int64_t OrdinalProp(const Persistent& obj, StringView name, int64_t fallback)
{
    const PropInfo* prop = obj.ClassType().FindProp(name);
    if (prop == nullptr) return fallback;
    const PropValue value = prop->Get(obj);
    if (const int64_t* i = std::get_if<int64_t>(&value)) return *i;
    return fallback;
}

// A URI as a PDF string: a literal string of printable ASCII. Other characters are written as
// percent-encoded UTF-8, the form a URI takes for them (a PDF URI is a 7-bit string).
std::string UriBytes(StringView url)
{
    std::string out;
    // Each byte of the UTF-8 form is kept if printable and percent-encoded otherwise. For example,
    // "é" is C3 A9 in UTF-8 and becomes "%C3%A9". Parentheses and backslashes stay as they are
    // here; WriteAnnots escapes them when it writes the literal string.
    for (unsigned char c : ToUtf8(url)) {
        if (c >= 32 && c <= 126) {
            out += char(c);
        } else {
            static constexpr char Hex[] = "0123456789ABCDEF";
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        }
    }
    return out;
}

} // namespace

// Pixel size comes straight from the component. Margins and colour are read by property name, so a
// page class without them gets zero margins and clNone, which means no page-colour rectangle.
PdfPageSetup PageSetupOf(const TvlxComponent& page)
{
    PdfPageSetup setup;
    setup.WidthPx = page.Width();
    setup.HeightPx = page.Height();
    setup.LeftMarginMm = FloatProp(page, u"LeftMargin", 0);
    setup.TopMarginMm = FloatProp(page, u"TopMargin", 0);
    setup.RightMarginMm = FloatProp(page, u"RightMargin", 0);
    setup.BottomMarginMm = FloatProp(page, u"BottomMargin", 0);
    setup.Color = TColor(OrdinalProp(page, u"Color", clNone));
    return setup;
}

struct TvlxPDFExport::OutlineNode
{
    uint32_t Number = 0;
    const PdfOutlineItem* Item = nullptr;
    std::vector<OutlineNode> Children;
};

TvlxPDFExport::TvlxPDFExport() = default;

TvlxPDFExport::TvlxPDFExport(NoRegister tag)
    : TvlxCustomExportFilter(tag)
{}

TvlxPDFExport::~TvlxPDFExport() = default;

const ClassInfo& TvlxPDFExport::StaticClass()
{
    using F = TvlxPDFExport;
    // Registers each published property with its getter, setter and default. These defaults are
    // the values a newly described filter reports for its settings.
    static const ClassInfo info =
        DescribeClass<F, TvlxCustomExportFilter>(u"TvlxPDFExport")
            .Prop<&F::Compressed, &F::SetCompressed>(u"Compressed", true)
            .Prop<&F::EmbeddedFonts, &F::SetEmbeddedFonts>(u"EmbeddedFonts", false)
            .Prop<&F::EmbedFontsIfProtected, &F::SetEmbedFontsIfProtected>(u"EmbedFontsIfProtected",
                                                                           true)
            .Prop<&F::OpenAfterExport, &F::SetOpenAfterExport>(u"OpenAfterExport", false)
            .Prop<&F::PrintOptimized, &F::SetPrintOptimized>(u"PrintOptimized", false)
            .Prop<&F::Outline, &F::SetOutline>(u"Outline", false)
            .Prop<&F::Background, &F::SetBackground>(u"Background", false)
            .Prop<&F::HTMLTags, &F::SetHTMLTags>(u"HTMLTags", true)
            .Prop<&F::Quality, &F::SetQuality>(u"Quality", 95)
            .Prop<&F::Title, &F::SetTitle>(u"Title")
            .Prop<&F::Author, &F::SetAuthor>(u"Author")
            .Prop<&F::Subject, &F::SetSubject>(u"Subject")
            .Prop<&F::Keywords, &F::SetKeywords>(u"Keywords")
            .Prop<&F::Creator, &F::SetCreator>(u"Creator")
            .Prop<&F::Producer, &F::SetProducer>(u"Producer")
            .Prop<&F::UserPassword, &F::SetUserPassword>(u"UserPassword")
            .Prop<&F::OwnerPassword, &F::SetOwnerPassword>(u"OwnerPassword")
            .Prop<&F::ProtectionFlags, &F::SetProtectionFlags>(
                u"ProtectionFlags", TvlxPDFEncBitsSet::FromMask(AllEncBits))
            .Prop<&F::HideToolbar, &F::SetHideToolbar>(u"HideToolbar", false)
            .Prop<&F::HideMenubar, &F::SetHideMenubar>(u"HideMenubar", false)
            .Prop<&F::HideWindowUI, &F::SetHideWindowUI>(u"HideWindowUI", false)
            .Prop<&F::FitWindow, &F::SetFitWindow>(u"FitWindow", false)
            .Prop<&F::CenterWindow, &F::SetCenterWindow>(u"CenterWindow", false)
            .Prop<&F::PrintScaling, &F::SetPrintScaling>(u"PrintScaling", false)
            .Prop<&F::CheckboxAsShape, &F::SetCheckboxAsShape>(u"CheckboxAsShape", false)
            .Build();
    return info;
}

String TvlxPDFExport::GetDescription() const
{
    return ResourceText(u"PDFexport");
}

int TvlxPDFExport::ShowModal()
{
    // No dialog is shown. When the export goes to a file and no title was set, the report's name
    // becomes the document title. The call always reports OK.
    if (OutputStream() == nullptr && FTitle.empty() && Report() != nullptr)
        FTitle = Report()->Name();
    return ModalResultOk;
}

std::string TvlxPDFExport::ByteString(const String& text) const
{
    std::string bytes;
    bytes.reserve(text.size());
    // Keeps only the low byte of each UTF-16 unit, so characters above U+00FF lose their high byte
    // before they reach the password handling.
    for (char16_t c : text)
        bytes += char(uint8_t(c));
    return bytes;
}

bool TvlxPDFExport::Start()
{
    Stream* out = OutputStream();
    // Fails when there is neither a caller's stream nor a file name to create.
    if (FileName().empty() && out == nullptr) return false;
    std::unique_ptr<Stream> ownedFile;
    if (out == nullptr) {
        String fileName = FileName();
        // A name without '/' counts as relative and is placed in DefaultPath when one is set.
        if (fileName.find(u'/') == String::npos && !DefaultPath().empty())
            fileName = DefaultPath() + u"/" + fileName;
        ownedFile = std::make_unique<FileStream>(ToUtf8(fileName), FileStream::Mode::Create);
        out = ownedFile.get();
    }
    // The state is replaced before the new file is moved in. This drops anything left from an
    // earlier document.
    FDoc = PdfDocumentState{};
    FDoc.OwnedFile = std::move(ownedFile);
    FDoc.Protection = !FUserPassword.empty() || !FOwnerPassword.empty();
    Clock& clock = FClock ? *FClock : SystemClock();
    // The file identifier is needed before PdfSecurity is built, because the encryption keys are
    // derived with it.
    FDoc.FileID = FileIdentifier(clock.NewGuid());
    if (FDoc.Protection) {
        FDoc.Security = std::make_unique<PdfSecurity>(ByteString(FUserPassword),
                                                      ByteString(FOwnerPassword),
                                                      FProtectionFlags.Mask(),
                                                      FDoc.FileID);
        // Protection overrides the published EmbeddedFonts setting with EmbedFontsIfProtected. The
        // filter keeps that value after this export.
        FEmbeddedFonts = FEmbedFontsIfProtected;
    }
    TakeReportNavigation();
    FDoc.Pdf = std::make_unique<PdfObjectWriter>(*out);
    FDoc.Pdf->EmitLine("%PDF-1.5");
    // Object 1 is held for the page tree, so every page dictionary can name "/Parent 1 0 R" before
    // the tree is written.
    FDoc.Pdf->ReserveObject(); // object 1: the page tree, written by Finish
    return true;
}

void TvlxPDFExport::TakeReportNavigation()
{
    // Outline items, anchors and the exported-page list are taken only from a report with an
    // engine whose preview store is a TvlxPreviewPages. Otherwise this returns without touching
    // those members.
    auto* report = dynamic_cast<TvlxReport*>(Report());
    if (report == nullptr || report->Engine() == nullptr) return;
    auto* store = dynamic_cast<TvlxPreviewPages*>(&report->PreviewPages());
    if (store == nullptr) return;
    TvlxPreviewPages& pages = *store;
    if (FOutline) FOutlineItems = OutlineItemsOf(pages.Outline());
    FReportAnchors = std::make_unique<PreviewAnchorSource>(pages);
    FAnchors = FReportAnchors.get();
    // The selected page numbers are mapped against the store's page count. PageObject uses the
    // result to turn a report page index into a position in PagesRef.
    FExportedPages = ExportedPagesOf(PageNumbers(), pages.Count());
}

void TvlxPDFExport::StartPage(TvlxComponent* page, int index)
{
    (void)index;
    BeginPage(page != nullptr ? PageSetupOf(*page) : PdfPageSetup{});
}

void TvlxPDFExport::BeginPage(const PdfPageSetup& setup)
{
    // Expects that Start ran first, since page content and objects need the writer.
    Expects(FDoc.Pdf != nullptr, "BeginPage follows Start");
    FDoc.UsedXObjects.clear();
    FDoc.PageAnnots.clear();
    // Pixels become points at 0.75: a page 794 px wide is 595.5 pt.
    FDoc.WidthPt = setup.WidthPx * 0.75;
    const double height = setup.HeightPx * 0.75;
    FDoc.PageHeights.push_back(height);
    // The content's coordinate margins are the margin millimetres x 0.05, unlike the page-colour
    // rectangle below, which converts millimetres at 72 / 25.4.
    FDoc.Content.Reset(height, setup.LeftMarginMm * 0.05, setup.TopMarginMm * 0.05);
    FDoc.InPage = true;
    // With clNone no background is drawn and the content stream starts empty.
    if (setup.Color == clNone) return;

    // One millimetre is about 2.835 points, so a 10 mm left margin puts the rectangle's left side
    // at about 28.35 pt.
    constexpr double PointsPerMm = 72 / 25.4;
    const double left = setup.LeftMarginMm * PointsPerMm;
    const double bottom = setup.BottomMarginMm * PointsPerMm;
    const double right = FDoc.WidthPt - setup.RightMarginMm * PointsPerMm;
    const double top = height - setup.TopMarginMm * PointsPerMm;
    const std::string color = PageColorOperands(setup.Color);
    FDoc.Content.Line("0.00 w");
    FDoc.Content.Line(color + " RG");
    FDoc.Content.Line(color + " rg");
    FDoc.Content.MoveTo(left, bottom);
    FDoc.Content.LineTo(right, bottom);
    FDoc.Content.LineTo(right, top);
    FDoc.Content.LineTo(left, top);
    // "B" fills and strokes the closed path. With width 0 and both colours equal, the area inside
    // the margins is painted in the page colour beneath all views.
    FDoc.Content.Line("B");
}

void TvlxPDFExport::ExportObject(TvlxComponent* obj)
{
    if (obj == nullptr || !obj->IsView() || !FDoc.InPage) return;
    // A component without a Printable property counts as printable. One whose value is 0 is
    // skipped unless non-printable views are exported too.
    if (OrdinalProp(*obj, u"Printable", 1) == 0 && !ExportNotPrintable()) return;
    RenderView(*obj);
}

TvlxPDFFont& TvlxPDFExport::FindFont(const TvlxFont& font)
{
    // Faces whose bold and italic are simulated match any entry of the same name. Others must also
    // agree in their bold and italic bits. Other style bits such as underline never split fonts.
    const bool simulated = IsSimulatedFace(font.Name());
    const auto styleBits = [](const TvlxFont& f) {
        return f.Style().Mask() & (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}.Mask());
    };
    for (const auto& candidate : FDoc.Fonts) {
        const TvlxFont& source = candidate->SourceFont();
        if (source.Name() == font.Name() && (simulated || styleBits(source) == styleBits(font)))
            return *candidate;
    }
    // The new font's index is its position in Fonts, which gives its "/F{index}" resource name.
    FDoc.Fonts.push_back(std::make_unique<TvlxPDFFont>(font, FDoc.Fonts.size()));
    return *FDoc.Fonts.back();
}

TvlxPDFFont& TvlxPDFExport::FindFaceFont(const FontFace& face)
{
    // Matches by the identity of the face object, not by its name.
    for (const auto& candidate : FDoc.Fonts)
        if (&candidate->Face() == &face) return *candidate;
    TvlxFont font;
    font.SetName(face.FamilyName());
    TFontStyles style;
    if (face.IsBold()) style.Include(TFontStyle::fsBold);
    if (face.IsItalic()) style.Include(TFontStyle::fsItalic);
    font.SetStyle(style);
    FDoc.Fonts.push_back(std::make_unique<TvlxPDFFont>(font, face, FDoc.Fonts.size()));
    return *FDoc.Fonts.back();
}

int TvlxPDFExport::AddImage(std::string jpeg, int width, int height)
{
    const Md5Digest digest = Md5(jpeg);
    int index = -1;
    // Entries cleared by EndPage have ObjId 0 and never match, so an image is shared only with an
    // earlier use on the same page. If several entries match, the last one wins.
    for (size_t k = 0; k < FDoc.XObjects.size(); ++k)
        if (FDoc.XObjects[k].ObjId != 0 && FDoc.XObjects[k].Hash == digest) index = int(k);
    if (index < 0) {
        const uint32_t number = FDoc.Pdf->ReserveObject();
        index = int(FDoc.XObjects.size());
        FDoc.XObjects.push_back({number, digest});
        // Counts only the bytes of images actually written, not reused ones.
        FDoc.PicTotalSize += jpeg.size();
        // The image bytes are encrypted with their own object number before /Length is taken.
        // /Length then describes the stream as stored.
        if (FDoc.Security) FDoc.Security->Crypt(number, jpeg);
        FDoc.Pdf->BeginObject(number);
        FDoc.Pdf->EmitLine("<<");
        FDoc.Pdf->EmitLine("/Type /XObject");
        FDoc.Pdf->EmitLine("/Subtype /Image");
        FDoc.Pdf->EmitLine("/ColorSpace /DeviceRGB");
        FDoc.Pdf->EmitLine("/BitsPerComponent 8");
        FDoc.Pdf->EmitLine("/Filter /DCTDecode");
        FDoc.Pdf->EmitLine("/Width " + IntText(width));
        FDoc.Pdf->EmitLine("/Height " + IntText(height));
        FDoc.Pdf->EmitLine("/Length " + IntText(int64_t(jpeg.size())));
        FDoc.Pdf->EmitLine(">>");
        FDoc.Pdf->EmitLine("stream");
        FDoc.Pdf->EmitRaw(jpeg);
        FDoc.Pdf->EmitLine("");
        FDoc.Pdf->EmitLine("endstream");
        FDoc.Pdf->EmitLine("endobj");
    }
    // Recorded even when reused, so the page's /XObject dictionary lists it. EndPage removes the
    // duplicates.
    FDoc.UsedXObjects.push_back(index);
    return index;
}

void TvlxPDFExport::AddLink(const std::string& rect, StringView url)
{
    // An empty link adds nothing. Links starting with '#' or '@' point into the document, and any
    // other link is treated as a URI.
    if (url.empty()) return;
    TvlxPDFAnnot annot;
    annot.Rect = rect;
    const double pageTop = FDoc.Content.Height() - FDoc.Content.MarginTop();
    if (url[0] == u'#') {
        if (FAnchors == nullptr) return;
        const std::optional<PdfAnchor> anchor = FAnchors->FindAnchor(url.substr(1));
        if (!anchor) return;
        annot.DestPage = anchor->Page;
        // The destination height is the top of the current page's content area less the anchor's
        // top in points. It uses the height and margin of the page being rendered, not of the
        // destination page.
        annot.DestY = RoundToInt<int>(pageTop - anchor->Top * 0.75, OutOfRange::Saturate);
    } else if (url[0] == u'@') {
        int page = 0;
        for (char16_t c : url.substr(1)) {
            // An empty page number, a non-digit or a value past a million drops the link. The
            // bound is checked before the next digit is added, so the value cannot overflow.
            if (c < u'0' || c > u'9' || page > 1'000'000) return; // no page: no link
            page = page * 10 + (c - u'0');
        }
        // "@3" means the third page, index 2. "@" alone gives index -1, which PageObject never
        // resolves.
        annot.DestPage = page - 1;
        annot.DestY = RoundToInt<int>(pageTop, OutOfRange::Saturate);
    } else {
        annot.Hyperlink = UriBytes(url);
    }
    // The number is reserved now so the page's /Annots can reference it. WriteAnnots writes the
    // object itself in Finish.
    annot.Number = FDoc.Pdf->ReserveObject();
    FDoc.PageAnnots += ObjectRef(annot.Number) + "\r\n";
    FDoc.Annots.push_back(std::move(annot));
}

void TvlxPDFExport::FinishPage(TvlxComponent* page, int index)
{
    (void)page;
    (void)index;
    EndPage();
}

void TvlxPDFExport::EndPage()
{
    // Returns early so Finish can always call it, whether or not a page is still open.
    if (!FDoc.InPage) return;
    FDoc.InPage = false;
    const uint32_t content = FDoc.Pdf->ReserveObject();
    // The content is written as its own object, compressed and encrypted as configured.
    // PackedContent keeps its storage for the next page.
    WritePageContent(*FDoc.Pdf,
                     content,
                     FDoc.Content.Buffer(),
                     FCompressed,
                     FDoc.Security.get(),
                     FDoc.PackedContent);

    // Each font gets its object number the first time a page ends after it was added. Its objects
    // are written only in Finish.
    for (const auto& font : FDoc.Fonts) {
        if (font->Saved) continue;
        font->Reference = FDoc.Pdf->ReserveObject();
        font->Saved = true;
    }

    const uint32_t pageNumber = FDoc.Pdf->BeginNewObject();
    FDoc.PagesRef.push_back(pageNumber);
    FDoc.Pdf->EmitLine("<<");
    FDoc.Pdf->EmitLine("/Type /Page");
    FDoc.Pdf->EmitLine("/Parent 1 0 R");
    // Uses the page's own size in points, with the origin at the lower left.
    FDoc.Pdf->EmitLine("/MediaBox [0 0 " + FormatCoord(FDoc.WidthPt) + " " +
                       FormatCoord(FDoc.Content.Height()) + " ]");
    if (!FDoc.PageAnnots.empty()) {
        FDoc.Pdf->EmitLine("/Annots [");
        FDoc.Pdf->EmitRaw(FDoc.PageAnnots);
        FDoc.Pdf->EmitLine("]");
        // Cleared so the next page's annotations start empty; BeginPage clears it again as well.
        FDoc.PageAnnots.clear();
    }
    FDoc.Pdf->EmitLine("/Resources <<");
    std::string fonts = "/Font << ";
    // Every font added so far in the document is listed, whether or not this page uses it.
    for (const auto& font : FDoc.Fonts)
        fonts += font->Name() + " " + ObjectRef(font->Reference) + " ";
    FDoc.Pdf->EmitLine(fonts + ">>");
    if (!FDoc.UsedXObjects.empty()) {
        // Each image once: a name listed twice would be a duplicate dictionary key.
        std::vector<int> used = FDoc.UsedXObjects;
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        std::string images = "/XObject << ";
        for (int k : used)
            images += "/Im" + IntText(k) + " " + ObjectRef(FDoc.XObjects[size_t(k)].ObjId) + " ";
        FDoc.Pdf->EmitLine(images + ">>");
    }
    FDoc.Pdf->EmitLine("/ProcSet [/PDF /Text /ImageC ]");
    FDoc.Pdf->EmitLine(">>");
    FDoc.Pdf->EmitLine("/Contents " + ObjectRef(content));
    FDoc.Pdf->EmitLine(">>");
    FDoc.Pdf->EmitLine("endobj");

    // Identical images are shared within one page only; indexes keep growing over the document.
    for (PdfXObject& x : FDoc.XObjects)
        x = PdfXObject{};
}

std::optional<uint32_t> TvlxPDFExport::PageObject(int pageIndex) const
{
    // With no exported-page list, the report page index is taken as the position in PagesRef.
    // Otherwise its position in that list is used. Negative indexes and pages beyond those written
    // give no object.
    size_t position = size_t(pageIndex);
    if (!FExportedPages.empty()) {
        const auto at = std::find(FExportedPages.begin(), FExportedPages.end(), pageIndex);
        if (at == FExportedPages.end()) return std::nullopt;
        position = size_t(at - FExportedPages.begin());
    }
    if (pageIndex < 0 || position >= FDoc.PagesRef.size()) return std::nullopt;
    return FDoc.PagesRef[position];
}

void TvlxPDFExport::Finish()
{
    // Does nothing when Start did not succeed.
    if (FDoc.Pdf == nullptr) return;
    // Closes a page still open, so its fonts get numbers before their objects are written.
    EndPage();
    for (const auto& font : FDoc.Fonts)
        font->WriteObjects(*FDoc.Pdf, FEmbeddedFonts, FCompressed, FDoc.Security.get());

    // Fills in the object Start reserved as 1. Kids and Count come from every page written, in
    // order.
    FDoc.Pdf->BeginObject(1);
    FDoc.Pdf->EmitLine("<<");
    FDoc.Pdf->EmitLine("/Type /Pages");
    std::string kids = "/Kids [";
    for (uint32_t page : FDoc.PagesRef)
        kids += ObjectRef(page) + " ";
    FDoc.Pdf->EmitLine(kids + "]");
    FDoc.Pdf->EmitLine("/Count " + IntText(int64_t(FDoc.PagesRef.size())));
    FDoc.Pdf->EmitLine(">>");
    FDoc.Pdf->EmitLine("endobj");

    // Reserved only after all pages and fonts, so the information dictionary gets the next free
    // number.
    const uint32_t info = FDoc.Pdf->ReserveObject();
    WriteInfo(info);
    const uint32_t outlineRoot = FOutline ? WriteOutline() : 0;
    WriteAnnots();
    // The catalog is written last so it can name the outline root. Its number goes into the
    // trailer together with the information object and the file identifier.
    const uint32_t catalog = WriteCatalog(outlineRoot);
    FDoc.Pdf->WriteXrefAndTrailer(catalog,
                                  info,
                                  FDoc.FileID,
                                  FDoc.Security ? FDoc.Security->EncryptDictionary()
                                                : std::string());

    // Dropping the state closes any file Start created and frees all per-document data.
    FDoc = PdfDocumentState{};
}

void TvlxPDFExport::WriteInfo(uint32_t number)
{
    const PdfSecurity* security = FDoc.Security.get();
    FDoc.Pdf->BeginObject(number);
    FDoc.Pdf->EmitLine("<<");
    FDoc.Pdf->EmitLine("/Title " + EncodeTextString(FTitle, security, number));
    FDoc.Pdf->EmitLine("/Author " + EncodeTextString(FAuthor, security, number));
    FDoc.Pdf->EmitLine("/Subject " + EncodeTextString(FSubject, security, number));
    FDoc.Pdf->EmitLine("/Keywords " + EncodeTextString(FKeywords, security, number));
    FDoc.Pdf->EmitLine("/Creator " + EncodeTextString(FCreator, security, number));
    FDoc.Pdf->EmitLine("/Producer " + EncodeTextString(FProducer, security, number));
    Clock& clock = FClock ? *FClock : SystemClock();
    const std::string date = PdfDateText(clock.Now());
    // Without encryption both dates are plain literal strings. Otherwise they are encoded and
    // encrypted like the other entries of this object. Both entries share one clock reading.
    if (security == nullptr) {
        FDoc.Pdf->EmitLine("/CreationDate (" + date + ")");
        FDoc.Pdf->EmitLine("/ModDate (" + date + ")");
    } else {
        const String text = FromUtf8(date);
        FDoc.Pdf->EmitLine("/CreationDate " + EncodeTextString(text, security, number));
        FDoc.Pdf->EmitLine("/ModDate " + EncodeTextString(text, security, number));
    }
    FDoc.Pdf->EmitLine(">>");
    FDoc.Pdf->EmitLine("endobj");
}

uint32_t TvlxPDFExport::WriteOutline()
{
    // Numbers are handed out depth first from the next free one, the root first, and the nodes
    // are written in the same order, so every reference is known before its target is written.
    uint32_t next = FDoc.Pdf->ObjectCount() + 1;
    // Predicts the numbers ReserveObject will return. Nothing else may reserve objects between
    // here and the writing pass, or the Expects below fails.
    const uint32_t root = next++;
    const auto build = [&](auto& self,
                           const std::vector<PdfOutlineItem>& items,
                           std::vector<OutlineNode>& nodes,
                           size_t depth) -> void {
        // The outline comes from the store's XML, whose depth is bounded.
        Expects(depth <= limits::XmlMaxDepth, "outline depth is bounded by the store");
        for (const PdfOutlineItem& item : items) {
            // An item whose page was not exported is left out together with all its children.
            if (!FExportedPages.empty() &&
                std::find(FExportedPages.begin(), FExportedPages.end(), item.Page) ==
                    FExportedPages.end())
                continue;
            OutlineNode& node = nodes.emplace_back();
            node.Item = &item;
            node.Number = next++;
            self(self, item.Children, node.Children, depth + 1);
        }
    };
    std::vector<OutlineNode> top;
    build(build, FOutlineItems, top, 0);
    // With no items left, no outline object is written and the catalog gets no /Outlines entry.
    if (top.empty()) return 0;

    FDoc.Pdf->BeginObject(FDoc.Pdf->ReserveObject());
    FDoc.Pdf->EmitLine("<<");
    FDoc.Pdf->EmitLine("/Type /Outlines");
    // Counts only the top-level items, not all descendants.
    FDoc.Pdf->EmitLine("/Count " + IntText(int64_t(top.size())));
    FDoc.Pdf->EmitLine("/First " + ObjectRef(top.front().Number));
    FDoc.Pdf->EmitLine("/Last " + ObjectRef(top.back().Number));
    FDoc.Pdf->EmitLine(">>");
    FDoc.Pdf->EmitLine("endobj");

    const auto write =
        [&](auto& self, const std::vector<OutlineNode>& nodes, uint32_t parent) -> void {
        for (size_t i = 0; i < nodes.size(); ++i) {
            const OutlineNode& node = nodes[i];
            const uint32_t number = FDoc.Pdf->ReserveObject();
            // The writing order matches the numbering order, so each reserved number must equal
            // the one given when the node was built.
            Expects(number == node.Number, "outline numbers follow the writing order");
            FDoc.Pdf->BeginObject(number);
            FDoc.Pdf->EmitLine("<<");
            FDoc.Pdf->EmitLine("/Title " +
                               EncodeTextString(node.Item->Title, FDoc.Security.get(), number));
            FDoc.Pdf->EmitLine("/Parent " + ObjectRef(parent));
            if (i > 0) FDoc.Pdf->EmitLine("/Prev " + ObjectRef(nodes[i - 1].Number));
            if (i + 1 < nodes.size()) FDoc.Pdf->EmitLine("/Next " + ObjectRef(nodes[i + 1].Number));
            if (!node.Children.empty()) {
                FDoc.Pdf->EmitLine("/First " + ObjectRef(node.Children.front().Number));
                FDoc.Pdf->EmitLine("/Last " + ObjectRef(node.Children.back().Number));
                FDoc.Pdf->EmitLine("/Count " + IntText(int64_t(node.Children.size())));
            }
            if (const std::optional<uint32_t> page = PageObject(node.Item->Page)) {
                const size_t position =
                    size_t(std::find(FDoc.PagesRef.begin(), FDoc.PagesRef.end(), *page) -
                           FDoc.PagesRef.begin());
                // The y position is the destination page's height less the item's top in points.
                // For example, height 842.25 and top 100 px give 842.25 - 75, about 767.
                const int y = RoundToInt<int>(FDoc.PageHeights[position] - node.Item->Top * 0.75,
                                              OutOfRange::Saturate);
                FDoc.Pdf->EmitLine("/Dest [" + ObjectRef(*page) + " /XYZ 0 " + IntText(y) + " 0]");
            }
            FDoc.Pdf->EmitLine(">>");
            FDoc.Pdf->EmitLine("endobj");
            // Children are written right after their parent, as in the numbering pass.
            self(self, node.Children, number);
        }
    };
    write(write, top, root);
    return root;
}

void TvlxPDFExport::WriteAnnots()
{
    for (const TvlxPDFAnnot& annot : FDoc.Annots) {
        FDoc.Pdf->BeginObject(annot.Number);
        FDoc.Pdf->EmitLine("<<");
        FDoc.Pdf->EmitLine("/Type /Annot");
        FDoc.Pdf->EmitLine("/Subtype /Link");
        FDoc.Pdf->EmitLine("/Rect [" + annot.Rect + "]");
        if (!annot.Hyperlink.empty()) {
            std::string uri = annot.Hyperlink;
            // Readers decrypt every string of an encrypted file, so the URI is encrypted too.
            if (FDoc.Security) FDoc.Security->Crypt(annot.Number, uri);
            // A URI link gets a zero-width border and a URI action.
            FDoc.Pdf->EmitLine("/BS << /W 0 >>");
            FDoc.Pdf->EmitLine("/A <<");
            FDoc.Pdf->EmitLine("/URI (" + EscapeLiteral(uri) + ")");
            FDoc.Pdf->EmitLine("/Type /Action");
            FDoc.Pdf->EmitLine("/S /URI");
            FDoc.Pdf->EmitLine(">>");
        } else {
            // A page link gets a border of width 0. With /XYZ null y null, the reader keeps its
            // current left edge and zoom.
            FDoc.Pdf->EmitLine("/Border [16 16 0]");
            // A link to a page that was not exported stays without a destination.
            if (const std::optional<uint32_t> page = PageObject(annot.DestPage))
                FDoc.Pdf->EmitLine("/Dest [" + ObjectRef(*page) + " /XYZ null " +
                                   IntText(annot.DestY) + " null]");
        }
        FDoc.Pdf->EmitLine(">>");
        FDoc.Pdf->EmitLine("endobj");
    }
}

uint32_t TvlxPDFExport::WriteCatalog(uint32_t outlineRoot)
{
    const uint32_t number = FDoc.Pdf->BeginNewObject();
    FDoc.Pdf->EmitLine("<<");
    FDoc.Pdf->EmitLine("/Type /Catalog");
    FDoc.Pdf->EmitLine("/Pages 1 0 R");
    // The reader opens with the outline panel whenever Outline is set, even when no outline object
    // was written.
    FDoc.Pdf->EmitLine(FOutline ? "/PageMode /UseOutlines" : "/PageMode /UseNone");
    if (outlineRoot != 0) FDoc.Pdf->EmitLine("/Outlines " + ObjectRef(outlineRoot));
    FDoc.Pdf->EmitLine("/ViewerPreferences <<");
    // Asks the reader to show the title instead of the file name, only when there is a title to
    // show.
    if (!FTitle.empty()) FDoc.Pdf->EmitLine("/DisplayDocTitle true");
    if (FHideToolbar) FDoc.Pdf->EmitLine("/HideToolbar true");
    if (FHideMenubar) FDoc.Pdf->EmitLine("/HideMenubar true");
    if (FHideWindowUI) FDoc.Pdf->EmitLine("/HideWindowUI true");
    if (FFitWindow) FDoc.Pdf->EmitLine("/FitWindow true");
    if (FCenterWindow) FDoc.Pdf->EmitLine("/CenterWindow true");
    // PrintScaling false asks readers not to scale the pages when printing.
    if (!FPrintScaling) FDoc.Pdf->EmitLine("/PrintScaling /None");
    FDoc.Pdf->EmitLine(">>");
    FDoc.Pdf->EmitLine(">>");
    FDoc.Pdf->EmitLine("endobj");
    return number;
}

} // namespace vl
