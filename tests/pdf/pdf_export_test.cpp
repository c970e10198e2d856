/*
 * Tests of the PDF export filter, from its published property defaults to whole written files. The
 * fixture starts the export into memory; each test begins pages, writes content, then takes the
 * file with Written and checks it with external PDF tools and raw substring searches. The helper
 * below walks the cross-reference table and checks every offset against the object it names. The
 * cases cover empty documents, fonts with and without embedding, stream lengths, reused page
 * storage, image sharing, document information, encryption, outlines, links and page colour.
 */
#include "model/report_page.h"
#include "pdf/pdf_document_fixture.h"

#include <cstring>
#include <gtest/gtest.h>

namespace vl {

using test::CountOf;
using test::MakeFont;
using test::PdfDocumentTest;

namespace {

// Every cross-reference line is 20 bytes and every offset points at "{N} 0 obj".
void ExpectXrefPointsAtObjects(const std::string& pdf)
{
    // The last "startxref" line gives the table's offset. "startxref\r\n" is 11 bytes, so the
    // number starts right after it.
    const size_t startxref = pdf.rfind("startxref\r\n");
    ASSERT_NE(startxref, std::string::npos);
    const size_t xref = std::stoul(pdf.substr(startxref + 11));
    ASSERT_EQ(pdf.compare(xref, 6, "xref\r\n"), 0);
    const size_t countAt = xref + 8; // after "xref\r\n0 "
    const size_t count = std::stoul(pdf.substr(countAt));
    size_t line = pdf.find("\r\n", countAt) + 2;
    // Entry 0 is the free-list head. Entries 1 to count − 1 must each be in-use lines pointing at
    // their own "N 0 obj" header.
    EXPECT_EQ(pdf.substr(line, 20), "0000000000 65535 f\r\n");
    for (size_t n = 1; n < count; ++n) {
        line += 20;
        SCOPED_TRACE(n);
        const std::string entry = pdf.substr(line, 20);
        ASSERT_EQ(entry.substr(10), " 00000 n\r\n");
        const size_t offset = std::stoul(entry.substr(0, 10));
        const std::string header = std::to_string(n) + " 0 obj\r\n";
        EXPECT_EQ(pdf.compare(offset, header.size(), header), 0);
    }
}

} // namespace

// Each published property is listed with its stored default, and nullopt means the property has no
// default. The constructor still sets author, subject and file-cache values, which are checked
// below.
TEST(PdfExport, PublishedDefaults)
{
    const ClassInfo& cls = TvlxPDFExport::StaticClass();
    const struct
    {
        const char16_t* Name;
        std::optional<int64_t> Default;
    } cases[] = {
        {u"ShowDialog", 1},
        {u"ExportNotPrintable", 0},
        {u"OverwritePrompt", 0},
        {u"Compressed", 1},
        {u"EmbeddedFonts", 0},
        {u"EmbedFontsIfProtected", 1},
        {u"HTMLTags", 1},
        {u"Quality", 95},
        {u"ProtectionFlags", 15},
        {u"PrintScaling", 0},
        {u"CheckboxAsShape", 0},
        {u"Title", std::nullopt},
        {u"UseFileCache", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Name));
        const PropInfo* prop = cls.FindProp(c.Name);
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->Default, c.Default);
    }
    TvlxPDFExport filter(TvlxCustomExportFilter::NoRegister{});
    EXPECT_EQ(filter.Author(), u"Vellum");
    EXPECT_EQ(filter.Subject(), u"Vellum PDF export");
    EXPECT_TRUE(filter.UseFileCache());
    EXPECT_TRUE(filter.ShowProgress());
    EXPECT_EQ(PropString(cls.FindProp(u"Author")->Get(filter)), u"Vellum");
}

