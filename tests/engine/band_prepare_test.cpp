// Band preparation: growth of stretching views, the shift tree, Stretched bands, un-preparing,
// splitting across pages and suppressed values printed again after a page break.
#include "base/limits.h"
#include "engine/engine.h"
#include "engine/shift_tree.h"
#include "model/band_kinds.h"
#include "model/data_band.h"
#include "model/memo_view.h"
#include "model/model_classes.h"
#include "model/prop_data.h"
#include "model/report.h"
#include "model/report_page.h"
#include "model/units.h"
#include "platform/component/class_builder.h"
#include "platform/component/class_registry.h"
#include "request/report_module.h"
#include "request/request_binding.h"
#include "request/table_builder.h"
#include "store/preview_pages.h"
#include "support/report_run.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vl {
namespace {

// A text view the engine would add to a band for one output; counts the live ones.
class TestTemporaryView : public TvlxMemoView
{
public:
    // Live rises here and falls in the destructor, so its value is the number of these views alive
    // at any moment; TestAdder reads it to tell whether a view it added earlier has been freed.
    TestTemporaryView() { ++Live; }
    ~TestTemporaryView() override { --Live; }
    static const ClassInfo& StaticClass()
    {
        // The description is built once, on first call, and names the class TvlxTestTemporaryView,
        // which is the name the un-preparing test compares stored objects against.
        static const ClassInfo info =
            DescribeClass<TestTemporaryView, TvlxMemoView>(u"TvlxTestTemporaryView").Build();
        return info;
    }
    // Returning the shared static description lets code holding only a component pointer identify
    // this view by class name.
    const ClassInfo& ClassType() const override { return StaticClass(); }

    // The fixture never resets this counter, so the first entry TestAdder records ("0/…") holds
    // only if every view created by earlier tests was destroyed.
    static inline int Live = 0;
};

// What TestAdder saw when its band was prepared; reset by the fixture.
std::vector<std::string> Seen;

// Placed in a band: when prepared it notes how many temporary views live and the band's
// original object count, and with Add it adds a temporary view to its band as the engine
// does for one output.
class TestAdder : public TvlxReportComponent
{
public:
    static const ClassInfo& StaticClass()
    {
        // Exposes FAdd under the template attribute name Add, so Add="True" in a report template
        // turns on the adding behaviour below.
        static const ClassInfo info =
            DescribeClass<TestAdder, TvlxReportComponent>(u"TvlxTestAdder")
                .Prop<&TestAdder::FAdd>(u"Add", false)
                .Build();
        return info;
    }
    const ClassInfo& ClassType() const override { return StaticClass(); }

    // Appends one entry "live/original" for each call, for example "0/-1" when no temporary view
    // exists and the band's count is -1; only then, and only when Add is set, does it add a view.
    void GetData() override
    {
        // The cast assumes the adder sits directly in a band element, as in every template in this
        // file.
        auto* band = static_cast<TvlxBand*>(Parent());
        Seen.push_back(std::to_string(TestTemporaryView::Live) + "/" +
                       std::to_string(band->FOriginalObjectsCount));
        if (!FAdd) return;
        // The count is taken before the view is created, so it covers only the objects the band
        // held already and the new view lies past it.
        band->FOriginalObjectsCount = static_cast<int32_t>(band->ObjectCount());
        // Creating the view inside the band raises Live to 1; the next band's entry shows whether
        // it has dropped back to 0.
        auto* view = TvlxComponent::Create<TestTemporaryView>(band);
        // Top 100 is the value the un-preparing test expects to find on the stored page.
        view->SetBounds(0, 100, 50, 20);
    }

    bool FAdd = false;
};

// One table Sales with a text field g and a number field n; its three records have g values A, A,
// B, so the second record repeats the first, which the suppressed-value test relies on. SetUp
// loads it.
const char* SalesTables = R"({
  "Sales":{"fields":[["g","string"],["n","number"]],"data":[["A",1],["A",2],["B",3]]}})";

