// The tag language: recognised tags, colour forms, positions and run starts.
#include "text/html_tags.h"
#include "text/text_fixture.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

struct Parsed
{
    String Text;
    TvlxHTMLTags Tags;
};

// A fresh parser for each call keeps positions and formatting from carrying over from another
// case; the reset gives size 10 and colour 0, which default runs are compared with.
Parsed Parse(const char* utf8, bool allowTags = true)
{
    TvlxHTMLTagsList parser;
    parser.Reset(10, 0, 0x000000);
    Parsed p{U(utf8), {}};
    parser.ExpandHTMLTags(p.Text, p.Tags, allowTags);
    return p;
}

// Hence "#00ff80", written red-green-blue, is expected back as 0x80FF00.
constexpr uint32_t Red = 0x0000FF; // report colours hold red in the low byte

TEST(HTMLTags, FontColourForms)
{
    struct Case
    {
        const char* Source;
        const char* Text;
        uint32_t Color;
    } cases[] = {
        {"<font color=red>x</font>", "x", Red},
        {"<font color=\"#FF0000\">x", "x", Red},
        {"<FONT COLOR = MoneyGreen>x", "x", 0xC0DCC0},
        {"<font color=\"#00ff80\">x", "x", 0x80FF00},
        {"<font color=\"red\">x", "<font color=\"red\">x", 0},
        {"<font color=\"#FF00\">x", "<font color=\"#FF00\">x", 0},
        {"<font color=reddish>x", "<font color=reddish>x", 0},
        {"<font color=red x", "<font color=red x", 0},
        {"<font color=clRed>x", "<font color=clRed>x", 0},
        {"<font color=btnface>x", "x", 0xF0F0F0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Source);
        Parsed p = Parse(c.Source);
        EXPECT_EQ(ToUtf8(p.Text), c.Text);
        // A closing </font> at the end adds no run after the text, so the last run keeps the tag's
        // colour; a rejected tag leaves the reset colour 0.
        EXPECT_EQ(p.Tags.back().Color, c.Color);
    }
}

TEST(HTMLTags, StylesSizesAndPositions)
{
    // Each printed character follows a tag change and opens its own run. Positions are 1-based
    // source offsets: 'b' at index 4 gives 5, and 'h' after "</sup>" at index 67 gives 68. Styles
    // add as bits: bold 1, bold plus italic 3, italic plus underline 6 once </b> closes, strike 8.
    Parsed p = Parse("a<B>b<i>c</b><u>d</U></i><strike>e</strike><sub>f</sub><sup>g</sup>h");
    ASSERT_EQ(ToUtf8(p.Text), "abcdefgh");
    struct Expect
    {
        int Position;
        uint8_t Style;
        int Size;
        int AddY;
        TvlxSubType Sub;
        bool Default;
    } expected[] = {
        {1, 0, 10, 0, TvlxSubType::stNormal, true},
        {5, 1, 10, 0, TvlxSubType::stNormal, false},
        {9, 3, 10, 0, TvlxSubType::stNormal, false},
        {17, 6, 10, 0, TvlxSubType::stNormal, false},
        {34, 8, 10, 0, TvlxSubType::stNormal, false},
        {49, 0, 7, 1, TvlxSubType::stSubscript, false},
        {61, 0, 7, 0, TvlxSubType::stSuperscript, false},
        {68, 0, 10, 0, TvlxSubType::stNormal, false},
    };
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const TvlxHTMLTag& t = p.Tags[i];
        EXPECT_EQ(t.Position, expected[i].Position);
        EXPECT_EQ(t.Style, expected[i].Style);
        EXPECT_EQ(t.Size, expected[i].Size);
        // Subscript drops to size 7 and moves down one (AddY 1); superscript is size 7 with no
        // shift.
        EXPECT_EQ(t.AddY, expected[i].AddY);
        EXPECT_EQ(t.SubType, expected[i].Sub);
        EXPECT_EQ(t.Small, expected[i].Size != 10);
        EXPECT_EQ(t.Default, expected[i].Default);
    }
}

