/*
 * Tests of memo text expansion: FormatData formatting values under two locales, SplitInlineFormat
 * reading a trailing "#" format mark, and memos inside a real report over one request table. The
 * MemoTest fixture builds table T, binds its adapter to the report and prepares the script; Print
 * then runs a memo through BeforePrint, GetData and AfterPrint, returning the expanded text while
 * AfterPrint puts the template back. Cases cover delimiters, expression errors, suppressed
 * repeats, hidden zeros, highlights, page placeholders and text flowing on to a second memo.
 */
#include "base/exception.h"
#include "model/memo_expansion.h"
#include "model/memo_view.h"
#include "model/report.h"
#include "model/report_variables.h"
#include "platform/json/json_reader.h"
#include "request/report_module.h"
#include "request/request_binding.h"
#include "request/table_builder.h"
#include "support/expect_error.h"
#include "support/report_fixtures.h"

#include <gtest/gtest.h>
#include <string>

namespace vl {
namespace {

// Copies the view into an owned String before converting to UTF-8 for comparison.
std::string Utf8(StringView s)
{
    return ToUtf8(String(s));
}

// ---- FormatData

TEST(DisplayFormat, FormatDataUnderBothLocales)
{
    // Each case is formatted under both locales, so separators taken from the locale show up in
    // the two expected columns.
    const FormatSettings english = FormatSettings::FromLocale("C.UTF-8");
    const FormatSettings croatian = FormatSettings::FromLocale("hr_HR.UTF-8");
    // Guards the set-up: without ',' as the hr_HR decimal separator the Croatian column cannot
    // match.
    ASSERT_EQ(croatian.DecimalSeparator, u',') << "the test set-up generates hr_HR.UTF-8";
    struct Case
    {
        Variant Value;
        TvlxFormatKind Kind;
        const char16_t* FormatStr;
        const char16_t* Decimal;
        const char16_t* Thousand;
        const char* English;
        const char* Croatian;
    };
    using K = TvlxFormatKind;
    // Null formats as empty; a text that parses as a number is formatted as one; a boolean picks
    // the part of the format before or after the comma, with 0 counting as false; a non-boolean
    // text prints unchanged; the date's fraction .5 is noon, hence 12:00.
    const Case cases[] = {
        {Variant::Null(), K::fkNumeric, u"#,##0.00", u"", u"", "", ""},
        {Variant(1234.5), K::fkText, u"", u"", u"", "1234.5", "1234,5"},
        {Variant(1234.5), K::fkNumeric, u"#,##0.00", u"", u"", "1,234.50", "1.234,50"},
        // Own separators: swapped in one pass, so "." and "," may trade places.
        {Variant(1234.5), K::fkNumeric, u"#,##0.00", u",", u".", "1.234,50", "1.234,50"},
        {Variant(1234567.5), K::fkNumeric, u"#,##0.00", u"", u" ", "1 234 567.50", "1 234 567,50"},
        {Variant(0.5), K::fkNumeric, u"0.000", u"", u"", "0.500", "0,500"},
        {Variant(2.5), K::fkNumeric, u"%2.2f", u"", u"", "2.50", "2,50"},
        {Variant(7.0), K::fkNumeric, u"%3d", u"", u"", "  7", "  7"},
        {Variant(u"12.5"), K::fkNumeric, u"%.1f", u"", u"", "12.5", "12,5"},
        // A text that is no number prints as it is.
        {Variant(u"n/a"), K::fkNumeric, u"#,##0.00", u"", u"", "n/a", "n/a"},
        {Variant::FromDate(45298.5),
         K::fkDateTime,
         u"dd.mm.yyyy hh:nn",
         u"",
         u"",
         "07.01.2024 12:00",
         "07.01.2024 12:00"},
        {Variant(true), K::fkBoolean, u"False,True", u"", u"", "True", "True"},
        {Variant(int32_t{0}), K::fkBoolean, u"False,True", u"", u"", "False", "False"},
        {Variant(true), K::fkBoolean, u"No,Yes", u"", u"", "Yes", "Yes"},
        {Variant(false), K::fkBoolean, u"No,Yes", u"", u"", "No", "No"},
        {Variant(u"maybe"), K::fkBoolean, u"No,Yes", u"", u"", "maybe", "maybe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.FormatStr) + " " + c.English);
        // A fresh format per case, so no setting carries over.
        TvlxFormat format;
        format.SetKind(c.Kind);
        format.SetFormatStr(c.FormatStr);
        format.SetDecimalSeparator(c.Decimal);
        format.SetThousandSeparator(c.Thousand);
        EXPECT_EQ(Utf8(FormatData(c.Value, format, english)), c.English);
        EXPECT_EQ(Utf8(FormatData(c.Value, format, croatian)), c.Croatian);
    }
}

TEST(MemoExpansion, SplitInlineFormat)
{
    struct Case
    {
        const char16_t* Text;
        bool Split;
        const char16_t* Expression;
        TvlxFormatKind Kind;
        const char16_t* FormatStr;
        const char16_t* Decimal;
    };
    using K = TvlxFormatKind;
    // The letter after '#' picks the kind (n or N numeric, D or t date-time, b boolean, s text),
    // the rest is the format string, and the expression is the text before the space and mark; for
    // "%2,2f" the format becomes "%2.2f" with ',' as decimal separator.
    const Case cases[] = {
        {u"<T.\"n\"> #n%2,2f", true, u"<T.\"n\">", K::fkNumeric, u"%2.2f", u","},
        {u"x #N#,##0.00", true, u"x", K::fkNumeric, u"#.##0.00", u"."},
        {u"x #n%d", true, u"x", K::fkNumeric, u"%d", u""},
        {u"x #Ddd.mm.yyyy", true, u"x", K::fkDateTime, u"dd.mm.yyyy", u""},
        {u"x #tt", true, u"x", K::fkDateTime, u"t", u""},
        {u"x #bNo,Yes", true, u"x", K::fkBoolean, u"No,Yes", u""},
        {u"x #s", true, u"x", K::fkText, u"", u""},
        // A ")" after the mark: the "#" belongs to the expression.
        {u"Copy('a #b', 1, 2)", false, u"", K::fkText, u"", u""},
        {u"x#n0", false, u"", K::fkText, u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.Text));
        StringView expression;
        TvlxFormat format;
        ASSERT_EQ(SplitInlineFormat(c.Text, expression, format), c.Split);
        // When nothing is split the expression and format are left unchecked.
        if (!c.Split) continue;
        EXPECT_EQ(Utf8(expression), Utf8(c.Expression));
        EXPECT_EQ(format.Kind(), c.Kind);
        EXPECT_EQ(Utf8(format.FormatStr()), Utf8(c.FormatStr));
        EXPECT_EQ(Utf8(format.DecimalSeparator()), Utf8(c.Decimal));
    }
}

// ---- Memos in a real report over a real table

// Rows of "T": name, n, d (date), flag.
const char* Rows = R"({"T":{"fields":[["name","string"],["n","number"],["flag","boolean"]],
  "data":[["A",1234.5,true],["A",0,false],["B",null,null]]}})";