// A text view element; `attrs` adds attributes.
std::string Memo(const std::string& name,
                 double left,
                 double top,
                 double width,
                 double height,
                 const std::string& text,
                 const std::string& attrs = "")
{
    // %g writes at most six significant digits and no trailing zeros, so 20 becomes "20" and a
    // computed top such as two page heights plus 10 is written rounded to that precision.
    char bounds[160];
    std::snprintf(bounds,
                  sizeof bounds,
                  "Left=\"%g\" Top=\"%g\" Width=\"%g\" Height=\"%g\"",
                  left,
                  top,
                  width,
                  height);
    // Text and attrs are pasted in unescaped, so callers pass line breaks as &#13;&#10; and quotes
    // as &quot; themselves; an empty attrs only leaves a harmless space before "/>".
    return "<TvlxMemoView Name=\"" + name + "\" " + bounds + " Text=\"" + text + "\" " + attrs +
           "/>";
}

// A shape element: a view that cannot be cut into parts.
std::string Shape(const std::string& name,
                  double left,
                  double top,
                  double width,
                  double height,
                  const std::string& attrs = "")
{
    char bounds[160];
    std::snprintf(bounds,
                  sizeof bounds,
                  "Left=\"%g\" Top=\"%g\" Width=\"%g\" Height=\"%g\"",
                  left,
                  top,
                  width,
                  height);
    // Unlike Memo there is no Text attribute, so Find leaves Text empty for shapes.
    return "<TvlxShapeView Name=\"" + name + "\" " + bounds + " " + attrs + "/>";
}

// Lines joined by line breaks, as a template attribute holds them.
std::string Lines(int from, int to)
{
    std::string text;
    for (int i = from; i <= to; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "Line %02d", i);
        text += (text.empty() ? "" : "&#13;&#10;") + std::string(line);
    }
    return text;
}

// Where a stored view ended up.
struct Placed
{
    // -1 means "not found": FindOne returns this default when no copy exists.
    int Page = -1;
    // Top and height of the stored band holding the view; when the band itself is matched, these
    // equal Top and Height.
    double BandTop = 0;
    double BandHeight = 0;
    double Top = 0;
    double Height = 0;
    std::string Text;
};

class BandPrepareTest : public ReportRunFixture
{
protected:
    // Registering both test classes lets templates name TvlxTestTemporaryView and TvlxTestAdder;
    // Seen is cleared so each test reads only its own entries.
    void SetUp() override
    {
        UseTables(SalesTables);
        ClassRegistry::Global().Register(TestTemporaryView::StaticClass());
        ClassRegistry::Global().Register(TestAdder::StaticClass());
        Seen.clear();
    }

    // A report of one page, 100 mm wide, without margins, holding `bands`.
    void
    Load(const std::string& bands, double paperHeightMm = 100, const std::string& reportAttrs = "")
    {
        // The paper height is the only page setting that varies; %g prints it as given, for
        // example "10" or "400".
        char page[200];
        std::snprintf(page,
                      sizeof page,
                      "<TvlxReportPage Name=\"Page1\" PaperWidth=\"100\" PaperHeight=\"%g\">",
                      paperHeightMm);
        LoadReport(page + bands + "</TvlxReportPage>", AllTables(), reportAttrs);
    }

    // Every stored copy of the object named `name`, in page and placing order.
    std::vector<Placed> Find(const std::string& name)
    {
        // Looks only one level deep: each band on each stored page and that band's direct objects,
        // so views nested further down are never found.
        std::vector<Placed> found;
        for (int32_t i = 0; i < Store().Count(); ++i) {
            for (const auto& band : Store().Page(i)->Objects()) {
                // Matching a band by name is what lets tests read a band's height through
                // FindOne("Band1").BandHeight.
                if (ToUtf8(band->Name()) == name)
                    found.push_back(
                        {i, band->Top(), band->Height(), band->Top(), band->Height(), {}});
                for (const auto& obj : band->Objects()) {
                    if (ToUtf8(obj->Name()) != name) continue;
                    Placed placed{i, band->Top(), band->Height(), obj->Top(), obj->Height(), {}};
                    // Only memo views carry text; for a shape the cast yields null and Text stays
                    // empty.
                    if (auto* memo = dynamic_cast<TvlxCustomMemoView*>(obj.get()))
                        placed.Text = ToUtf8(memo->Text());
                    found.push_back(placed);
                }
            }
        }
        return found;
    }

    Placed FindOne(const std::string& name)
    {
        std::vector<Placed> found = Find(name);
        // EXPECT rather than ASSERT, so a wrong count is reported but the caller still gets a
        // value: the first copy, or a default Placed with Page -1 and zero sizes when none exists.
        EXPECT_EQ(found.size(), 1u) << name;
        return found.empty() ? Placed{} : found.front();
    }

