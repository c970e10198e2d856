/*
 * Tests of the dataset adapters that let report templates read request tables, plain user counters
 * and master/detail links. A Module fixture builds real tables from JSON with BuildTables and
 * registers them on a TReportGenerator, so each test reaches an adapter through FindTableAdapter
 * and drives it as the engine does: Initialize, then First and Next until Eof, then Finalize.
 * Cases cover values and categories per field kind, ranges and record counting, aliases, lookup by
 * user name, table naming rules, template references, hooks on the underlying table and blob
 * transfer. Most tests build a fresh Module per case, so no link or cursor position carries into
 * the next case.
 */
#include "base/exception.h"
#include "model/dataset_adapter.h"
#include "model/xml_serializer.h"
#include "platform/component/class_builder.h"
#include "request/report_module.h"
#include "request/request_binding.h"
#include "request/table_builder.h"
#include "support/expect_error.h"
#include "support/report_fixtures.h"

#include <gtest/gtest.h>
#include <string>

namespace vl {

namespace {

// Request tables built by the real table builder from a "datasets" JSON text.
std::vector<BuiltTable> Tables(const std::string& datasetsJson)
{
    auto document = JsonDocument::Parse(datasetsJson);
    // A parse failure throws with the JSON in the message, so a broken fixture points at itself
    // instead of failing later inside an adapter.
    if (!document) throw std::runtime_error("bad test JSON: " + datasetsJson);
    return BuildTables(document->Root().GetObject(), 8000);
}

std::string Text(const Variant& v)
{
    // Null prints as a marker so expectations can tell a null from an empty text.
    return v.IsNull() ? "<null>" : ToUtf8(v.ToText());
}

// Values of `field` over a walk of `adapter` from First to Eof.
std::string Walk(TvlxDataSet& adapter, StringView field)
{
    std::string out;
    // Starts with First every time, so calling it twice walks the same records again and a detail
    // walk begins at its first linked record.
    for (adapter.First(); !adapter.Eof(); adapter.Next()) {
        // Values are joined by commas with no trailing separator, so a walk over no records gives
        // an empty string.
        if (!out.empty()) out += ",";
        out += Text(adapter.FieldValue(field));
    }
    return out;
}

// One table "T" of every request field kind, with a full row and a row of nulls.
const char* AllKinds = R"({"T":{"fields":[["s","string_20"],["t","text"],["b","boolean"],
    ["d","date"],["n","number"],["blob","stream"]],
  "data":[["abc","long text",true,"2015-04-22T13:45:00",12.5,"H4sIAAAAAAACA0tMYvgPALm/j8QEAAAA"],
          [null,null,null,null,null,null]]}})";

// Orders with customers: customer 1 has three orders whose "n" values come as 3, 1, 2;
// customer 2 has none.
const char* Shop = R"({
  "Customers":{"fields":[["id","number"],["name","string"]],"data":[[1,"Ana"],[2,"Ivo"],[3,"Eva"]]},
  "Orders":{"fields":[["customer_id","number"],["n","number"]],
            "data":[[1,3],[3,9],[1,1],[1,2],[3,8]]}})";

// BuiltTables is declared before Generator, so the tables exist when the constructor body
// registers them and are destroyed only after the generator that adapts them.
struct Module
{
    explicit Module(const char* datasets)
        : BuiltTables(Tables(datasets))
    {
        // Registration makes one adapter per built table on the generator; Adapter finds them by
        // name.
        RegisterTables(Generator, BuiltTables);
    }
    // The lookup result is dereferenced directly, so only names of registered tables may be
    // passed.
    TvlxDBDataset& Adapter(StringView name) { return *Generator.FindTableAdapter(name); }

    std::vector<BuiltTable> BuiltTables;
    TReportGenerator Generator;
};

} // namespace

TEST(DatasetAdapter, FieldValueByFieldKind)
{
    Module m(AllKinds);
    TvlxDBDataset& t = m.Adapter(u"T");
    // Initialize comes before First and Finalize closes the pair at the end, as in a report run.
    t.Initialize();
    t.First();
    const struct
    {
        StringView Field;
        TVarType Type;
        std::string Full;
    } cases[] = {
        {u"s", varUString, "abc"},
        {u"t", varUString, "long text"},
        {u"b", varBoolean, "True"},
        {u"d", varDate, "2015-04-22 13:45:00"},
        {u"n", varDouble, "12.5"},
        {u"blob", varUString, std::string("ab\0\xC3\xBF", 5)}, // bytes as 8-bit characters
        {u"__id", varInteger, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Field));
        const Variant v = t.FieldValue(c.Field);
        EXPECT_EQ(v.Type(), c.Type);
        EXPECT_EQ(Text(v), c.Full);
    }
    // Upper-case "D" finds field "d", so names match regardless of case; the date arrives as whole
    // days plus the time as a fraction of a day, here 13:45 = 825 minutes and 825 / 1440 ≈ 0.573.
    EXPECT_DOUBLE_EQ(t.FieldValue(u"D").FloatValue(), 42116 + (13 * 60 + 45) / 1440.0);

    // The second row holds only nulls, and every kind must come back as null rather than a typed
    // default.
    t.Next();
    for (const auto& c : cases) {
        // __id is skipped because a row number is never null.
        if (c.Field == u"__id") continue;
        SCOPED_TRACE(ToUtf8(c.Field));
        EXPECT_TRUE(t.FieldValue(c.Field).IsNull()); // a null text column too, not ''
    }
    t.Finalize();
}