class MemoTest : public ::testing::Test
{
protected:
    // Tables is declared before Generator and Report, so the built tables outlive both.
    void SetUp() override
    {
        auto document = JsonDocument::Parse(Rows);
        ASSERT_TRUE(document);
        Tables = BuildTables(document->Root().GetObject(), 8000);
        RegisterTables(Generator, Tables);
        Table = Generator.FindTableAdapter(u"T");
        ASSERT_NE(Table, nullptr);
        // Adds the adapter to the report's dataset list so the report's expressions can reach T.
        Report.DataSets().Add().SetDataSet(Table);
        // The script is prepared once here; a test that changes the script prepares it again.
        ASSERT_TRUE(Report.PrepareScript());
        // Every test starts on the first row: name "A", n 1234.5, flag true.
        Table->First();
    }

    // The report takes ownership of the memo; the returned reference stays usable while the report
    // holds it.
    TvlxMemoView& AddMemo(StringView name, StringView text)
    {
        auto memo = std::make_unique<TvlxMemoView>();
        TvlxMemoView& ref = *memo;
        Report.AddChild(std::move(memo));
        ref.SetName(String(name));
        ref.SetText(text);
        ref.SetBounds(0, 0, 200, 100);
        return ref;
    }

    // One output of `memo` as the engine makes it: the expanded text, without the final line end.
    static std::string Print(TvlxCustomMemoView& memo)
    {
        // Same order as a print: GetData expands the text, which is read before AfterPrint puts
        // the template back.
        memo.BeforePrint();
        memo.GetData();
        String text = memo.Text();
        memo.AfterPrint();
        // Trailing CR and LF are dropped so expectations can omit the line end Text adds.
        while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r'))
            text.pop_back();
        return Utf8(text);
    }