TEST(PdfExport, PageSetupComesFromTheReportPage)
{
    TvlxReportPage page;
    page.SetPaperWidth(100);
    page.SetPaperHeight(50);
    page.SetLeftMargin(10);
    page.SetTopMargin(5);
    page.SetRightMargin(7);
    page.SetBottomMargin(3);
    page.ClassType().FindProp(u"Color")->Set(page, PropValue(int64_t(0xFF)));
    const PdfPageSetup setup = PageSetupOf(page);
    // 100 mm × 3.77953 ≈ 377.95 rounds to 378 and 50 mm gives 188.98, which rounds to 189. Margins
    // stay in millimetres.
    EXPECT_EQ(setup.WidthPx, 378); // 100 mm x 3.77953, whole pixels
    EXPECT_EQ(setup.HeightPx, 189);
    EXPECT_EQ(setup.LeftMarginMm, 10);
    EXPECT_EQ(setup.TopMarginMm, 5);
    EXPECT_EQ(setup.RightMarginMm, 7);
    EXPECT_EQ(setup.BottomMarginMm, 3);
    EXPECT_EQ(setup.Color, 0xFF);
}

TEST(PdfExport, FiltersRegisterUnlessAskedNotTo)
{
    auto& all = TvlxExportFilterCollection::Global().Filters();
    const size_t before = all.size();
    {
        TvlxPDFExport registered;
        TvlxPDFExport silent(TvlxCustomExportFilter::NoRegister{});
        // Only the filter built without NoRegister joins the global list, and it goes at the end.
        ASSERT_EQ(all.size(), before + 1);
        EXPECT_EQ(all.back(), &registered);
    }
    // Leaving the scope removes the registered filter again, restoring the original count.
    EXPECT_EQ(all.size(), before);
}

TEST(PdfExport, StartWithoutFileOrStreamExportsNothing)
{
    TvlxPDFExport filter(TvlxCustomExportFilter::NoRegister{});
    // With neither a file name nor a stream set, Start returns false instead of throwing.
    EXPECT_FALSE(filter.Start());
}

TEST(PdfExport, UncreatableFileRaisesFileCreationError)
{
    TvlxPDFExport filter(TvlxCustomExportFilter::NoRegister{});
    filter.SetFileName(u"/nonexistent-dir/out.pdf");
    // A file name in a directory that does not exist makes Start throw EFCreateError.
    EXPECT_THROW(filter.Start(), EFCreateError);
}

TEST_F(PdfDocumentTest, ZeroPagesGiveAValidFile)
{
    Start();
    const std::string pdf = Written("empty.pdf");
    ExpectValid();
    EXPECT_EQ(pdf.rfind("%PDF-1.5\r\n", 0), 0u);
    // Object 1 is the page tree, which is still written with an empty Kids array and a count of 0.
    EXPECT_NE(pdf.find("1 0 obj\r\n<<\r\n/Type /Pages\r\n/Kids []\r\n/Count 0\r\n"),
              std::string::npos);
    ExpectXrefPointsAtObjects(pdf);
    EXPECT_EQ(Tool("qpdf --show-npages").Output, "0\n");
}