    // The height a text view of 200 x 20 needs for `text` (the default font).
    double ContentHeight(const std::string& text)
    {
        // Loading the probe replaces whatever report was loaded, so callers measure first and load
        // their own report afterwards; the height comes from the template view itself, without
        // preparing the report.
        Load("<TvlxMasterData Name=\"Probe\" Top=\"0\" Height=\"20\" RowCount=\"1\">" +
             Memo("Measured", 0, 0, 200, 20, text) + "</TvlxMasterData>");
        auto* memo = static_cast<TvlxCustomMemoView*>(Report().FindObject(u"Measured"));
        return memo->CalcHeight();
    }
};

// A band printed once (a one-record data band) holding `objects`.
std::string OnceBand(const std::string& objects,
                     double height,
                     const std::string& attrs = "",
                     const std::string& name = "Band1",
                     double top = 20)
{
    // Attrs follow the trailing space after RowCount, so they may be empty or hold several
    // attributes; RowCount 1 makes the band print exactly once.
    char head[160];
    std::snprintf(head,
                  sizeof head,
                  "<TvlxMasterData Name=\"%s\" Top=\"%g\" Height=\"%g\" RowCount=\"1\" ",
                  name.c_str(),
                  top,
                  height);
    return head + attrs + ">" + objects + "</TvlxMasterData>";
}

// ---- Growth and shifting