    std::vector<BuiltTable> Tables;
    TReportGenerator Generator;
    TvlxDataSet* Table = nullptr;
    EngineReport Report;
};

TEST_F(MemoTest, ExpandsBracketedExpressions)
{
    struct Case
    {
        const char16_t* Text;
        const char16_t* Delimiters;
        const char* Printed;
    };
    // Placeholders ending in '#' are not expanded at this stage and come back with their standard
    // capitalization, as CopyName#.
    const Case cases[] = {
        {u"no brackets ] here", u"[,]", "no brackets ] here"},
        {u"[<T.\"name\">]-[1 + 2]", u"[,]", "A-3"},
        {u"Sum: <%1 + 2%>!", u"<%,%>", "Sum: 3!"},
        // A delimiter's first character alone opens and closes nothing.
        {u"1 < 2 <%1 + 2%> % > 0", u"<%,%>", "1 < 2 3 % > 0"},
        // Quoted brackets and a bracketed field reference inside one expression.
        {u"[IIF(<T.\"flag\">, '[yes]', ']no[')]", u"[,]", "[yes]"},
        // Nested pairs belong to the outer one; a replacement is not scanned again.
        {u"['[ab]' + 'c']", u"[,]", "[ab]c"},
        {u"[<T.\"n\"> #n%2,2f] EUR", u"[,]", "1234,50 EUR"},
        {u"[TotalPages#] / [copyname#]", u"[,]", "[TotalPages#] / [CopyName#]"},
        {u"line 1\r\n[1 * 2]", u"[,]", "line 1\r\n2"},
    };
    // One memo is reused; each case sets its own text and delimiters.
    TvlxMemoView& memo = AddMemo(u"Memo1", u"");
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.Text));
        memo.SetText(c.Text);
        memo.SetExpressionDelimiters(c.Delimiters);
        EXPECT_EQ(Print(memo), c.Printed);
        // After Print the memo holds the template again, plus the line end Text adds.
        EXPECT_EQ(Utf8(memo.Text()), Utf8(String(c.Text) + u"\r\n")) << "template text is back";
    }
}

TEST_F(MemoTest, ErrorsNameTheMemoAndEndThePrint)
{
    TvlxMemoView& memo = AddMemo(u"Total", u"[1 +]");
    memo.BeforePrint();
    // GetData throws with the memo's name and the failing expression in the message.
    ExpectError([&] { memo.GetData(); },
                "Exception",
                "Total: Error in expression '1 +': Expression expected");
    // AfterPrint still runs after the failure and restores the template.
    memo.AfterPrint();
    // The error also lands once in the report's error list, prefixed by the memo name.
    ASSERT_EQ(Report.Errors().Count(), 1u);
    EXPECT_EQ(Utf8(Report.Errors().Lines()[0]).rfind("Total: ", 0), 0u)
        << Utf8(Report.Errors().Lines()[0]);
    EXPECT_EQ(Utf8(memo.Text()), "[1 +]\r\n");
}