TEST_F(PdfDocumentTest, TextIsWrittenWithEmbeddedSubsetFonts)
{
    Export.SetEmbeddedFonts(true);
    Start();
    Export.BeginPage(test::A4Page);
    // The same font on one page is registered once, and its glyphs are merged into a single
    // subset.
    Text(MakeFont(u"Arial", 12), u"Hello PDF world", 40, 40);
    Text(MakeFont(u"Arial", 12), u"Hello again", 40, 80);
    Export.EndPage();
    Export.BeginPage(test::A4Page);
    // The second page uses a bold face with non-ASCII text. The extracted text must contain its
    // UTF-8 bytes.
    Text(MakeFont(u"DejaVu Sans", 10, {TFontStyle::fsBold}), u"\u010Ca\u0161ka \u017Eut", 40, 40);
    const std::string pdf = Written("text.pdf");

    ExpectValid();
    ExpectXrefPointsAtObjects(pdf);
    const std::string text = Tool("pdftotext -layout").Output;
    EXPECT_EQ(Tool("pdftotext").Status, 0);
    const std::string extracted = test::RunTool("pdftotext '" + Path + "' -").Output;
    EXPECT_NE(extracted.find("Hello PDF world"), std::string::npos) << extracted;
    EXPECT_NE(extracted.find("Hello again"), std::string::npos) << extracted;
    EXPECT_NE(extracted.find("\xC4\x8C"
                             "a\xC5\xA1ka \xC5\xBEut"),
              std::string::npos)
        << extracted;

    const std::string fonts = Tool("pdffonts").Output;
    EXPECT_NE(fonts.find("Arial "), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("DejaVu Sans,Bold"), std::string::npos) << fonts;
    // Both fonts are embedded as subset CID TrueType with Identity-H encoding.
    EXPECT_EQ(CountOf(fonts, "CID TrueType      Identity-H       yes no  yes"), 2) << fonts;

    // The second page names every font registered so far, in registration order.
    EXPECT_EQ(CountOf(pdf, "/Font << /F0 "), 2);
    EXPECT_EQ(CountOf(pdf, " 0 R /F1 "), 1);
    // A glyph used on several lines is listed once in the widths.
    const size_t widths = pdf.find("/W [ ");
    ASSERT_NE(widths, std::string::npos);
    const std::string w = pdf.substr(widths, pdf.find("\r\n", widths) - widths);
    // "Hello PDF world" and "Hello again" share H, e, l, o and space, leaving 15 distinct glyphs.
    // Each gets one "] " in the widths array.
    EXPECT_EQ(CountOf(w, "] "), 15) << w; // H e l o space P D F w r d a g i n
}

TEST_F(PdfDocumentTest, FontsWithoutEmbeddingKeepEveryOtherObject)
{
    Export.SetCompressed(false);
    Start();
    Export.BeginPage(test::A4Page);
    Text(MakeFont(u"Arial", 10), u"Plain", 10, 10);
    const std::string pdf = Written("no-embed.pdf");
    ExpectValid();
    // Without embedding there is no font file, but the descriptor, the ToUnicode map and the CID
    // font remain, so text can still be extracted.
    EXPECT_EQ(pdf.find("/FontFile2"), std::string::npos);
    EXPECT_NE(pdf.find("/Type /FontDescriptor"), std::string::npos);
    EXPECT_NE(pdf.find("/ToUnicode"), std::string::npos);
    EXPECT_NE(pdf.find("/Subtype /CIDFontType2"), std::string::npos);
    EXPECT_NE(pdf.find("beginbfchar"), std::string::npos); // uncompressed mapping is readable
    EXPECT_NE(test::RunTool("pdftotext '" + Path + "' -").Output.find("Plain"), std::string::npos);
}

TEST_F(PdfDocumentTest, ContentStreamsCarryBothLengths)
{
    const struct
    {
        bool Compressed;
        const char* Dictionary;
    } cases[] = {
        {true, "<< /Filter /FlateDecode /Length "},
        {false, "<< /Length "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Compressed);
        Out = MemoryStream();
        Export.SetCompressed(c.Compressed);
        Start();
        Export.BeginPage(test::A4Page);
        // The content line plus CRLF is 15 + 2 = 17 bytes. Compressed streams also record that
        // uncompressed length as /Length1 17.
        Export.Content().Line("0 0 m 10 10 l S");
        const std::string pdf = Written(c.Compressed ? "z.pdf" : "plain.pdf");
        ExpectValid();
        EXPECT_NE(pdf.find(c.Dictionary), std::string::npos);
        EXPECT_EQ(pdf.find("/Length1 17") != std::string::npos, c.Compressed);
    }
}