TEST(DatasetAdapter, DecimalAsCurrencyOnRequest)
{
    Module m(R"({"T":{"fields":[["n","number"]],"data":[[1.23456]]}})");
    TvlxDBDataset& t = m.Adapter(u"T");
    // With BCDToCurrency set, a number is read as currency scaled by 10000 and rounded: 1.23456 ×
    // 10000 = 12345.6, which gives 12346.
    t.SetBCDToCurrency(true);
    t.First();
    const Variant v = t.FieldValue(u"n");
    EXPECT_EQ(v.Type(), varCurrency);
    EXPECT_EQ(v.CurrencyScaled(), 12346);
}

TEST(DatasetAdapter, CategoriesAndWidthsByFieldKind)
{
    Module m(AllKinds);
    TvlxDBDataset& t = m.Adapter(u"T");
    const struct
    {
        StringView Field;
        TvlxFieldCategory Category;
        int32_t Width;
    } cases[] = {
        {u"s", TvlxFieldCategory::Text, 20},
        {u"t", TvlxFieldCategory::Numeric, 10}, // a null memo becomes 0, not ''
        {u"B", TvlxFieldCategory::Boolean, 10},
        {u"d", TvlxFieldCategory::Numeric, 20},
        {u"n", TvlxFieldCategory::Numeric, 10},
        {u"blob", TvlxFieldCategory::Numeric, 10},
        {u"missing", TvlxFieldCategory::Numeric, 10},
    };
    // Categories and widths are read on the first, fully filled row.
    t.First();
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Field));
        EXPECT_EQ(t.FieldCategory(c.Field), c.Category);
        EXPECT_EQ(t.FieldDisplayWidth(c.Field), c.Width);
        // Both at once, as expressions read them.
        TvlxFieldCategory category = TvlxFieldCategory::Boolean;
        const Variant value = t.FieldValueAndCategory(c.Field, category);
        EXPECT_EQ(category, c.Category);
        // The combined call must return the same value as FieldValue alone.
        EXPECT_EQ(Text(value), Text(t.FieldValue(c.Field)));
    }
}

TEST(DatasetAdapter, DisplayTextByFieldKind)
{
    Module m(AllKinds);
    TvlxDBDataset& t = m.Adapter(u"T");
    t.First();
    EXPECT_EQ(ToUtf8(t.FieldDisplayText(u"s")), "abc");
    EXPECT_EQ(ToUtf8(t.FieldDisplayText(u"b")), "True");
    EXPECT_EQ(ToUtf8(t.FieldDisplayText(u"n")), "12.5");
    t.Next();
    // A null string displays as empty text.
    EXPECT_EQ(ToUtf8(t.FieldDisplayText(u"s")), "");

    // A closed table shows the reference itself.
    t.Close();
    // With the table closed and OpenDataSource off the adapter does not reopen it, and the display
    // text falls back to the field reference in template form.
    t.SetOpenDataSource(false);
    EXPECT_EQ(ToUtf8(t.FieldDisplayText(u"s")), "T.\"s\"");
}

TEST(DatasetAdapter, MissingFieldGivesNullAndOneErrorLine)
{
    Module m(AllKinds);
    TvlxDBDataset& t = m.Adapter(u"T");
    TvlxReport& report = m.Generator.vlxReport1();
    // Attaching the report gives the adapter an error list to write to; FCurObject supplies the
    // object name that prefixes each error line.
    t.SetReportRef(&report);
    report.FCurObject = u"Memo1";
    t.First();

    // An unknown field yields null instead of throwing.
    EXPECT_TRUE(t.FieldValue(u"nope").IsNull());
    t.Next();
    EXPECT_TRUE(t.FieldValue(u"nope").IsNull()); // every row: still one line
    // The display text returns the error message itself, without the object prefix, and logs a
    // line for this second field.
    EXPECT_EQ(ToUtf8(t.FieldDisplayText(u"other")), "Field not found: T.\"other\"");
    // Exactly two lines: the repeated miss on "nope" across rows is logged once and "other" once.
    ASSERT_EQ(report.Errors().Count(), 2u);
    EXPECT_EQ(ToUtf8(report.Errors().Lines()[0]), "Memo1: Field not found: T.\"nope\"");
    EXPECT_EQ(ToUtf8(report.Errors().Lines()[1]), "Memo1: Field not found: T.\"other\"");
}