TEST_F(BandPrepareTest, GrowingViewsPushTheViewsBelowThemAsTheirShiftModeSays)
{
    const std::string three = "a&#13;&#10;b&#13;&#10;c";
    // Measured with the same 200-pixel width as the Grower view, so this is the height Grower
    // reaches once prepared.
    const double grown = ContentHeight(three);
    // With grown above 40 the growth exceeds 20, so a view at top 30 lies within the grown view
    // and every expected top differs from its view's starting top.
    ASSERT_GT(grown, 40);
    const double growth = grown - 20;
    const std::string grower =
        Memo("Grower", 0, 0, 200, 20, three, "StretchMode=\"smActualHeight\"");

    // Worked through for the last case: Middle at 30 is overlapped, moves to grown and so moves
    // grown - 30; Below at 50 hangs under Middle and moves by that same amount, ending at 50 +
    // grown - 30. In the case before it, Below at left 50 lies under Middle, which moves by the
    // full growth.
    const struct
    {
        const char* Name;
        std::string Below; // a view named Below
        double Top;        // where it ends
    } cases[] = {
        {"smAlways moves by the growth",
         Memo("Below", 0, 20, 200, 20, "x", "ShiftMode=\"smAlways\""),
         20 + growth},
        {"smDontShift stays", Memo("Below", 0, 20, 200, 20, "x", "ShiftMode=\"smDontShift\""), 20},
        {"smWhenOverlapped moves to the grown bottom when reached",
         Memo("Below", 0, 30, 200, 20, "x", "ShiftMode=\"smWhenOverlapped\""),
         grown},
        {"smWhenOverlapped stays when not reached",
         Memo("Below", 0, grown + 5, 200, 20, "x", "ShiftMode=\"smWhenOverlapped\""),
         grown + 5},
        {"a view beside the grown one stays", Memo("Below", 210, 20, 100, 20, "x"), 20},
        {"a view below a view below moves too",
         Memo("Middle", 0, 20, 200, 20, "x") + Memo("Below", 50, 45, 20, 20, "x"),
         45 + growth},
        {"smWhenOverlapped passes on how far it moved",
         Memo("Middle", 0, 30, 200, 20, "x", "ShiftMode=\"smWhenOverlapped\"") +
             Memo("Below", 0, 50, 200, 20, "x"),
         50 + grown - 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each Load replaces the previous case's report; a band 400 high leaves room for every
        // grown layout.
        Load(OnceBand(grower + c.Below, 400));
        // Prepare returns an empty string on success and the error text otherwise, as the error
        // tests show.
        ASSERT_EQ(Prepare(), "");
        EXPECT_DOUBLE_EQ(FindOne("Grower").Height, grown);
        EXPECT_NEAR(FindOne("Below").Top, c.Top, 1e-9);
    }
}

// Every case uses a band 40 high; only the Stretched attribute and the objects differ.
TEST_F(BandPrepareTest, AStretchedBandEndsAtItsLowestObject)
{
    const std::string three = "a&#13;&#10;b&#13;&#10;c";
    const double grown = ContentHeight(three);
    // First case: Grower ends at grown and Below, pushed from 20 to grown, ends at grown + 20.
    // Last case: the view is grown + 30 high and stays so though "x" needs less, and the Stretched
    // band follows it past its own 40.
    const struct
    {
        const char* Name;
        std::string Objects;
        std::string Attrs;
        double Height;
    } cases[] = {
        {"it grows with a grown view and the view pushed below it",
         Memo("Grower", 0, 0, 200, 20, three, "StretchMode=\"smActualHeight\"") +
             Memo("Below", 0, 20, 200, 20, "x"),
         "Stretched=\"True\"",
         grown + 20},
        {"it shrinks to objects that end 10 pixels above its bottom",
         Memo("Short", 0, 0, 200, 30, "x"),
         "Stretched=\"True\"",
         30},
        {"without Stretched it keeps its height",
         Memo("Grower", 0, 0, 200, 20, three, "StretchMode=\"smActualHeight\""),
         "",
         40},
        {"a view never shrinks to its content",
         Memo("Tall", 0, 0, 200, grown + 30, "x", "StretchMode=\"smActualHeight\""),
         "Stretched=\"True\"",
         grown + 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(OnceBand(c.Objects, 40, c.Attrs));
        ASSERT_EQ(Prepare(), "");
        EXPECT_NEAR(FindOne("Band1").BandHeight, c.Height, 1e-9);
    }
}

TEST_F(BandPrepareTest, MaxHeightViewsReachTheLowestBottom)
{
    const std::string three = "a&#13;&#10;b&#13;&#10;c";
    const double grown = ContentHeight(three);
    // Side starts at top 5 beside Grower; with smMaxHeight its bottom reaches Grower's grown
    // bottom, so its height is grown - 5, and the band ends at grown.
    Load(OnceBand(Memo("Grower", 0, 0, 200, 20, three, "StretchMode=\"smActualHeight\"") +
                      Memo("Side", 210, 5, 100, 20, "x", "StretchMode=\"smMaxHeight\""),
                  40,
                  "Stretched=\"True\""));
    ASSERT_EQ(Prepare(), "");
    EXPECT_DOUBLE_EQ(FindOne("Side").Height, grown - 5);
    EXPECT_DOUBLE_EQ(FindOne("Band1").BandHeight, grown);
}

TEST_F(BandPrepareTest, AViewBelowTwoGrowingViewsMovesOnceForEach)
{
    const double two = ContentHeight("a&#13;&#10;b");
    const double three = ContentHeight("a&#13;&#10;b&#13;&#10;c");
    // Below spans both growing views (0 to 250 covers Left at 0 to 100 and Right at 150 to 250),
    // so it hangs under each of them.
    Load(OnceBand(Memo("Left", 0, 0, 100, 20, "a&#13;&#10;b", "StretchMode=\"smActualHeight\"") +
                      Memo("Right",
                           150,
                           0,
                           100,
                           20,
                           "a&#13;&#10;b&#13;&#10;c",
                           "StretchMode=\"smActualHeight\"") +
                      Memo("Below", 0, 20, 250, 20, "x"),
                  40));
    ASSERT_EQ(Prepare(), "");
    // The growths add up rather than the larger one being taken: 20 plus two - 20 from Left plus
    // three - 20 from Right.
    EXPECT_NEAR(FindOne("Below").Top, 20 + (two - 20) + (three - 20), 1e-9);
}

TEST_F(BandPrepareTest, ShiftingAGridOfCellsVisitsEachCellOnce)
{
    // Rows alternate between one wide cell and two narrow ones: every wide cell hangs below both
    // narrow cells above it, so the number of paths down the tree doubles with every row pair.
    const int pairs = 40;
    const double last = ContentHeight("a&#13;&#10;b");
    // After the loop top is 800: forty pairs of 20 pixels each, with Wide cells at 0, 20, … 780.
    std::string cells;
    double top = 0;
    for (int i = 0; i < pairs; ++i) {
        const std::string n = std::to_string(i);
        cells += Memo("Wide" + n, 0, top, 300, 10, "x");
        cells += Memo("Left" + n, 0, top + 10, 100, 10, "x");
        cells += Memo("Right" + n, 150, top + 10, 100, 10, "x");
        top += 20;
    }
    // Only the last cell grows, and nothing hangs below it, so no other cell should move.
    cells += Memo("Last", 0, top, 300, 10, "a&#13;&#10;b", "StretchMode=\"smActualHeight\"");
    // The paper is 400 mm high so the whole band, 810 pixels before growth, fits on one page and
    // no split interferes.
    Load(OnceBand(cells, top + 10, "Stretched=\"True\""), 400);
    ASSERT_EQ(Prepare(), "");
    // Wide39 started at 39 × 20 = 780 and nothing above it grows, so it stays; with forty doubling
    // row pairs a walk that visited a cell once per path would take about 2^40 steps.
    EXPECT_DOUBLE_EQ(FindOne("Wide39").Top, 780);
    // The band ends where Last ends after growing: 800 plus its two-line height.
    EXPECT_DOUBLE_EQ(FindOne("Band1").BandHeight, top + last);
}

TEST_F(BandPrepareTest, TheShiftTreeLinksEachViewToTheNearestViewsAboveIt)
{
    // Layout: A spans 0 to 200 at top 0; B (0 to 100) and C (120 to 200) at 30; D (0 to 200) and E
    // (300 to 350) at 60; F (210 to 260) at 10.
    Load(OnceBand(Memo("A", 0, 0, 200, 20, "") + Memo("B", 0, 30, 100, 20, "") +
                      Memo("C", 120, 30, 80, 20, "") + Memo("D", 0, 60, 200, 20, "") +
                      Memo("E", 300, 60, 50, 20, "") +
                      // Overlaps A vertically: no child of A, though below A's top.
                      Memo("F", 210, 10, 50, 20, ""),
                  100));
    auto& band = static_cast<TvlxBand&>(*Report().FindObject(u"Band1"));
    Report().FindObject(u"Page1")->AlignChildren();
    // The tree is built from the template objects directly, without Prepare, after the page has
    // aligned its children.
    BuildShiftTree(band);
    // Concatenating names in list order means the expectations also check the order of each child
    // list.
    auto names = [](const std::vector<TvlxReportComponent*>& list) {
        std::string out;
        for (const TvlxReportComponent* obj : list)
            out += ToUtf8(obj->Name());
        return out;
    };
    auto children = [&](const char16_t* name) {
        return names(static_cast<TvlxReportComponent*>(Report().FindObject(name))->FShiftChildren);
    };
    // A, F and E have no view above them that shares their horizontal span, so they hang from the
    // band; the order follows their tops 0, 10, 60.
    EXPECT_EQ(names(band.FShiftChildren), "AFE");
    // B and C are the nearest views under A's span; D is not A's child because B and C lie
    // between.
    EXPECT_EQ(children(u"A"), "BC");
    EXPECT_EQ(children(u"B"), "D");
    // D hangs under both B and C, so it appears in two child lists.
    EXPECT_EQ(children(u"C"), "D");
    // Nothing below F overlaps 210 to 260: D ends at 200 and E starts at 300.
    EXPECT_EQ(children(u"F"), "");
    EXPECT_EQ(children(u"D"), "");
}

TEST_F(BandPrepareTest, OnAfterCalcHeightRunsForEachPrintedBand)
{
    const struct
    {
        const char* Name;
        std::string Attrs;
        int Calls;
    } cases[] = {
        {"a visible band of three records", "", 3},
        {"an invisible band", "Visible=\"False\"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The script's Counted handler adds one to the report variable Calls each time the band's
        // height has been calculated.
        Load("<TvlxMasterData Name=\"Band1\" Top=\"20\" Height=\"20\" RowCount=\"3\" "
             "OnAfterCalcHeight=\"Counted\" " +
                 c.Attrs + "/>",
             100,
             "ScriptText.Text=\"procedure Counted(Sender: Variant); begin Set('Calls', "
             "Get('Calls') + 1) end; begin end.\"");
        // Set after Load, so each case counts from zero whatever the previous case left.
        Report().Variables().SetValue(u"Calls", Variant(int32_t(0)));
        Report().EngineOptions().DestroyForms = false;
        ASSERT_EQ(Prepare(), "");
        // Three records give three calls; an invisible band is never printed and never triggers
        // the handler.
        EXPECT_EQ(ToUtf8(Report().Variables().Value(u"Calls").ToText()), std::to_string(c.Calls));
    }
}

// ---- Un-preparing

TEST_F(BandPrepareTest, ObjectsAddedForOneOutputArePrintedAndFreedAfterIt)
{
    // Band1 at 20 holds the adder that adds a view; Band2 at 80 holds a watcher that only records
    // what it sees when its band is prepared after Band1.
    Load(OnceBand("<TvlxTestAdder Name=\"Adder\" Add=\"True\"/>", 40) +
         OnceBand("<TvlxTestAdder Name=\"Watcher\"/>", 20, "", "Band2", 80));
    ASSERT_EQ(Prepare(), "");
    // The first band saw no temporary view yet; the second saw it gone and the count unset.
    EXPECT_EQ(Seen, (std::vector<std::string>{"0/-1", "0/-1"}));
    // Matching by class name finds the added view among the stored objects though it was never
    // named.
    std::vector<Placed> stored;
    for (const auto& band : Store().Page(0)->Objects())
        for (const auto& obj : band->Objects())
            if (obj->ClassType().Name() == u"TvlxTestTemporaryView")
                stored.push_back({0, band->Top(), band->Height(), obj->Top(), obj->Height(), {}});
    ASSERT_EQ(stored.size(), 1u);
    // Top 100 is the position GetData gave the view, so the added view was printed as placed.
    EXPECT_DOUBLE_EQ(stored[0].Top, 100);
}

// ---- Splitting

// A band with AllowSplit holding one long text: the text continues on the following pages,
// each part ending with a whole line, and nothing is lost or repeated.
TEST_F(BandPrepareTest, ASplitTextContinuesOnTheNextPagesInWholeLines)
{
    const struct
    {
        const char* Name;
        std::string Extra; // further bands
        double FirstTop;   // where the band's first part starts
    } cases[] = {
        {"alone on the page", "", 0},
        {"below a page header",
         "<TvlxPageHeader Name=\"Header\" Top=\"0\" Height=\"30\">" +
             Memo("HeaderText", 0, 0, 100, 20, "H") + "</TvlxPageHeader>",
         30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A 40-pixel band whose text of 60 lines grows far past one page, so it must split; After
        // starts just below the text.
        Load(c.Extra +
             OnceBand(Memo("Text", 0, 0, 200, 20, Lines(1, 60), "StretchMode=\"smActualHeight\"") +
                          Memo("After", 0, 20, 200, 20, "End"),
                      40,
                      "AllowSplit=\"True\" Stretched=\"True\""));
        ASSERT_EQ(Prepare(), "");
        std::vector<Placed> parts = Find("Text");
        ASSERT_GE(parts.size(), 2u);
        // The paper is 100 mm high, so this is the full page height in pixels.
        const double pageHeight = 100 * PixelsPerMm;
        std::string all;
        for (size_t i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE(i);
            // Part i sits on page i: one part per page, starting on the first.
            EXPECT_EQ(parts[i].Page, static_cast<int>(i));
            // In the second case every part starts at 30, so the page header takes the top 30
            // pixels of each page.
            EXPECT_DOUBLE_EQ(parts[i].BandTop, c.FirstTop);
            EXPECT_LE(parts[i].BandTop + parts[i].Height, pageHeight + 1e-6);
            // "Line NN" and a line break, nine characters a line: a cut line would break the
            // pattern.
            const std::string& text = parts[i].Text;
            ASSERT_EQ(text.size() % 9, 0u) << text;
            for (size_t at = 0; at < text.size(); at += 9)
                EXPECT_EQ(text.substr(at, 5) + text.substr(at + 7, 2), "Line \r\n") << text;
            all += text;
        }
        std::string expected;
        // Every line, the last included, is expected to end in CR LF, though Lines puts breaks
        // only between lines.
        for (int i = 1; i <= 60; ++i)
            expected += (i < 10 ? "Line 0" : "Line ") + std::to_string(i) + "\r\n";
        EXPECT_EQ(all, expected);
        // The view below the text follows its last line on the last page.
        const Placed after = FindOne("After");
        EXPECT_EQ(after.Page, parts.back().Page);
        // After's top within its band equals the last text part's height, so it sits right under
        // the last line.
        EXPECT_NEAR(after.Top, parts.back().Height, 1e-9);
    }
}

TEST_F(BandPrepareTest, ViewsThatCannotBeCutMoveWholeToTheNextPart)
{
    // The page is 377.95 pixels high.
    const struct
    {
        const char* Name;
        std::string Objects;
        std::string Attrs;
        double BandHeight;
        // Each entry reads name@page:top, where top is the view's rounded top within its stored
        // band.
        std::vector<std::string> Pages; // per stored copy: name@page:top
    } cases[] = {
        {"a view crossing the page end starts the next page, the view below it follows",
         Shape("First", 0, 0, 200, 20) + Shape("Crossing", 0, 340, 200, 60) +
             Shape("Next", 0, 410, 200, 20),
         "AllowSplit=\"True\"",
         430,
         {"First@0:0", "Crossing@1:0", "Next@1:70"}},
        {"a band taller than a page splits without AllowSplit",
         Shape("First", 0, 0, 200, 20) + Shape("Crossing", 0, 340, 200, 60) +
             Shape("Next", 0, 410, 200, 20),
         "",
         430,
         {"First@0:0", "Crossing@1:0", "Next@1:70"}},
        {"a view taller than a page is placed as it is, cut by the page end",
         Shape("Giant", 0, 10, 200, 500) + Shape("Next", 0, 520, 200, 20),
         "",
         560,
         {"Giant@0:10", "Next@1:142"}},
        {"a bottom-aligned view goes to the bottom of the last part",
         Shape("Crossing", 0, 340, 200, 60) +
             Shape("Bottom", 250, 360, 50, 20, "Align=\"baBottom\""),
         "AllowSplit=\"True\"",
         430,
         {"Bottom@1:40", "Crossing@1:0"}},
        {"a text far down waits for its page",
         Memo("Far", 0, 2 * 100 * PixelsPerMm + 10, 200, 20, "far"),
         "AllowSplit=\"True\"",
         2 * 100 * PixelsPerMm + 30,
         {"Far@2:10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(OnceBand(c.Objects, c.BandHeight, c.Attrs));
        ASSERT_EQ(Prepare(), "");
        std::vector<std::string> seen;
        // Names are looked up in the order of the expected entries, and every copy is recorded, so
        // a missing, extra or repeated copy makes the vectors differ.
        for (const std::string& expected : c.Pages) {
            const std::string name = expected.substr(0, expected.find('@'));
            for (const Placed& p : Find(name)) {
                // Adding 0.5 before truncating rounds the fractional tops caused by the page
                // height of 377.95.
                seen.push_back(name + "@" + std::to_string(p.Page) + ":" +
                               std::to_string(int(p.Top + 0.5)));
            }
        }
        EXPECT_EQ(seen, c.Pages);
    }
}

TEST_F(BandPrepareTest, ALaterRecordTallerThanAPageStartsOnAFreshPage)
{
    // 380 pixels a record on a page of 377.95: the first record is cut where it stands and
    // ends 180 down the second page; the second record would find room for its upper views
    // there, but starts a page of its own.
    Load("<TvlxMasterData Name=\"Band1\" Top=\"20\" Height=\"380\" RowCount=\"2\">" +
         Shape("Upper", 0, 0, 200, 100) + Shape("Middle", 0, 100, 200, 100) +
         Shape("Lower", 0, 200, 200, 180) + "</TvlxMasterData>");
    ASSERT_EQ(Prepare(), "");
    std::vector<std::string> seen;
    // Tops here are band top plus view top, so they are positions on the page; entries run by
    // name, then by copy.
    for (const char* name : {"Upper", "Middle", "Lower"})
        for (const Placed& p : Find(name))
            seen.push_back(std::string(name) + "@" + std::to_string(p.Page) + ":" +
                           std::to_string(int(p.BandTop + p.Top + 0.5)));
    // Record one: Upper and Middle fit page 0, Lower (200 to 380) crosses 377.95 and moves to page
    // 1. Record two skips the space left on page 1 and takes pages 2 and 3.
    EXPECT_EQ(
        seen,
        (std::vector<std::string>{
            "Upper@0:0", "Upper@2:0", "Middle@0:100", "Middle@2:100", "Lower@1:0", "Lower@3:0"}));
}

TEST_F(BandPrepareTest, AKeptBandMovesOnInsteadOfSplitting)
{
    // The second record of 300 pixels finds 77.95 left on the first page.
    const struct
    {
        const char* Name;
        std::string Attrs;
        std::vector<std::string> Seen;
    } cases[] = {
        {"AllowSplit cuts it", "", {"Upper@0:0", "Upper@0:300", "Lower@0:50", "Lower@1:0"}},
        {"inside a keep it moves whole",
         "KeepTogether=\"True\"",
         {"Upper@0:0", "Upper@1:0", "Lower@0:50", "Lower@1:50"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Load("<TvlxMasterData Name=\"Band1\" Top=\"20\" Height=\"300\" RowCount=\"2\" "
             "AllowSplit=\"True\" " +
             c.Attrs + ">" + Shape("Upper", 0, 0, 200, 50) + Shape("Lower", 0, 50, 200, 250) +
             "</TvlxMasterData>");
        ASSERT_EQ(Prepare(), "");
        std::vector<std::string> seen;
        for (const char* name : {"Upper", "Lower"})
            for (const Placed& p : Find(name))
                seen.push_back(std::string(name) + "@" + std::to_string(p.Page) + ":" +
                               std::to_string(int(p.BandTop + p.Top + 0.5)));
        EXPECT_EQ(seen, c.Seen);
    }
}

TEST_F(BandPrepareTest, ABandThatNeverFitsEndsTheRunWithAnError)
{
    // Below a page header of 100 pixels a view of 300 never fits, though it is lower than a
    // page: each page would take nothing of the band.
    Load("<TvlxPageHeader Name=\"Header\" Top=\"0\" Height=\"100\"/>" +
         OnceBand(Shape("Block", 0, 0, 200, 300), 300, "AllowSplit=\"True\""));
    EXPECT_EQ(Prepare(),
              "The following error(s) have occured:\r\nBand Band1 cannot be placed: nothing of "
              "it fits on 100 pages or columns in a row\r\n");
}

TEST_F(BandPrepareTest, ASplitMayLeaveUpToTheLimitOfEmptyPages)
{
    // A view far down a band: each page before it takes nothing of the band.
    const double page = 100 * PixelsPerMm;
    const struct
    {
        const char* Name;
        int EmptyPages;
        bool Fails;
    } cases[] = {
        {"at the limit", limits::BandSplitMaxEmptyParts, false},
        {"one past it", limits::BandSplitMaxEmptyParts + 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // With 2 empty pages, for example, Far starts at 2 × 377.95 + 10 and lands 10 down page 2,
        // after two pages that take nothing of the band.
        const double top = c.EmptyPages * page + 10;
        Load(OnceBand(Shape("Far", 0, top, 200, 20), top + 20, "AllowSplit=\"True\""));
        const std::string error = Prepare();
        if (c.Fails) {
            // One page further down, the band exceeds the limit and Prepare reports that it cannot
            // be placed.
            EXPECT_NE(error.find("Band Band1 cannot be placed"), std::string::npos) << error;
        } else {
            ASSERT_EQ(error, "");
            const Placed far = FindOne("Far");
            // Far lands on the page whose index equals the number of empty pages before it.
            EXPECT_EQ(far.Page, c.EmptyPages);
        }
    }
}

// ---- Suppressed values

TEST_F(BandPrepareTest, ASuppressedValuePrintsAgainAtTheTopOfANewPage)
{
    // Sales: A, A, B. One record per page when the page holds one band.
    const struct
    {
        const char* Name;
        double PaperHeightMm;
        std::vector<std::string> Texts;
    } cases[] = {
        {"on one page the repeated value is suppressed", 100, {"A", "", "B"}},
        {"after a page break it prints again", 10, {"A", "A", "B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(
            "<TvlxMasterData Name=\"Band1\" Top=\"20\" Height=\"30\" DataSetName=\"Sales\">" +
                Memo("Group", 0, 0, 100, 20, "[Sales.&quot;g&quot;]", "SuppressRepeated=\"True\"") +
                "</TvlxMasterData>",
            c.PaperHeightMm);
        ASSERT_EQ(Prepare(), "");
        std::vector<std::string> texts;
        for (const Placed& p : Find("Group")) {
            std::string text = p.Text;
            // Trailing line breaks are stripped because the stored text may end with CR LF, as the
            // split test shows.
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            texts.push_back(text);
        }
        EXPECT_EQ(texts, c.Texts);
    }
}

} // namespace
} // namespace vl