// Page contents go out through storage reused from page to page (images of the next page in
// between): each page keeps its own content, compressed or not, encrypted or not.
TEST_F(PdfDocumentTest, EveryPageKeepsItsOwnContent)
{
    const struct
    {
        bool Compressed;
        const char* Password;
    } cases[] = {{true, ""}, {false, ""}, {true, "pw"}, {false, "pw"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Compressed ? "compressed" : "plain") + " password " +
                     c.Password);
        // Output is reset for each case so that every file is written from an empty stream.
        Out = MemoryStream();
        Export.SetCompressed(c.Compressed);
        Export.SetUserPassword(String(c.Password, c.Password + std::strlen(c.Password)));
        Start();
        for (const char16_t* words : {u"First page", u"Second page", u"Third page"}) {
            Export.BeginPage(test::A4Page);
            // Adding an image before the text puts image data between page contents, and so
            // exercises the reused content storage.
            Export.Content().Image(Export.AddImage(test::SolidJpeg(4, 4, 9), 4, 4), 0, 0, 3, 3);
            Text(MakeFont(u"Arial", 10), words, 10, 10);
            Export.EndPage();
        }
        const std::string pdf = Written("pages.pdf");
        ExpectXrefPointsAtObjects(pdf);
        const std::string password = *c.Password ? std::string(" --password=") + c.Password : "";
        ExpectValid(password);
        const std::string text =
            test::RunTool(std::string("pdftotext") + (*c.Password ? " -upw pw" : "") + " '" + Path +
                          "' -")
                .Output;
        // Each page must come out with its own words, followed by a form feed.
        EXPECT_EQ(text, "First page\n\n\fSecond page\n\n\fThird page\n\n\f");
    }
}

TEST_F(PdfDocumentTest, IdenticalImagesAreSharedOnlyWithinAPage)
{
    Start();
    const std::string red = test::SolidJpeg(8, 4, 255);
    Export.BeginPage(test::A4Page);
    const int first = Export.AddImage(red, 8, 4);
    // Identical bytes added again on the same page return the same image number.
    EXPECT_EQ(Export.AddImage(red, 8, 4), first);
    Export.Content().Image(first, 10, 10, 6, 3);
    Export.Content().Image(first, 30, 10, 6, 3);
    Export.EndPage();
    Export.BeginPage(test::A4Page);
    const int second = Export.AddImage(red, 8, 4);
    // A new page starts a fresh image set, so the same bytes get a new number.
    EXPECT_NE(second, first);
    Export.Content().Image(second, 10, 10, 6, 3);
    const std::string pdf = Written("images.pdf");

    ExpectValid();
    EXPECT_EQ(CountOf(pdf, "/Subtype /Image"), 2);
    const std::string list = Tool("pdfimages -list").Output;
    // Only two image objects exist, but they are drawn three times: twice on page one and once on
    // page two.
    EXPECT_EQ(CountOf(list, " image       8     4  rgb     3   8  jpeg"), 3) << list;
}

TEST_F(PdfDocumentTest, DocumentInformationAndViewerPreferences)
{
    const struct
    {
        const char16_t* Title;
        bool HideToolbar;
        bool PrintScaling;
        std::vector<std::string> Present;
        std::vector<std::string> Absent;
    } cases[] = {
        {u"",
         false,
         false,
         {"/Title <FEFF>\r\n", "/PrintScaling /None", "/PageMode /UseNone"},
         {"/DisplayDocTitle", "/HideToolbar"}},
        {u"Sales \u010C",
         true,
         true,
         {"/Title <FEFF00530061006C006500730020010C>",
          "/DisplayDocTitle true",
          "/HideToolbar true"},
         {"/PrintScaling"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Title));
        Out = MemoryStream();
        Export.SetTitle(c.Title);
        Export.SetHideToolbar(c.HideToolbar);
        // When print scaling is off, the file asks for /PrintScaling /None. When it is on, the
        // entry is left out.
        Export.SetPrintScaling(c.PrintScaling);
        Start();
        Export.BeginPage(test::A4Page); // pdfinfo reads no document without pages
        const std::string pdf = Written("info.pdf");
        ExpectValid();
        for (const std::string& s : c.Present)
            EXPECT_NE(pdf.find(s), std::string::npos) << s;
        for (const std::string& s : c.Absent)
            EXPECT_EQ(pdf.find(s), std::string::npos) << s;
        EXPECT_NE(pdf.find("/CreationDate (D:20260304050607)\r\n"), std::string::npos);
        const std::string info = Tool("pdfinfo").Output;
        EXPECT_EQ(test::InfoField(info, "Author"), "Vellum") << info;
        EXPECT_EQ(test::InfoField(info, "Subject"), "Vellum PDF export");
    }
}