TEST(DatasetAdapter, WalksInRequestOrderWithRecordCounter)
{
    Module m(Shop);
    TvlxDBDataset& orders = m.Adapter(u"orders"); // any case finds it
    orders.Initialize();
    // RecordCount is the table's full count, known right after Initialize and before any walk.
    EXPECT_EQ(orders.RecordCount(), 5);
    // Rows come in the order of the request's data array, not sorted by any field.
    EXPECT_EQ(Walk(orders, u"n"), "3,9,1,2,8");
    // After the walk RecNo reads 5 with five records; Prior steps back to 4, the fourth row, whose
    // n is 2.
    EXPECT_EQ(orders.RecNo(), 5);
    orders.Prior();
    EXPECT_EQ(orders.RecNo(), 4);
    EXPECT_EQ(Text(orders.FieldValue(u"n")), "2"); // the table stood on its last record
    orders.Finalize();
}

TEST(DatasetAdapter, Ranges)
{
    // After is the table's n once Finalize has run: ranges that begin at the current record return
    // to it, first-based ranges that ran off the end stay on the last record, a count of 0 stays
    // on the first, and the other first-based ranges come back to the current record.
    const struct
    {
        const char* Name;
        TvlxRangeBegin Begin;
        TvlxRangeEnd End;
        int32_t Count;
        std::string Walked;
        std::string After; // "n" of the table's record after Finalize
    } cases[] = {
        {"all", TvlxRangeBegin::rbFirst, TvlxRangeEnd::reLast, 0, "3,9,1,2,8", "8"},
        {"from current", TvlxRangeBegin::rbCurrent, TvlxRangeEnd::reLast, 0, "1,2,8", "1"},
        {"to current", TvlxRangeBegin::rbFirst, TvlxRangeEnd::reCurrent, 0, "3,9,1", "1"},
        {"current only", TvlxRangeBegin::rbCurrent, TvlxRangeEnd::reCurrent, 0, "1", "1"},
        {"count 2", TvlxRangeBegin::rbFirst, TvlxRangeEnd::reCount, 2, "3,9", "1"},
        {"count 0", TvlxRangeBegin::rbFirst, TvlxRangeEnd::reCount, 0, "", "3"},
        {"count past end", TvlxRangeBegin::rbFirst, TvlxRangeEnd::reCount, 9, "3,9,1,2,8", "8"},
        {"count from current", TvlxRangeBegin::rbCurrent, TvlxRangeEnd::reCount, 2, "1,2", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Module m(Shop);
        // BuiltTables[1] is Orders, the second table in the Shop JSON; the cursor is moved on the
        // raw table, not through the adapter.
        TClientDataSet& table = *m.BuiltTables[1].Table;
        table.First();
        table.Next();
        table.Next(); // the current record: n = 1
        TvlxDBDataset& orders = m.Adapter(u"Orders");
        orders.SetRangeBegin(c.Begin);
        orders.SetRangeEnd(c.End);
        // The count only matters with reCount; the other cases pass 0.
        orders.SetRangeEndCount(c.Count);
        orders.Initialize();
        EXPECT_EQ(Walk(orders, u"n"), c.Walked);
        EXPECT_EQ(orders.RecordCount(), 5); // the table's count whatever the range
        // Walking twice gives the same records.
        EXPECT_EQ(Walk(orders, u"n"), c.Walked);
        // Back to the remembered record, or where the walk stopped.
        orders.Finalize();
        // Reads n from the raw table, bypassing the adapter, to see where Finalize left the
        // cursor.
        EXPECT_EQ(Text(Variant(table.FieldByName(u"n").AsDecimal().ToDouble())), c.After);
    }
}

TEST(DatasetAdapter, BaseCounterRules)
{
    // A bare user dataset has no table behind it, so its records are pure counting governed by the
    // range settings.
    TvlxUserDataSet counter;
    counter.SetRangeEnd(TvlxRangeEnd::reCount);
    counter.SetRangeEndCount(3);
    EXPECT_EQ(counter.RecordCount(), 3);
    int nextEvents = 0;
    // Counts how many Next calls raise the event.
    counter.OnNext = [&](TvlxDataSet&) { ++nextEvents; };
    int rows = 0;
    for (counter.First(); !counter.Eof(); counter.Next())
        ++rows;
    EXPECT_EQ(rows, 3);
    // The Next that reaches Eof steps back and raises no OnNext, so three rows give two events and
    // RecNo stays on the last of records 0 to 2.
    EXPECT_EQ(counter.RecNo(), 2); // stepped back onto the last record
    EXPECT_EQ(nextEvents, 2);

    // OnCheckEOF overrides the count: Eof turns true once RecNo reaches 1, although the count of 3
    // is still set.
    counter.OnCheckEOF = [](TvlxDataSet& ds, bool& eof) { eof = ds.RecNo() >= 1; };
    counter.First();
    EXPECT_FALSE(counter.Eof());
    counter.Next();
    EXPECT_TRUE(counter.Eof());

    counter.SetRangeBegin(TvlxRangeBegin::rbCurrent);
    // Starting the range at the current record makes RecordCount report 0 even with the count of 3
    // still set.
    EXPECT_EQ(counter.RecordCount(), 0);
}

TEST(DatasetAdapter, UserDataSetValuesFromEvents)
{
    TvlxUserDataSet ds;
    // Field names come from a line list, one per line; the trailing line end adds no empty field.
    ds.Fields().SetText(u"a\r\nb\r\n");
    EXPECT_EQ(ds.FieldsCount(), 2);
    // HasField matches regardless of case.
    EXPECT_TRUE(ds.HasField(u"B"));
    EXPECT_FALSE(ds.HasField(u"c"));
    // Without OnGetValue every field reads null and displays as empty text.
    EXPECT_TRUE(ds.FieldValue(u"a").IsNull());
    EXPECT_EQ(ToUtf8(ds.FieldDisplayText(u"a")), "");
    // Once set, the event supplies each value from the field's name, and the display text passes
    // through the same event.
    ds.OnGetValue = [](const String& name, Variant& value) { value = Variant(name + u"!"); };
    EXPECT_EQ(Text(ds.FieldValue(u"a")), "a!");
    EXPECT_EQ(ToUtf8(ds.FieldDisplayText(u"b")), "b!");
}

TEST(DatasetAdapter, MasterDetailWalkInIdOrder)
{
    Module m(Shop);
    // Mapiraj links Orders to Customers on Customers.id = Orders.customer_id, so each master
    // record narrows the detail.
    m.Generator.Mapiraj(u"Customers", u"id", u"customer_id", u"Orders");
    TvlxDBDataset& customers = m.Adapter(u"Customers");
    TvlxDBDataset& orders = m.Adapter(u"Orders");
    customers.Initialize();
    orders.Initialize();
    std::string seen;
    // For each customer the detail is walked anew and its RecordCount counts only linked rows:
    // customer 1 gets 3, 1, 2 in data order, customer 2 none, customer 3 gets 9, 8.
    for (customers.First(); !customers.Eof(); customers.Next()) {
        seen += Text(customers.FieldValue(u"name")) + ":" + Walk(orders, u"n") + "(" +
                std::to_string(orders.RecordCount()) + ") ";
    }
    EXPECT_EQ(seen, "Ana:3,1,2(3) Ivo:(0) Eva:9,8(2) ");
    // Linking leaves the detail table with PacketRecords set to 0.
    EXPECT_EQ(m.BuiltTables[1].Table->PacketRecords(), 0);
}

TEST(DatasetAdapter, MasterDetailOnSeveralFields)
{
    Module m(R"({
      "M":{"fields":[["a","number"],["b","string"]],"data":[[1,"x"],[1,"y"]]},
      "D":{"fields":[["a2","number"],["b2","string"],["n","number"]],
           "data":[[1,"y",1],[1,"x",2],[2,"x",3],[1,"x",4]]}})");
    // Several fields are joined with ';' and paired by position: a with a2, b with b2.
    m.Generator.Mapiraj(u"M", u"a;b", u"a2;b2", u"D");
    TvlxDBDataset& master = m.Adapter(u"M");
    std::string seen;
    // Master (1, "x") matches detail rows with n 2 and 4, master (1, "y") only n 1, and the row
    // with a2 = 2 matches neither.
    for (master.First(); !master.Eof(); master.Next())
        seen += Walk(m.Adapter(u"D"), u"n") + " ";
    EXPECT_EQ(seen, "2,4 1 ");
}

