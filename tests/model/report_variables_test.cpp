/*
 * Tests a list of named variables in which a name with a leading space is a category header and
 * the variables after it belong to that category. Lookups by name ignore case and go through a
 * name index. The tests also cover an array keyed by values compared as text, the published
 * properties of a variable, and saving to and loading from XML. The helpers build a sample list
 * and join its names with "|" so that the order of a whole list can be checked in one comparison.
 */
#include "model/report_variables.h"
#include "template/xml_document.h"

#include <gtest/gtest.h>

namespace vl {

namespace {

// The header of Totals, Sum and Avg, the header of Misc, X.
TvlxVariables CategoryExample()
{
    TvlxVariables list;
    // The leading space makes " Totals" and " Misc" headers: the categories list gives them back
    // without it.
    for (const char16_t* name : {u" Totals", u"Sum", u"Avg", u" Misc", u"X"}) {
        TvlxVariable& v = list.Add();
        v.SetName(name);
        v.SetValue(Variant(String(u"1")));
    }
    return list;
}

// Names joins the raw names, so headers keep their leading space, as in " Totals".
std::string Names(const TvlxVariables& list)
{
    std::string out;
    for (size_t i = 0; i < list.Count(); ++i)
        out += (i ? "|" : "") + ToUtf8(list.Item(i).Name());
    return out;
}

// Same joining for a StringList, such as the category and variable lists filled in below.
std::string Joined(const StringList& list)
{
    std::string out;
    for (size_t i = 0; i < list.Count(); ++i)
        out += (i ? "|" : "") + ToUtf8(list[i]);
    return out;
}

} // namespace

TEST(ReportVariables, CategoriesAndTheirVariables)
{
    const TvlxVariables list = CategoryExample();
    StringList names;
    list.GetCategoriesList(names);
    EXPECT_EQ(Joined(names), "Totals|Misc");
    // The category match ignores case, and the variables run only up to the next header.
    list.GetVariablesList(u"totals", names);
    EXPECT_EQ(Joined(names), "Sum|Avg");
    // Each call replaces the contents of names: the earlier "Sum|Avg" is gone.
    list.GetVariablesList(u"", names);
    EXPECT_EQ(Joined(names), ""); // the list starts with a header
    list.GetVariablesList(u"Nowhere", names);
    EXPECT_EQ(Joined(names), "");
}

TEST(ReportVariables, AddingDeletingAndWritingByName)
{
    TvlxVariables list = CategoryExample();
    // The new variable goes after the category's last variable, just before the next header.
    list.AddVariable(u"Totals", u"Max", Variant(1));
    EXPECT_EQ(Names(list), " Totals|Sum|Avg|Max| Misc|X");
    list.AddVariable(u"Misc", u"avg", Variant(2)); // exists elsewhere: only the value changes
    EXPECT_EQ(Names(list), " Totals|Sum|Avg|Max| Misc|X");
    EXPECT_EQ(list.Value(u"AVG").ToInt32(), 2);
    // An unknown category adds nothing at all.
    list.AddVariable(u"Nowhere", u"Y", Variant(3));
    EXPECT_EQ(list.IndexOf(u"Y"), -1);

    list.SetValue(u"sum", Variant(String(u"new")));
    EXPECT_EQ(list.Item(1).Value().ToText(), u"new");
    list.SetValue(u"Z", Variant(5)); // appended at the end, inside the last category
    EXPECT_EQ(Names(list), " Totals|Sum|Avg|Max| Misc|X|Z");

    // Removes the header together with its variables, up to the next header.
    list.DeleteCategory(u"Totals");
    EXPECT_EQ(Names(list), " Misc|X|Z");
    list.DeleteVariable(u"x");
    EXPECT_EQ(Names(list), " Misc|Z");
    // A missing name gives a null value rather than an error.
    EXPECT_TRUE(list.Value(u"missing").IsNull());
}

// Lookups go through a name index: every change that moves or renames a variable must show in
// the next lookup, and the first of duplicate names must still win.
TEST(ReportVariables, LookupsFollowRenamesInsertsDeletesAndMoves)
{
    TvlxVariables list = CategoryExample();
    EXPECT_EQ(list.IndexOf(u"x"), 4);
    // Renaming through the item reference must update the index, so the old name no longer
    // matches.
    list.Item(4).SetName(u"Renamed");
    EXPECT_EQ(list.IndexOf(u"X"), -1);
    EXPECT_EQ(list.IndexOf(u"renamed"), 4);
    list.Insert(0).SetName(u"RENAMED"); // an earlier duplicate is now the first match
    EXPECT_EQ(list.IndexOf(u"renamed"), 0);
    // Deleting index 0 shifts the rest back down, so "Renamed" is found at 4 again.
    list.Delete(0);
    EXPECT_EQ(list.IndexOf(u"Renamed"), 4);
    EXPECT_EQ(list.IndexOf(u"Sum"), 1);
    list.Add().SetName(u"sum"); // a later duplicate never wins
    // Added after the second "sum" at 5, so "Late" lands at 6.
    list.SetValue(u"Late", Variant(1));
    EXPECT_EQ(list.IndexOf(u"SUM"), 1);
    EXPECT_EQ(list.IndexOf(u"late"), 6);
    list.Item(1).SetName(u"Other"); // the later duplicate takes over
    EXPECT_EQ(list.IndexOf(u"sum"), 5);

    // The moved-to list keeps a working index.
    TvlxVariables moved = std::move(list);
    moved.Item(0).SetName(u"Late");
    EXPECT_EQ(moved.IndexOf(u"late"), 0);
    TvlxVariables copy;
    // Assign gives an independent copy: renaming item 6 in the copy leaves moved unchanged.
    copy.Assign(moved);
    copy.Item(6).SetName(u"Last");
    EXPECT_EQ(copy.IndexOf(u"last"), 6);
    EXPECT_EQ(moved.IndexOf(u"last"), -1);
    copy.Clear();
    EXPECT_EQ(copy.IndexOf(u"last"), -1);
}

TEST(ReportVariables, ArrayKeysCompareAsText)
{
    TvlxArray map;
    // The integer 12 and the text "12" are the same key.
    map.SetValue(Variant(12), Variant(String(u"twelve")));
    map.SetValue(Variant(String(u"Key")), Variant(1));
    EXPECT_EQ(map.Value(Variant(String(u"12"))).ToText(), u"twelve");
    EXPECT_EQ(map.IndexOf(Variant(String(u"KEY"))), 1);
    // "key" matches "Key" ignoring case, so only its value changes and the count stays 2.
    map.SetValue(Variant(String(u"key")), Variant(2));
    EXPECT_EQ(map.Count(), 2u);
    EXPECT_TRUE(map.Value(Variant(7)).IsNull());
}

TEST(ReportVariables, PublishesNameAndValue)
{
    const ClassInfo& cls = TvlxVariable::StaticClass();
    ASSERT_NE(cls.FindProp(u"name"), nullptr);
    ASSERT_NE(cls.FindProp(u"Value"), nullptr);
    // Value must be published with the variant kind, not a fixed type.
    EXPECT_EQ(cls.FindProp(u"Value")->Kind, PropKind::VariantValue);
}

} // namespace vl