TEST_F(PdfDocumentTest, PasswordsEncryptStringsAndStreams)
{
    Export.SetUserPassword(u"user");
    Export.SetEmbedFontsIfProtected(true);
    Export.SetTitle(u"Secret title");
    Start();
    Export.BeginPage(test::A4Page);
    Text(MakeFont(u"Arial", 10), u"Hidden words", 10, 10);
    Export.AddLink("1.00 2.00 3.00 4.00", u"https://example.com/a(b)");
    Export.Content().Image(Export.AddImage(test::SolidJpeg(4, 4, 9), 4, 4), 0, 0, 3, 3);
    const std::string pdf = Written("secret.pdf");

    // Setting a user password together with EmbedFontsIfProtected turns font embedding on.
    EXPECT_TRUE(Export.EmbeddedFonts());
    ExpectValid("--password=user");
    EXPECT_NE(pdf.find("/Encrypt <<"), std::string::npos);
    // The title is encrypted, so its plain text never appears in the raw file.
    EXPECT_EQ(pdf.find("Secret"), std::string::npos);
    const std::string text = test::RunTool("pdftotext -upw user '" + Path + "' -").Output;
    EXPECT_NE(text.find("Hidden words"), std::string::npos) << text;
    // Title is pdfinfo's first line.
    const std::string info = "\n" + test::RunTool("pdfinfo -upw user '" + Path + "'").Output;
    EXPECT_EQ(test::InfoField(info, "Title"), "Secret title");
    const std::string links =
        test::RunTool("qpdf --password=user --qdf --object-streams=disable '" + Path + "' -")
            .Output;
    // Parentheses in the link URI are escaped inside the PDF string.
    EXPECT_NE(links.find("https://example.com/a\\(b\\)"), std::string::npos);
    EXPECT_NE(test::RunTool("pdffonts -upw user '" + Path + "'").Output.find("yes no  yes"),
              std::string::npos);
}

TEST_F(PdfDocumentTest, OutlineFollowsTheReportOutline)
{
    Export.SetOutline(true);
    PdfOutlineItem chapter{u"Chapter", 0, 100, {}};
    chapter.Children.push_back({u"Section", 1, 40, {}});
    // Page 5 is not among the exported pages {0, 1}, so this child gets no outline entry.
    chapter.Children.push_back({u"Skipped page", 5, 0, {}});
    Export.SetOutlineItems({chapter, {u"Appendix", 1, 0, {}}});
    Export.SetExportedPages({0, 1});
    Start();
    Export.BeginPage(test::A4Page);
    Export.EndPage();
    Export.BeginPage(test::A4Page);
    const std::string pdf = Written("outline.pdf");

    ExpectValid();
    ExpectXrefPointsAtObjects(pdf);
    EXPECT_NE(pdf.find("/PageMode /UseOutlines"), std::string::npos);
    // The outline root counts the two top-level items, Chapter and Appendix.
    EXPECT_NE(pdf.find("/Type /Outlines\r\n/Count 2\r\n"), std::string::npos);
    EXPECT_EQ(CountOf(pdf, "/Title <FEFF"), 4); // information, chapter, section, appendix
    // y = page height in points - Top x 0.75: 842.25 - 75 rounds to 767.
    EXPECT_NE(pdf.find(" /XYZ 0 767 0]"), std::string::npos);
    const std::string json = test::RunTool("qpdf --json --json-key=outlines '" + Path + "'").Output;
    EXPECT_NE(json.find("\"title\": \"Section\""), std::string::npos) << json;
    EXPECT_EQ(json.find("Skipped page"), std::string::npos);
}