TEST(DatasetAdapter, LinkErrors)
{
    // Unknown master or detail, names of components that are not table adapters, a table linked to
    // itself and an unknown detail field must each throw with the given line.
    const struct
    {
        const char* Master;
        const char* MasterField;
        const char* DetailField;
        const char* Detail;
        std::string Error;
    } cases[] = {
        {"Nobody",
         "id",
         "customer_id",
         "Orders",
         "Exception: Datamodul za izvještaj nema tablicu mastera 'Nobody'"},
        {"Customers",
         "id",
         "customer_id",
         "Nobody",
         "Exception: Datamodul za izvještaj nema tablicu detalja 'Nobody'"},
        // Only table adapters count, not the module's other components.
        {"vlxReport1",
         "id",
         "customer_id",
         "Orders",
         "Exception: Datamodul za izvještaj nema tablicu mastera 'vlxReport1'"},
        {"Customers",
         "id",
         "customer_id",
         "PDFExport",
         "Exception: Datamodul za izvještaj nema tablicu detalja 'PDFExport'"},
        {"Orders",
         "customer_id",
         "customer_id",
         "Orders",
         "EDatabaseError: Circular master/detail link: a table cannot follow itself through "
         "its masters"},
        {"Customers", "id", "nope", "Orders", "EDatabaseError: Field 'nope' not found"},
    };
    // A fresh module per case, so a failed link from an earlier case cannot affect a later one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Error);
        Module m(Shop);
        // Only the start of the error line is compared, as many characters as the expected text
        // has.
        EXPECT_EQ(ErrorLineOf([&] {
                      m.Generator.Mapiraj(
                          U(c.Master), U(c.MasterField), U(c.DetailField), U(c.Detail));
                  }).substr(0, c.Error.size()),
                  c.Error);
        // No link is left behind: the detail still shows all its rows.
        m.Adapter(u"Customers").First();
        // After any failed link the detail still counts all five orders, so nothing of the
        // attempted link stays in effect.
        EXPECT_EQ(m.Adapter(u"Orders").RecordCount(), 5);
    }
}