// An expression may call a script that sets the memo's own text and reads it back; the
// expansion goes on over the text it started with.
TEST_F(MemoTest, AScriptSettingTheMemosTextLeavesTheExpansionWhole)
{
    TvlxMemoView& memo = AddMemo(u"Memo1", u"[Grow] and [1 + 2]");
    // Grow overwrites Memo1's text mid-expansion and returns it, so the first bracket expands to
    // that text while the second still comes from the template.
    Report.ScriptText().SetText(
        u"function Grow: String;\r\n"
        u"begin\r\n"
        u"  Memo1.Text := 'a text far longer than the one the memo had';\r\n"
        u"  Result := Trim(Memo1.Text);\r\n"
        u"end;\r\n"
        u"begin end.");
    // A changed script must be prepared again before it runs.
    ASSERT_TRUE(Report.PrepareScript());
    EXPECT_EQ(Print(memo), "a text far longer than the one the memo had and 3");
}

TEST_F(MemoTest, SuppressesRepeatedTextsAndSetsValue)
{
    TvlxMemoView& memo = AddMemo(u"Name", u"[<T.\"name\">]");
    memo.SetSuppressRepeated(true);
    std::vector<std::string> printed;
    for (Table->First(); !Table->Eof(); Table->Next())
        printed.push_back(Print(memo));
    // The second row repeats "A" and prints empty; "B" differs and prints.
    EXPECT_EQ(printed, (std::vector<std::string>{"A", "", "B"}));
    // Value holds the last value the memo printed.
    EXPECT_EQ(Utf8(Report.Calc(u"Value").ToText()), "B");
    // ResetSuppress forgets the last text, so "A" prints again on the first row.
    memo.ResetSuppress();
    Table->First();
    EXPECT_EQ(Print(memo), "A");
}

TEST_F(MemoTest, HideZerosAndDisplayFormats)
{
    struct Case
    {
        const char16_t* Text;
        bool DataField;
        TvlxFormatKind Kind;
        const char16_t* FormatStr;
        bool HideZeros;
        int Row;
        const char* Printed;
    };
    using K = TvlxFormatKind;
    // Data-field cases read the field directly, where a null n prints empty, while through an
    // expression a null arrives as 0; HideZeros blanks a zero number whatever the format kind, but
    // not the text '0'.
    const Case cases[] = {
        {u"[<T.\"n\">]", false, K::fkNumeric, u"#,##0.00", false, 0, "1,234.50"},
        {u"[<T.\"n\">]", false, K::fkNumeric, u"#,##0.00", false, 1, "0.00"},
        {u"[<T.\"n\">]", false, K::fkNumeric, u"#,##0.00", true, 1, ""},
        // ConvertNulls: a null number arrives as 0.
        {u"[<T.\"n\">]", false, K::fkNumeric, u"#,##0.00", false, 2, "0.00"},
        {u"[<T.\"n\">]", false, K::fkNumeric, u"#,##0.00", true, 2, ""},
        {u"['0']", false, K::fkText, u"", true, 0, "0"},
        {u"[<T.\"flag\">]", false, K::fkBoolean, u"no,yes", false, 0, "yes"},
        {u"n", true, K::fkNumeric, u"%.1f", false, 0, "1234.5"},
        {u"n", true, K::fkText, u"", true, 1, ""},
        {u"n", true, K::fkNumeric, u"#,##0.00", false, 2, ""},
        {u"name", true, K::fkText, u"", false, 0, "A"},
    };
    TvlxMemoView& memo = AddMemo(u"Amount", u"");
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.Text) + " row " + std::to_string(c.Row));
        if (c.DataField) {
            // Data-field mode binds the memo to T and takes the field name as its text source.
            memo.SetDataSet(Table);
            memo.SetDataField(c.Text);
        } else {
            memo.SetDataSet(nullptr);
            memo.SetText(c.Text);
        }
        // Kind and format string are set anew on each case.
        memo.MutableDisplayFormat().SetKind(c.Kind);
        memo.MutableDisplayFormat().SetFormatStr(c.FormatStr);
        memo.SetHideZeros(c.HideZeros);
        // The row is reached by stepping from the first record.
        Table->First();
        for (int i = 0; i < c.Row; ++i)
            Table->Next();
        EXPECT_EQ(Print(memo), c.Printed);
    }
}