TEST_F(PdfDocumentTest, OutlineWithoutItemsWritesNoOutlineObjects)
{
    Export.SetOutline(true);
    Start();
    const std::string pdf = Written("outline-empty.pdf");
    ExpectValid();
    EXPECT_NE(pdf.find("/PageMode /UseOutlines"), std::string::npos);
    // Outline page mode is still requested, but no outline objects are written when there are no
    // items.
    EXPECT_EQ(pdf.find("/Outlines"), std::string::npos);
}

TEST_F(PdfDocumentTest, LinkAnnotations)
{
    struct Anchors : PdfAnchorSource
    {
        std::optional<PdfAnchor> FindAnchor(StringView name) const override
        {
            // Only the name "total" resolves, to PdfAnchor{1, 100}.
            if (name == u"total") return PdfAnchor{1, 100};
            return std::nullopt;
        }
    } anchors;
    Export.SetAnchorSource(&anchors);
    Start();
    Export.BeginPage(test::A4Page);
    Export.AddLink("10.00 20.00 30.00 40.00", u"https://example.com/x?a=1");
    Export.AddLink("10.00 20.00 30.00 40.00", u"https://example.com/\u010D");
    Export.AddLink("1.00 2.00 3.00 4.00", u"@2");
    Export.AddLink("1.00 2.00 3.00 4.00", u"#total");
    Export.AddLink("1.00 2.00 3.00 4.00", u"#missing");
    Export.AddLink("1.00 2.00 3.00 4.00", u"@9");
    Export.EndPage();
    Export.BeginPage(test::A4Page);
    const std::string pdf = Written("links.pdf");

    ExpectValid();
    ExpectXrefPointsAtObjects(pdf);
    // Six links were added but only five annotations appear. "#missing" does not resolve, while
    // "@9" keeps its annotation without a destination.
    EXPECT_EQ(CountOf(pdf, "/Subtype /Link"), 5);
    EXPECT_NE(pdf.find("/Rect [10.00 20.00 30.00 40.00]"), std::string::npos);
    EXPECT_NE(pdf.find("/URI (https://example.com/x?a=1)"), std::string::npos);
    // Non-ASCII URI characters are percent-encoded from their UTF-8 bytes.
    EXPECT_NE(pdf.find("/URI (https://example.com/%C4%8D)"), std::string::npos);
    // Margin offset 10 mm x 0.05 = 0.5 pt: "@2" goes to round(842.25 - 0.5), the anchor 75 pt
    // lower.
    EXPECT_EQ(CountOf(pdf, " /XYZ null 842 null]"), 1);
    // The anchor's 100 px is 75 pt, so 842 − 75 gives 767.
    EXPECT_EQ(CountOf(pdf, " /XYZ null 767 null]"), 1);
    // A page link past the exported pages stays without a destination.
    EXPECT_EQ(CountOf(pdf, "/Dest ["), 2);
}

TEST_F(PdfDocumentTest, PageColourRectangle)
{
    Export.SetCompressed(false);
    Start();
    PdfPageSetup setup = test::A4Page;
    setup.Color = 0x148000; // red 0, green 128, blue 20
    Export.BeginPage(setup);
    const std::string pdf = Written("colour.pdf");
    ExpectValid();
    // The page colour rectangle is drawn with a zero-width line and sets both stroke and fill to
    // the page colour. The red channel 0 is written as "0".
    EXPECT_NE(pdf.find("0.00 w\r\n0 0.50 0.07 RG\r\n0 0.50 0.07 rg\r\n28.35 28.35 m\r\n"),
              std::string::npos);
    // The A4 media box is 595.50 × 842.25 pt.
    EXPECT_NE(pdf.find("/MediaBox [0 0 595.50 842.25 ]"), std::string::npos);
}

} // namespace vl