TEST(DatasetAdapter, TableNamesRefused)
{
    // Names that clash with an existing component, ignoring case, or that are not identifiers are
    // refused; a leading underscore and non-ASCII letters are accepted.
    const struct
    {
        const char* Name;
        std::string Error;
    } cases[] = {
        {"PDFExport", "Exception: A component named PDFExport already exists"},
        {"pdfexport", "Exception: A component named pdfexport already exists"},
        {"VLXREPORT1", "Exception: A component named VLXREPORT1 already exists"},
        {"vlxDialogControls1", "Exception: A component named vlxDialogControls1 already exists"},
        {"orders", "Exception: A component named orders already exists"},
        {"1abc", "Exception: '1abc' is not a valid component name"},
        {"a-b", "Exception: 'a-b' is not a valid component name"},
        {"a b", "Exception: 'a b' is not a valid component name"},
        {"", "Exception: '' is not a valid component name"},
        {"_ok", ""},
        {"Čvor_2", ""},
        {"Табела", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Module m(Shop);
        // GlobalDataSets is counted before the call, so the test sees one adapter added on success
        // and none on refusal.
        const size_t adapters = GlobalDataSets().size();
        // The Customers table is added a second time under the case's name.
        TClientDataSet& table = *m.BuiltTables[0].Table;
        EXPECT_EQ(ErrorLineOf([&] { m.Generator.DodajTablicu(&table, U(c.Name)); }), c.Error);
        const bool added = c.Error.empty();
        EXPECT_EQ(GlobalDataSets().size(), adapters + (added ? 1 : 0));
        if (added) {
            TvlxDBDataset* adapter = m.Generator.FindTableAdapter(U(c.Name));
            ASSERT_NE(adapter, nullptr);
            // The new adapter carries the given name as its user name and points at the same table
            // object.
            EXPECT_EQ(adapter->UserName(), U(c.Name));
            EXPECT_EQ(adapter->GetDataSet(), &table);
        }
    }
}

TEST(DatasetAdapter, FixedComponentsOfTheModule)
{
    // A module created without tables still owns its fixed components.
    TReportGenerator module;
    EXPECT_EQ(ToUtf8(module.Name()), "ReportGenerator");
    // FindReportGenerator finds the module by name regardless of case.
    EXPECT_EQ(FindReportGenerator(u"reportgenerator"), &module);
    EXPECT_EQ(module.FindComponent(u"VLXREPORT1"), &module.vlxReport1());
    EXPECT_EQ(module.vlxReport1().Owner(), &module);
    EXPECT_EQ(module.FindComponent(u"pdfexport"), &module.PDFExport());
    // FindTableAdapter gives null for a component that exists but is not a table adapter.
    EXPECT_EQ(module.FindTableAdapter(u"PDFExport"), nullptr);
    for (StringView name : {u"vlxChartObject1",
                            u"vlxBarCodeObject1",
                            u"vlxRichObject1",
                            u"vlxCrossObject1",
                            u"vlxCheckBoxObject1",
                            u"vlxGradientObject1",
                            u"vlxDialogControls1"}) {
        SCOPED_TRACE(ToUtf8(name));
        EXPECT_NE(module.FindComponent(name), nullptr);
    }

    // Stored settings that differ from the filter's own defaults.
    const TvlxPDFExport& filter = module.PDFExport();
    EXPECT_TRUE(filter.EmbeddedFonts());
    EXPECT_EQ(filter.Quality(), 100);
    EXPECT_FALSE(filter.ShowDialog());
    EXPECT_FALSE(filter.ShowProgress());
    EXPECT_EQ(ToUtf8(filter.Author()), "Vellum");
    EXPECT_EQ(ToUtf8(filter.Subject()), "Vellum PDF export");
    EXPECT_EQ(filter.ProtectionFlags().Mask(), 15u);
    EXPECT_TRUE(filter.UserPassword().empty());
    EXPECT_TRUE(filter.OwnerPassword().empty());

    // The filter writes into the caller's stream only while exporting.
    MemoryStream out;
    // Export2PDF may throw on an empty report; only the state of the filter afterwards is checked.
    try {
        module.Export2PDF(out);
    } catch (const Exception&) {
        // Whether an empty report exports is not the point here.
    }
    // The filter holds the caller's stream only during the export, so no pointer to out remains
    // once the call returns.
    EXPECT_EQ(module.PDFExport().OutputStream(), nullptr);
}

namespace {

// A report object with a dataset reference, as data bands and views have.
class ProbeView : public TvlxComponent
{
public:
    // The class description is built once, on first call, and publishes FDataSet as the property
    // DataSet, so a serializer can set it from template text.
    static const ClassInfo& StaticClass()
    {
        static const ClassInfo info = DescribeClass<ProbeView, TvlxComponent>(u"ProbeView")
                                          .Prop<&ProbeView::FDataSet>(u"DataSet")
                                          .Build();
        return info;
    }
    const ClassInfo& ClassType() const override { return StaticClass(); }
    // Holds the resolved dataset reference; Get returns null when the reference found nothing.
    ComponentLink<TvlxDataSet> FDataSet;
};

} // namespace

TEST(DatasetAdapter, TemplateReferencesReachTheModulesTables)
{
    Module m(Shop);
    // A local registry holding only ProbeView, so the serializer can create it without touching
    // the global registry.
    ClassRegistry registry;
    registry.Register(ProbeView::StaticClass());
    const struct
    {
        const char* Reference;
        const char* Found; // user name of the adapter, "" for none
    } cases[] = {
        {"Orders", "Orders"},
        {"ReportGenerator.Orders", "Orders"},
        {"reportgenerator.CUSTOMERS", "Customers"},
        {"ReportGenerator.PDFExport", ""}, // no dataset: the reference is refused
        {"Other.Orders", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reference);
        // A fresh serializer per case.
        TvlxXMLSerializer serializer(registry);
        // Creates a ProbeView under vlxReport1 whose DataSet attribute is the reference text,
        // which resolves to an adapter or stays null.
        auto* probe = static_cast<ProbeView*>(serializer.ReadComponentStr(
            &m.Generator.vlxReport1(), u"ProbeView DataSet=\"" + U(c.Reference) + u"\""));
        const TvlxDataSet* found = probe->FDataSet.Get();
        // The reference may carry the module's name as a prefix in any case; another module's
        // name, or a component that is not a dataset, leaves it null.
        EXPECT_EQ(found != nullptr ? ToUtf8(found->UserName()) : "", c.Found);
        // TakeChild removes the probe from the report, so each case leaves the report as it found
        // it.
        m.Generator.vlxReport1().TakeChild(probe); // and destroyed
    }
}

TEST(DatasetAdapter, LookupByUserName)
{
    Module m(Shop);
    TvlxDBDataset& orders = m.Adapter(u"Orders");
    TvlxReport& report = m.Generator.vlxReport1();
    // A second report with its own dataset, to show how lookups cross reports.
    EngineReport otherReport;
    auto& foreign = *TvlxComponent::Create<TvlxDBDataset>(&otherReport);
    foreign.SetUserName(u"Foreign");
    auto& own = *TvlxComponent::Create<TvlxDBDataset>(&report);
    own.SetUserName(u"ORDERS"); // created later: the request's adapter stays first
    TvlxUserDataSet previous;

    // The request's adapter Orders is found from any report, and ahead of the report's own ORDERS.
    EXPECT_EQ(FindDataSetByUserName(u"orders", &report, nullptr), &orders);
    EXPECT_EQ(FindDataSetByUserName(u"orders", &otherReport, nullptr), &orders);
    // A name defined only in another report is not found from this one, so the supplied fallback
    // comes back.
    EXPECT_EQ(FindDataSetByUserName(u"foreign", &report, &previous), &previous);
    EXPECT_EQ(FindDataSetByUserName(u"foreign", &otherReport, nullptr), &foreign);
    // An unknown name also returns the fallback.
    EXPECT_EQ(FindDataSetByUserName(u"nothing", &report, &previous), &previous);
    // An empty name returns null even when a fallback is given.
    EXPECT_EQ(FindDataSetByUserName(u"", &report, &previous), nullptr);
}

TEST(DatasetAdapter, NameAndUserName)
{
    TvlxDBDataset ds;
    // The first SetName also sets UserName while none is set.
    ds.SetName(u"First");
    EXPECT_EQ(ToUtf8(ds.UserName()), "First");
    ds.SetName(u"Second"); // a user name once set stays
    EXPECT_EQ(ToUtf8(ds.UserName()), "First");
    // Empty and whitespace-only user names are refused and leave the current user name in place.
    for (StringView blank : {u"", u"   ", u"\t"}) {
        EXPECT_EQ(ErrorLineOf([&] { ds.SetUserName(String(blank)); }),
                  "Exception: Invalid property value");
    }
    EXPECT_EQ(ToUtf8(ds.UserName()), "First");
}

TEST(DatasetAdapter, AliasesRenameAndHideFields)
{
    Module m(Shop);
    TvlxDBDataset& customers = m.Adapter(u"Customers");
    // Two aliases differing in case: the first one counts.
    customers.FieldAliases().SetText(u"name=Ime\r\nid=Sifra\r\nid=IME\r\n-__id=__id\r\n");
    // Each line maps field=alias and a leading '-' hides a field, so __id is left out and the list
    // holds the aliases in the order given.
    StringList list;
    customers.GetFieldList(list);
    EXPECT_EQ(ToUtf8(list.Text()), "Ime\r\nSifra\r\nIME\r\n");
    // Three visible names: both aliases of id count, the hidden __id does not.
    EXPECT_EQ(customers.FieldsCount(), 3);
    // "IME" matches the alias "Ime" ignoring case before reaching id=IME, so it converts to name.
    EXPECT_EQ(ToUtf8(customers.ConvertAlias(u"IME")), "name");
    // GetAlias goes the other way, from a field name to its first alias; an unknown name comes
    // back unchanged.
    EXPECT_EQ(ToUtf8(customers.GetAlias(u"ID")), "Sifra");
    EXPECT_EQ(ToUtf8(customers.GetAlias(u"other")), "other");
    customers.First();
    // Aliases also match regardless of case when reading values.
    EXPECT_EQ(Text(customers.FieldValue(u"ime")), "Ana");
    EXPECT_EQ(customers.FieldCategory(u"Ime"), TvlxFieldCategory::Text);
    EXPECT_TRUE(customers.FieldValue(u"name").IsNull()); // the field's own name is hidden
    TvlxFieldCategory category = TvlxFieldCategory::Numeric;
    EXPECT_EQ(Text(customers.FieldValueAndCategory(u"IME", category)), "Ana");
    EXPECT_EQ(category, TvlxFieldCategory::Text);
    category = TvlxFieldCategory::Boolean;
    // Through the hidden original name the combined call returns null and the same category
    // FieldCategory gives for that name.
    EXPECT_TRUE(customers.FieldValueAndCategory(u"name", category).IsNull());
    EXPECT_EQ(category, customers.FieldCategory(u"name"));
}

// A name finds its field again when the field list is built anew with other aliases.
TEST(DatasetAdapter, ANameKeepsItsFieldWhenTheListIsBuiltAgain)
{
    Module m(Shop);
    TvlxDBDataset& customers = m.Adapter(u"Customers");
    customers.FieldAliases().SetText(u"name=Ime\r\n");
    customers.First();
    EXPECT_EQ(Text(customers.FieldValue(u"Ime")), "Ana");
    // Finalize between the two alias sets lets the next First build the field list anew.
    customers.Finalize();
    // "Broj" now sorts before "Ime" in the list.
    customers.FieldAliases().SetText(u"id=Broj\r\nname=Ime\r\n");
    customers.First();
    // The alias still finds name after moving from first place in the list to second.
    EXPECT_EQ(Text(customers.FieldValue(u"Ime")), "Ana");
    EXPECT_EQ(Text(customers.FieldValue(u"Broj")), "1");
}

TEST(DatasetAdapter, NotConnectedAndForgottenTables)
{
    TvlxDBDataset ds;
    ds.SetName(u"Loose");
    // Without a table both Initialize and First throw with the adapter's name.
    EXPECT_EQ(ErrorLineOf([&] { ds.Initialize(); }),
              "Exception: DataSet Loose is not connected to data");
    EXPECT_EQ(ErrorLineOf([&] { ds.First(); }),
              "Exception: DataSet Loose is not connected to data");

    // A table that goes first is forgotten, hooks and all.
    auto tables = Tables(Shop);
    ds.SetDataSet(tables[0].Table.get());
    ds.Initialize();
    ds.First();
    // Destroying the tables clears the adapter's link to the one it used.
    tables.clear();
    EXPECT_EQ(ds.GetDataSet(), nullptr);
    // With the link gone the adapter counts as unconnected and throws the same error again.
    EXPECT_EQ(ErrorLineOf([&] { ds.Initialize(); }),
              "Exception: DataSet Loose is not connected to data");
}

TEST(DatasetAdapter, DataSetAndDataSourceExcludeEachOther)
{
    auto tables = Tables(Shop);
    TDataSource source(tables[1].Table.get());
    TvlxDBDataset ds;
    ds.SetDataSet(tables[0].Table.get());
    // Setting a DataSource clears DataSet, and GetDataSet then returns the source's table.
    ds.SetDataSource(&source);
    EXPECT_EQ(ds.DataSet(), nullptr);
    EXPECT_EQ(ds.GetDataSet(), tables[1].Table.get());
    // Setting DataSet again clears the DataSource.
    ds.SetDataSet(tables[0].Table.get());
    EXPECT_EQ(ds.DataSource(), nullptr);
    EXPECT_EQ(ds.GetDataSet(), tables[0].Table.get());
}

TEST(DatasetAdapter, HooksKeepTheTablesOwnHandlers)
{
    auto tables = Tables(Shop);
    TClientDataSet& table = *tables[0].Table;
    int opened = 0;
    int closing = 0;
    // The table's own handlers count opens and closes, so the test sees that the adapter calls
    // through to them rather than replacing them.
    table.SetAfterOpen([&](TClientDataSet&) { ++opened; });
    table.SetBeforeClose([&](TClientDataSet&) { ++closing; });
    {
        TvlxDBDataset ds;
        ds.SetDataSet(&table);
        // CloseDataSource makes Finalize close the table.
        ds.SetCloseDataSource(true);
        ds.Initialize();
        ds.Initialize(); // hooked once only
        ds.First();
        EXPECT_EQ(ds.RecordCount(), 3);
        ds.Finalize(); // closes the table: the table's handler still runs
        EXPECT_EQ(closing, 1);
        EXPECT_FALSE(table.Active());
        ds.Initialize();
        ds.First(); // opens it again
        // opened is 1 after the reopen, so the table's AfterOpen ran once despite the adapter's
        // two Initialize calls.
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(Text(ds.FieldValue(u"name")), "Ana");
    } // destroyed while hooked: the table gets its handlers back
    // With the adapter gone, a manual close and open still reach the counters, raising each by
    // one.
    table.Close();
    table.Open();
    EXPECT_EQ(closing, 2);
    EXPECT_EQ(opened, 2);
}

TEST(DatasetAdapter, BlobsIntoListsAndStreams)
{
    Module m(AllKinds);
    TvlxDBDataset& t = m.Adapter(u"T");
    t.First();
    // Text and stream fields are blob fields, found regardless of case; a string field or an
    // unknown name is not.
    EXPECT_TRUE(t.IsBlobField(u"t"));
    EXPECT_TRUE(t.IsBlobField(u"BLOB"));
    EXPECT_FALSE(t.IsBlobField(u"s"));
    EXPECT_FALSE(t.IsBlobField(u"missing"));

    StringList lines;
    // A text blob goes into a string list line by line.
    t.AssignBlobTo(u"t", lines);
    EXPECT_EQ(ToUtf8(lines.Text()), "long text\r\n");
    MemoryStream bytes;
    bytes.Write(std::string("old"));
    // The stream already holds three bytes; the blob is written after them and the stream is left
    // at position 0.
    t.AssignBlobTo(u"blob", bytes);
    EXPECT_EQ(bytes.Position(), 0u);
    EXPECT_EQ(bytes.Bytes(), std::string("oldab\0\xFF", 7)); // written at the position, as given
    MemoryStream untouched;
    // A field that is not a blob writes nothing into the stream.
    t.AssignBlobTo(u"s", untouched);
    EXPECT_TRUE(untouched.Bytes().empty());
}

TEST(DatasetAdapter, TemplatesLoadAdapterProperties)
{
    // Puts the adapter classes into the global registry so the serializer can create TvlxDBDataset
    // by class name.
    RegisterDataClasses(ClassRegistry::Global());
    EngineReport report;
    TvlxXMLSerializer serializer;
    // All properties come from one line of attributes; FieldAliases.Text sets the alias list
    // through a dotted sub-property.
    TvlxComponent* made = serializer.ReadComponentStr(
        &report,
        uR"(TvlxDBDataset Name="Items" UserName="Stavke" RangeEnd="reCount" RangeEndCount="2" )"
        uR"(BCDToCurrency="True" OpenDataSource="False" FieldAliases.Text="a=b")");
    auto* ds = dynamic_cast<TvlxDBDataset*>(made);
    ASSERT_NE(ds, nullptr);
    // Every attribute named a known property with a valid value, so the serializer reports no
    // errors.
    EXPECT_TRUE(serializer.Errors().empty());
    EXPECT_EQ(ToUtf8(ds->Name()), "Items");
    EXPECT_EQ(ToUtf8(ds->UserName()), "Stavke");
    EXPECT_EQ(ds->RangeEnd(), TvlxRangeEnd::reCount);
    EXPECT_EQ(ds->RangeEndCount(), 2);
    EXPECT_TRUE(ds->BCDToCurrency());
    EXPECT_FALSE(ds->OpenDataSource());
    EXPECT_EQ(ToUtf8(ds->FieldAliases().Text()), "a=b\r\n");
    // The created adapter is owned by the report passed as its parent.
    EXPECT_EQ(ds->Owner(), &report);
}

} // namespace vl