// Unclosed, unknown, empty-valued and attribute-less tags stay as written. In the nowrap case only
// the opening tag stays, as the closing one has no earlier copy and is still removed.
TEST(HTMLTags, MalformedOrDefeatedTagsStayText)
{
    struct Case
    {
        const char* Source;
        const char* Text;
    } cases[] = {
        {"a < b <b", "a < b <b"},
        {"<bold>x</bo>", "<bold>x</bo>"},
        {"<font color=>x", "<font color=>x"},
        {"<font>x", "<font>x"},
        // An identical text kept earlier in the line defeats these tags.
        {"sub> <sub>x", "sub> <sub>x"},
        {"nowrap> <nowrap>x</nowrap>", "nowrap> <nowrap>x"},
        {"/font> x</font>", "/font> x</font>"},
        // Deleted tags do not defeat later ones.
        {"<sub>1</sub><sub>2</sub>", "12"},
        {"<>", "<>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Source);
        EXPECT_EQ(ToUtf8(Parse(c.Source).Text), c.Text);
    }
}

TEST(HTMLTags, WithoutTagsEverythingIsPlainText)
{
    // With tags off the markup prints as is and every character gets a default run.
    Parsed p = Parse("<b>x</b>", false);
    EXPECT_EQ(ToUtf8(p.Text), "<b>x</b>");
    ASSERT_EQ(p.Tags.size(), 8u);
    for (const TvlxHTMLTag& t : p.Tags) {
        EXPECT_TRUE(t.Default);
        EXPECT_EQ(t.Style, 0);
        EXPECT_EQ(t.Size, 10);
        EXPECT_FALSE(t.Small);
    }
    // Run 4 belongs to the '<' of "</b>", source index 4, hence position 5.
    EXPECT_EQ(p.Tags[4].Position, 5);
    // The next line's positions go on from this one's; an empty line becomes one blank.
    TvlxHTMLTagsList parser;
    parser.Reset(10, 0, 0);
    TvlxHTMLTags tags;
    String first = u"ab", second = u"c", empty;
    // One parser across three lines appends to the same run list; it returns false for the
    // non-empty lines and true for the empty one, which it replaces by a blank.
    EXPECT_FALSE(parser.ExpandHTMLTags(first, tags, false));
    EXPECT_FALSE(parser.ExpandHTMLTags(second, tags, false));
    EXPECT_TRUE(parser.ExpandHTMLTags(empty, tags, false));
    EXPECT_EQ(ToUtf8(empty), " ");
    ASSERT_EQ(tags.size(), 4u);
    // Direct calls count nothing for the line break, so 'c' follows 'b' and lands two after 'a'.
    EXPECT_EQ(tags[2].Position, tags[0].Position + 2);
    EXPECT_EQ(tags[3].Position, tags[0].Position + 3);
}

TEST(HTMLTags, ALineOfTagsOnlyBecomesOneBlank)
{
    // "<b></b>" has seven characters; the single blank put in their place gets position 8, one
    // past the last.
    Parsed p = Parse("<b></b>");
    EXPECT_EQ(ToUtf8(p.Text), " ");
    ASSERT_EQ(p.Tags.size(), 1u);
    EXPECT_EQ(p.Tags[0].Position, 8);
}

TEST(HTMLTags, DeleteTagsKeepsLinesAndUnknownMarkup)
{
    // Recognised tags go, font colour included; the unknown <q> and every line break stay, and the
    // line emptied by "<i></i>" gets no blank, unlike ExpandHTMLTags.
    EXPECT_EQ(ToUtf8(DeleteTags(u"<b>x</b> <font color=red>y</font> <q>\r\n<i></i>\r\nz")),
              "x y <q>\r\n\r\nz");
}

TEST(HTMLTags, FormattingCarriesAcrossSourceLines)
{
    TvlxDrawText layout;
    test::Apply(layout, {.Text = u"<b>one\r\ntwo</b>\r\nthree", .Tags = true});
    ASSERT_EQ(layout.Lines().size(), 3u);
    // Bold opened on the first source line still applies at the start of the second, and that run
    // keeps Default set.
    EXPECT_EQ(layout.Lines()[1].Tags[0].Style, fsBold);
    EXPECT_TRUE(layout.Lines()[1].Tags[0].Default);
    EXPECT_EQ(layout.Lines()[1].Tags[0].Position, 9); // after "<b>one" and the line break
    EXPECT_EQ(layout.Lines()[2].Tags[0].Style, 0);
}

} // namespace
} // namespace vl