namespace vl {

namespace {

std::string SavedXml(const TvlxVariables& list)
{
    MemoryStream stream;
    // SavedXml gives the raw bytes exactly as SaveToStream wrote them.
    list.SaveToStream(stream);
    return stream.Bytes();
}

TvlxVariables LoadedXml(const std::string& xml)
{
    MemoryStream stream;
    stream.Write(xml);
    // Rewinds so that LoadFromStream reads from the start of what was just written.
    stream.SetPosition(0);
    TvlxVariables list;
    // Seeded so the tests can check that loading drops existing variables.
    list.SetValue(u"Stale", Variant(u"x"));
    list.LoadFromStream(stream);
    return list;
}

} // namespace

TEST(ReportVariablesXml, WritesOneItemPerVariable)
{
    TvlxVariables list;
    list.Add().SetName(u" Totals");
    // In the expected output, <, >, &, the double quote, CR and LF all become numeric character
    // references.
    list.SetValue(u"Sum", Variant(u"<A> & \"B\"\r\n"));
    list.SetValue(u"Count", Variant(int32_t(3)));
    // A nameless item leaves out the Name attribute but still writes Value.
    list.Add(); // no name: only the value is written
    EXPECT_EQ(SavedXml(list),
              "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
              "<variables>\r\n"
              "  <item Name=\" Totals\" Value=\"\"/>\r\n"
              "  <item Name=\"Sum\" Value=\"&#60;A&#62; &#38; &#34;B&#34;&#13;&#10;\"/>\r\n"
              "  <item Name=\"Count\" Value=\"3\"/>\r\n"
              "  <item Value=\"\"/>\r\n"
              "</variables>\r\n");
}

TEST(ReportVariablesXml, ReadsBackNamesAndTextValues)
{
    TvlxVariables list;
    list.Add().SetName(u" Totals");
    list.SetValue(u"Sum", Variant(u"<A> & \"B\"\r\nč"));
    list.SetValue(u"Count", Variant(int32_t(3)));
    // Three items come back: the header, Sum and Count.
    const TvlxVariables back = LoadedXml(SavedXml(list));
    ASSERT_EQ(back.Count(), 3u);
    EXPECT_EQ(back.Item(0).Name(), u" Totals");
    EXPECT_EQ(back.Value(u"Sum").StringValue(), u"<A> & \"B\"\r\nč");
    // Values come back as text.
    EXPECT_EQ(back.Value(u"Count").StringValue(), u"3");
    EXPECT_EQ(back.IndexOf(u"Stale"), -1);
}

TEST(ReportVariablesXml, ReadsOnlyItemsOfAVariablesRoot)
{
    struct Case
    {
        const char* Body;
        const char* Names;
    };
    // The root name and the item element match ignoring case, other elements are skipped, and any
    // other root gives no variables.
    const Case cases[] = {
        {"<variables><item Name=\"A\"/><other Name=\"B\"/><ITEM Name=\"C\"/></variables>", "A|C"},
        {"<Variables><item Name=\"A\"/></Variables>", "A"},
        {"<values><item Name=\"A\"/></values>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Body);
        const TvlxVariables list = LoadedXml(
            std::string("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>") + c.Body);
        EXPECT_EQ(Names(list), c.Names);
    }
}

TEST(ReportVariablesXml, BrokenDocumentsRaiseInvalidFileFormat)
{
    // An unclosed item element makes loading throw.
    EXPECT_THROW(LoadedXml("<variables><item Name=\"A\"></variables>"), TvlxInvalidXMLException);
}

} // namespace vl