TEST_F(MemoTest, HighlightFollowsItsCondition)
{
    TvlxMemoView& memo = AddMemo(u"Flagged", u"[<T.\"name\">]");
    // The condition is evaluated per row during GetData; only row 0 has n above 100.
    memo.MutableHighlight().SetCondition(u"<T.\"n\"> > 100");
    std::vector<bool> active;
    for (Table->First(); !Table->Eof(); Table->Next()) {
        memo.BeforePrint();
        memo.GetData();
        // Active is read before AfterPrint.
        active.push_back(memo.Highlight().Active());
        memo.AfterPrint();
    }
    EXPECT_EQ(active, (std::vector<bool>{true, false, false}));
}

TEST_F(MemoTest, PlaceholdersResolveAtOutput)
{
    // Copy names come from a global variable named CopyName plus the copy number, so FCopyNo 2
    // reads CopyName2.
    GlobalVariables().SetValue(u"CopyName2", Variant(u"Original"));
    TvlxMemoView& memo = AddMemo(u"Footer", u"Page of [TotalPages#], [CopyName#]");
    memo.BeforePrint();
    memo.GetData();
    // GetData leaves the placeholders untouched.
    EXPECT_EQ(Utf8(memo.Text()), "Page of [TotalPages#], [CopyName#]\r\n");
    memo.FTotalPages = 12;
    memo.FCopyNo = 2;
    // ExtractMacros fills them from FTotalPages and FCopyNo.
    memo.ExtractMacros();
    EXPECT_EQ(Utf8(memo.Text()), "Page of 12, Original\r\n");
    memo.AfterPrint();

    // Placeholder names match regardless of case; with no CopyName3 variable the copy name expands
    // to empty.
    memo.SetText(u"[totalpages#] [COPYNAME#]");
    memo.FCopyNo = 3; // no such variable
    memo.ExtractMacros();
    EXPECT_EQ(Utf8(memo.Text()), "12 \r\n");

    memo.SetText(u"[TotalPages#]");
    // With expressions disabled the placeholder stays as written.
    memo.SetAllowExpressions(false);
    memo.ExtractMacros();
    EXPECT_EQ(Utf8(memo.Text()), "[TotalPages#]\r\n");
    // Removed so the global variable does not reach other tests.
    GlobalVariables().DeleteVariable(u"CopyName2");
}

TEST_F(MemoTest, TextThatDoesNotFitFlowsOn)
{
    TvlxMemoView& first = AddMemo(u"First", u"one\r\ntwo\r\nthree\r\n[1 + 1]");
    TvlxMemoView& next = AddMemo(u"Next", u"");
    first.SetHeight(20); // room for one line of Arial 10
    // Text that does not fit the height moves on to the next memo.
    first.SetFlowTo(&next);
    first.BeforePrint();
    next.BeforePrint();
    first.GetData();
    // First keeps the line that fits; the rest goes to Next already expanded, [1 + 1] as 2.
    EXPECT_EQ(Utf8(first.Text()), "one\r\n");
    EXPECT_EQ(Utf8(next.Text()), "two\r\nthree\r\n2\r\n");
    // Next has expressions turned off so the moved text is not expanded a second time.
    EXPECT_FALSE(next.AllowExpressions());
    first.AfterPrint();
    next.AfterPrint();
    // AfterPrint restores First's full template.
    EXPECT_EQ(Utf8(first.Text()), "one\r\ntwo\r\nthree\r\n[1 + 1]\r\n");
}

} // namespace
} // namespace vl
