/*
 * Drives BuildTables over request JSON in which each member defines a table as an object with
 * "fields" (name and type pairs) and "data" (rows), and checks the client datasets it returns or
 * the exact text of its errors. Helpers parse the JSON and keep it alive while tables are built.
 * They also turn a thrown Exception into its message, so each case compares one string. The tests
 * cover definition errors, field kinds and sizes, the added __id field, per-kind value conversion,
 * the inflate budget shared by stream values, request date parsing, master-detail order, and a
 * request of many megabytes.
 */
#include "base/date_time.h"
#include "base/exception.h"
#include "request/table_builder.h"
#include "support/expect_error.h"

#include <gtest/gtest.h>
#include <string>

namespace vl {

namespace {

// Owns the parsed request text for as long as the values are looked at.
struct Datasets
{
    // Throws std::runtime_error, not the library Exception, so a broken fixture is never caught by
    // BuildError and passed off as an expected build error.
    explicit Datasets(const std::string& json)
        : Document(JsonDocument::Parse(json))
    {
        if (!Document) throw std::runtime_error("bad test JSON: " + json);
    }
    JsonObject Object() const { return Document->Root().GetObject(); }
    std::unique_ptr<JsonDocument> Document;
};

// The default stringSize of 8000 is the size given to a plain "string" field with no _N suffix.
std::vector<BuiltTable> Build(const std::string& datasetsJson, int32_t stringSize = 8000)
{
    const Datasets datasets(datasetsJson);
    return BuildTables(datasets.Object(), stringSize);
}

// The message the building of `datasetsJson` fails with, or "" when it succeeds.
std::string BuildError(const std::string& datasetsJson, int32_t stringSize = 8000)
{
    // Only Exception is caught. Any other throw escapes and fails the test instead of becoming a
    // message.
    try {
        Build(datasetsJson, stringSize);
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

// One table T with the given fields and rows, both written as JSON.
std::string OneTable(const std::string& fields, const std::string& data)
{
    // For example, fields [["a","text"]] and data [] give
    // {"T":{"fields":[["a","text"]],"data":[]}}.
    return R"({"T":{"fields":)" + fields + R"(,"data":)" + data + "}}";
}

std::string Wrapped(const std::string& message)
{
    // Every error raised while building table T carries this prefix, with CRLF before the inner
    // message.
    return "Greška pri stvaranju tablice T:\r\n" + message;
}

} // namespace

TEST(TableBuilder, EveryDefinitionMessage)
{
    // Element numbers are 1-based. A number as name or type is taken as text ("1.5", "2"), but
    // true or an array is refused. After "string_", only ten characters are read, so 99999999999
    // shows as "9999999999". "__ID" collides with the added __id because field names compare
    // without case. Non-string values are checked by their text: false is "False" (5 characters)
    // and 1e20 is "1E20". For "22.04.2015", the year is read from the first four characters,
    // "22.0". An object in a date column counts as the empty text.
    const struct
    {
        std::string Definition; // the value of member T
        std::string Message;    // inside the table error
    } cases[] = {
        {R"({"data":[]})", R"(Objekt nema obaveznu vrijednost "fields")"},
        {R"({"fields":{},"data":[]})", R"(Vrijednost "fields" je TJSONObject, treba biti array)"},
        {R"({"fields":"a","data":[]})", R"(Vrijednost "fields" je TJSONString, treba biti array)"},
        {R"({"fields":[],"data":[]})", R"(Array "fields" je prazan)"},
        {R"({"fields":[["a","string"],null]})",
         R"(Element 2 arraya "fields" je TJSONNull, treba biti array)"},
        {R"({"fields":[["a","string","x"]]})",
         R"(Element 1 arraya "fields" je array duljine 3, treba biti array duljine 2)"},
        {R"({"fields":[[]]})",
         R"(Element 1 arraya "fields" je array duljine 0, treba biti array duljine 2)"},
        {R"({"fields":[[true,"string"]]})",
         R"(Prvi podatak elementa 1 arraya "fields" je TJSONTrue, treba biti string)"},
        {R"({"fields":[["a",["string"]]]})",
         R"(Drugi podatak elementa 1 arraya "fields" je TJSONArray, treba biti string)"},
        {R"({"fields":[["a","integer"]]})", R"(Nepoznat tip "integer" za polje "a")"},
        {R"({"fields":[[1.5,2]]})", R"(Nepoznat tip "2" za polje "1.5")"},
        {R"({"fields":[["a","string_"]]})",
         R"(Duljina string tipa "string_" je prazna, treba biti cijeli broj)"},
        {R"({"fields":[["a","String_x"]]})",
         R"(Duljina string tipa "String_x" je "x", treba biti cijeli broj)"},
        {R"({"fields":[["a","string_99999999999"]]})",
         R"(Duljina string tipa "string_99999999999" je "9999999999", treba biti cijeli broj)"},
        {R"({"fields":[["a","string"],["A","text"]]})", "Duplicate field name 'A'"},
        {R"({"fields":[["__ID","text"]]})", "Duplicate field name '__id'"},
        {R"({"fields":[["a","string_0"]]})",
         "Field 'a' cannot have the size 0: a text field holds 1 to 1073741823 characters"},
        {R"({"fields":[["a","text"]]})", R"(Objekt nema obaveznu vrijednost "data")"},
        {R"({"fields":[["a","text"]],"data":{}})",
         R"(Vrijednost "data" je TJSONObject, treba biti array)"},
        {R"({"fields":[["a","text"]],"data":[["x"],5]})",
         R"(Element 2 arraya "data" je TJSONNumber, treba biti array)"},
        {R"({"fields":[["a","text"],["b","text"]],"data":[["x","y"],["x"]]})",
         R"(Element 2 arraya "data" je array duljine 1, mora biti array duljine 2)"},
        {R"({"fields":[["a","text"]],"data":[["x","y"]]})",
         R"(Element 1 arraya "data" je array duljine 2, mora biti array duljine 1)"},
        {R"({"fields":[["a","string_5"]],"data":[["123456"]]})",
         R"(Polje a ima maksimalnu duljinu 5 i ne može primiti string "123456" duljine 6)"},
        {R"({"fields":[["a","string_3"]],"data":[[1234]]})",
         R"(Polje a ima maksimalnu duljinu 3 i ne može primiti string "1234" duljine 4)"},
        {R"({"fields":[["a","string_4"]],"data":[[false]]})",
         R"(Polje a ima maksimalnu duljinu 4 i ne može primiti string "False" duljine 5)"},
        {R"({"fields":[["d","date"]],"data":[["2015-4-22"]]})",
         R"(Datum "2015-4-22" nije u dozvoljenom formatu (YYYY-MM-DD ili YYYY-MM-DDThh:mm:ss))"},
        {R"({"fields":[["d","date"]],"data":[["22.04.2015"]]})", "'22.0' is not an integer"},
        {R"({"fields":[["d","date"]],"data":[["2015-02-30"]]})",
         "There is no date with year 2015, month 2 and day 30"},
        {R"({"fields":[["d","DATE"]],"data":[["2015-04-22T24:00:00"]]})",
         "There is no time of day with hour 24, minute 0 and second 0"},
        {R"({"fields":[["d","date"]],"data":[[{}]]})",
         R"(Datum "" nije u dozvoljenom formatu (YYYY-MM-DD ili YYYY-MM-DDThh:mm:ss))"},
        {R"({"fields":[["t","time"]],"data":[["7:45:00"]]})",
         R"(Vrijeme "7:45:00" nije u dozvoljenom formatu (hh:mm:ss))"},
        {R"({"fields":[["t","time"]],"data":[["07:61:00"]]})",
         "There is no time of day with hour 7, minute 61 and second 0"},
        {R"({"fields":[["n","number"]],"data":[["abc"]]})",
         "'abc' is not a decimal number of at most 12 integer and 6 fraction digits"},
        {R"({"fields":[["n","number"]],"data":[[1e20]]})",
         "'1E20' is not a decimal number of at most 12 integer and 6 fraction digits"},
        {R"({"fields":[["b","boolean"]],"data":[["maybe"]]})", "'maybe' is not a boolean value"},
        {R"({"fields":[["d","date"]],"data":[[true]]})", "Field 'd' takes no boolean value"},
        {R"({"fields":[["d","date"]],"data":[[42116]]})",
         "'42116' is not a date and time (yyyy-mm-dd hh:nn:ss)"},
        {R"({"fields":[["s","stream"]],"data":[["YWJj"]]})",
         "gzip data is malformed: incorrect header check"},
        {R"({"fields":[["s","stream"]],"data":[["H4sIAAAAAAACA0tMSgYAwkEk"]]})",
         "gzip data ends too early"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Definition);
        // Each definition becomes the whole value of member T, so every message must come back
        // wrapped.
        EXPECT_EQ(BuildError(R"({"T":)" + c.Definition + "}"), Wrapped(c.Message));
    }
}

TEST(TableBuilder, TableLevelMessages)
{
    // A definition that is not an object fails with a message of its own, which has no table
    // prefix.
    EXPECT_EQ(BuildError(R"({"T":[]})"),
              R"(Definicija tablice "T" je tipa TJSONArray, treba biti objekt)");
    // The first failing table ends the building; later members are not looked at.
    EXPECT_EQ(BuildError(R"({"A":{"fields":[["a","text"]],"data":[]},"B":{"fields":[]},"C":1})"),
              "Greška pri stvaranju tablice B:\r\nArray \"fields\" je prazan");
    // A second member of the same name is refused after it is built.
    EXPECT_EQ(BuildError(R"({"T":{"fields":[["a","text"]],"data":[]},)"
                         R"("t":{"fields":[["a","text"]],"data":[]},)"
                         R"("T":{"fields":[["a","text"]],"data":[]}})"),
              Wrapped("Duplicate table name 'T'"));
    // Here the second T fails inside its own definition, so that error is reported rather than a
    // duplicate name. In the case above, only the third member is refused, so "t" is not counted
    // as a repeat of "T".
    EXPECT_EQ(BuildError(R"({"T":{"fields":[["a","text"]],"data":[]},"T":{"fields":[]}})"),
              Wrapped(R"(Array "fields" je prazan)"));
}

TEST(TableBuilder, FieldKindsSizesAndId)
{
    // A string size of 12 is passed in, so the plain "String" field gets 12 while "STRING_20"
    // keeps its own 20. Type names match regardless of case.
    const auto tables =
        Build(OneTable(R"([["s","String"],["s20","STRING_20"],["t","Text"],["b","boolean"],)"
                       R"(["d","date"],["h","time"],["n","Number"],["x","stream"],)"
                       R"(["pad","string_0000000007xyz"]])",
                       "[]"),
              12);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].Name, u"T");
    const TClientDataSet& table = *tables[0].Table;
    // The dataset is open even when "data" holds no rows.
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.RecordCount(), 0);
    // __id is appended after the declared fields as an integer field. Both date and time map to
    // ftDateTime. For "pad", the ten characters "0000000007" give size 7 and "xyz" is ignored.
    const struct
    {
        const char16_t* Name;
        TFieldType Type;
        int32_t Size;
    } expected[] = {
        {u"s", TFieldType::ftWideString, 12},
        {u"s20", TFieldType::ftWideString, 20},
        {u"t", TFieldType::ftWideMemo, 0},
        {u"b", TFieldType::ftBoolean, 0},
        {u"d", TFieldType::ftDateTime, 0},
        {u"h", TFieldType::ftDateTime, 0},
        {u"n", TFieldType::ftFMTBcd, 0},
        {u"x", TFieldType::ftBlob, 0},
        {u"pad", TFieldType::ftWideString, 7}, // characters past the tenth are ignored
        {u"__id", TFieldType::ftInteger, 0},
    };
    ASSERT_EQ(table.FieldCount(), static_cast<int32_t>(std::size(expected)));
    for (int32_t i = 0; i < table.FieldCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table.Field(i).FieldName(), expected[i].Name);
        EXPECT_EQ(table.Field(i).DataType(), expected[i].Type);
        EXPECT_EQ(table.Field(i).Size(), expected[i].Size);
    }
}

TEST(TableBuilder, StringSizes)
{
    const std::string long8000(8000, 'a');
    // 8000 characters fit the default size exactly. One more fails, and the message quotes the
    // whole value.
    EXPECT_EQ(BuildError(OneTable(R"([["s","string"]])", R"([[")" + long8000 + R"("]])")), "");
    EXPECT_EQ(BuildError(OneTable(R"([["s","string"]])", R"([[")" + long8000 + R"(a"]])")),
              Wrapped(R"(Polje s ima maksimalnu duljinu 8000 i ne može primiti string ")" +
                      long8000 + R"(a" duljine 8001)"));
    // With stringSize 10, a value of 11 characters fails.
    EXPECT_EQ(BuildError(OneTable(R"([["s","string"]])", R"([["abcdefghijk"]])"), 10),
              Wrapped(R"(Polje s ima maksimalnu duljinu 10 i ne može primiti string )"
                      R"("abcdefghijk" duljine 11)"));
    EXPECT_EQ(
        BuildError(OneTable(R"([["s","string_5"]])", R"([["abcde"],["ab\u0161\ud83d\ude00"]])")),
        ""); // lengths count UTF-16 units: the emoji is two
    // "abcd" plus the emoji is 4 + 2 = 6 UTF-16 units against a limit of 5. The message shows the
    // value back in UTF-8.
    EXPECT_EQ(BuildError(OneTable(R"([["s","string_5"]])", R"([["abcd\ud83d\ude00"]])")),
              Wrapped("Polje s ima maksimalnu duljinu 5 i ne može primiti string "
                      "\"abcd\xF0\x9F\x98\x80\" duljine 6"));
    // A text field accepts 16000 characters, twice the default string size.
    EXPECT_EQ(BuildError(OneTable(R"([["t","text"]])", R"([[")" + long8000 + long8000 + R"("]])")),
              "");
    // The string-size option is bounded like string_N.
    EXPECT_EQ(BuildError(OneTable(R"([["s","string"]])", "[]"), 1073741823), "");
    // 1073741823 is the top of the allowed range. 1073741824 or -1 fails with the same message
    // whether it comes from the option or from string_N, and the message names the field.
    EXPECT_EQ(BuildError(OneTable(R"([["s","string"]])", "[]"), 1073741824),
              Wrapped("Field 's' cannot have the size 1073741824: a text field holds 1 to "
                      "1073741823 characters"));
    EXPECT_EQ(BuildError(OneTable(R"([["s","string_1073741824"]])", "[]")),
              Wrapped("Field 's' cannot have the size 1073741824: a text field holds 1 to "
                      "1073741823 characters"));
    EXPECT_EQ(BuildError(OneTable(R"([["s","string"]])", "[]"), -1),
              Wrapped("Field 's' cannot have the size -1: a text field holds 1 to 1073741823 "
                      "characters"));
}

TEST(TableBuilder, ValuesOfEveryKindPerColumn)
{
    // Each row after the first mixes JSON kinds into columns of other kinds. Every value is
    // converted through its text, so none of the rows fails.
    const auto tables = Build(OneTable(
        R"([["s","string"],["t","text"],["b","boolean"],["d","date"],["h","time"],)"
        R"(["n","number"],["x","stream"]])",
        R"([["abc","memo",true,"2015-04-22","13:45:00",12.5,"H4sIAAAAAAACA0tMSgYAwkEkNQMAAAA="],)"
        R"([null,null,null,null,null,null,null],)"
        R"([12.5,true,false,"2015-04-22T13:45:00","00:00:01",true,""],)"
        R"([false,1e21,"TRUE","2015-04-22","12:00:00",false,"  \nH4sI AAAA\r\nAAAC A0tM SgYA wkEk NQMA AAA= "],)"
        R"([[],{"a":1},1,"0001-01-01","23:59:59","-0.5",7],)"
        R"([{},"x",0,"9999-12-31T23:59:59","00:00:00",{},null]])"));
    TClientDataSet& table = *tables[0].Table;
    ASSERT_EQ(table.RecordCount(), 6);
    TField& s = table.FieldByName(u"s");
    TField& t = table.FieldByName(u"t");
    TField& b = table.FieldByName(u"b");
    TField& d = table.FieldByName(u"d");
    TField& h = table.FieldByName(u"h");
    TField& n = table.FieldByName(u"n");
    TField& x = table.FieldByName(u"x");
    TField& id = table.FieldByName(u"__id");

    table.First();
    EXPECT_EQ(s.AsText(), u"abc");
    EXPECT_EQ(t.AsText(), u"memo");
    EXPECT_TRUE(b.AsBoolean());
    // "2015-04-22" becomes day number 42116. 12.5 is stored as 12500000 units, six fraction
    // digits. __id numbers the rows from 0 in request order.
    EXPECT_EQ(d.AsDateTime(), 42116);
    EXPECT_EQ(h.AsDateTime(), EncodeTime(13, 45, 0, 0));
    EXPECT_EQ(n.AsDecimal().Units(), 12500000);
    EXPECT_EQ(x.AsBytes(), "abc");
    EXPECT_EQ(id.AsInteger(), 0);

    // A JSON null leaves every declared column null, including the stream. __id is still filled.
    table.Next();
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_TRUE(table.Field(i).IsNull()) << i;
    EXPECT_EQ(id.AsInteger(), 1);

    // In this row, 12.5 and true become the texts "12.5" and "True". The date with a time adds the
    // time of day to the day number.
    table.Next();
    EXPECT_EQ(s.AsText(), u"12.5"); // a number's general text form
    EXPECT_EQ(t.AsText(), u"True");
    EXPECT_FALSE(b.IsNull());
    EXPECT_FALSE(b.AsBoolean());
    EXPECT_EQ(d.AsDateTime(), 42116 + EncodeTime(13, 45, 0, 0));
    EXPECT_EQ(h.AsDateTime(), EncodeTime(0, 0, 1, 0));
    EXPECT_EQ(n.AsDecimal().Units(), 1000000); // true in a number column is 1
    EXPECT_FALSE(x.IsNull());
    EXPECT_EQ(x.AsBytes(), ""); // the empty text empties the blob

    // false becomes "False" and 1e21 becomes "1E21". The text "TRUE" reads as a true boolean, and
    // false in a number column is 0.
    table.Next();
    EXPECT_EQ(s.AsText(), u"False");
    EXPECT_EQ(t.AsText(), u"1E21");
    EXPECT_TRUE(b.AsBoolean());
    EXPECT_EQ(n.AsDecimal().Units(), 0);
    EXPECT_EQ(x.AsBytes(), "abc"); // foreign characters in base64 are skipped

    // An array or object becomes the empty text. 1 as a boolean is true. "0001-01-01" is day
    // -693593. The text "-0.5" gives -500000 units.
    table.Next();
    EXPECT_EQ(s.AsText(), u"");
    EXPECT_EQ(t.AsText(), u"");
    EXPECT_TRUE(b.AsBoolean());
    EXPECT_EQ(d.AsDateTime(), -693593);
    EXPECT_EQ(n.AsDecimal().Units(), -500000);
    EXPECT_EQ(x.AsBytes(), "7"); // a number is the blob's text

    // 0 as a boolean is false. "9999-12-31T23:59:59" is day 2958465 plus the time. A string column
    // keeps the empty text as a value, while a number column makes it null. __id is 5 on the sixth
    // row.
    table.Next();
    EXPECT_FALSE(s.IsNull());
    EXPECT_FALSE(b.AsBoolean());
    EXPECT_EQ(d.AsDateTime(), 2958465 + EncodeTime(23, 59, 59, 0));
    EXPECT_TRUE(n.IsNull()); // an object is the empty text, which makes a number null
    EXPECT_EQ(id.AsInteger(), 5);
}

TEST(TableBuilder, EveryJsonKindInEveryColumnEndsCleanly)
{
    const char* types[] = {
        "string", "string_3", "text", "boolean", "date", "time", "number", "stream"};
    const char* values[] = {"null",
                            "true",
                            "false",
                            "0",
                            "-1.5e300",
                            "\"\"",
                            "\"x\"",
                            "\"2015-04-22\"",
                            "\"12:00:00\"",
                            "[1,[2]]",
                            "{\"a\":{}}",
                            "\"H4sIAAAAAAACA0tMSgYAwkEkNQMAAAA=\""};
    // Every type is paired with every JSON kind in a one-row table. A value may be refused, but
    // the only failure allowed is an Exception carrying the table prefix. Any other exception
    // escapes BuildError and fails the test.
    for (const char* type : types) {
        for (const char* value : values) {
            SCOPED_TRACE(std::string(type) + " " + value);
            const std::string error = BuildError(OneTable(
                std::string(R"([["c",")") + type + R"("]])", std::string("[[") + value + "]]"));
            if (!error.empty()) {
                // rfind(prefix, 0) returns 0 only when the message starts with the prefix.
                EXPECT_EQ(error.rfind("Greška pri stvaranju tablice T:\r\n", 0), 0u) << error;
            }
        }
    }
}

TEST(TableBuilder, StreamValuesShareOneInflateBudget)
{
    // Three values of three bytes each against budgets at the limit and one short of it.
    const std::string json = OneTable(R"([["x","stream"]])",
                                      R"([["H4sIAAAAAAACA0tMSgYAwkEkNQMAAAA="],)"
                                      R"(["H4sIAAAAAAACA0tMSgYAwkEkNQMAAAA="],)"
                                      R"(["H4sIAAAAAAACA0tMSgYAwkEkNQMAAAA="]])");
    const Datasets datasets(json);
    // Both members are 9, so three values of 3 bytes each use up the budget exactly and Left ends
    // at 0.
    InflateBudget atLimit{9, 9};
    EXPECT_NO_THROW(BuildTables(datasets.Object(), 10, atLimit));
    EXPECT_EQ(atLimit.Left, 0u);
    // With 8, the third value would bring the total to 9 bytes. The failure is wrapped like any
    // table error and names the limit of 8.
    InflateBudget onePast{8, 8};
    try {
        BuildTables(datasets.Object(), 10, onePast);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  Wrapped("The \"stream\" values of one request may inflate to at most 8 bytes "
                          "together"));
    }
}

TEST(TableBuilder, RequestDateAndTimeText)
{
    // Days count from day 0, with the time of day as a fraction. 06:00:00 adds 0.25. For
    // 1899-12-29T06:00:00 the result is -1.25: day -1, with the quarter day counted away from
    // zero. "$7DF" yields the same 42116 as the year 2015.
    const struct
    {
        const char* Text;
        double Days;
    } dates[] = {
        {"2015-04-22", 42116},
        {"2015/04/22", 42116}, // separators are not looked at
        {"2015-04-22T13:45:00", 42116 + (13 * 60 + 45) / 1440.0},
        {"2015-04-22 06:00:00", 42116.25},
        {"1899-12-29T06:00:00", -1.25},
        {"$7DF-04-22", 42116}, // each part is a platform integer
    };
    for (const auto& c : dates) {
        SCOPED_TRACE(c.Text);
        EXPECT_DOUBLE_EQ(ParseRequestDate(FromUtf8(c.Text)), c.Days);
    }
    // Time separators are not checked either: "23.59.59" is one second short of a day,
    // 86399/86400.
    EXPECT_DOUBLE_EQ(ParseRequestTime(u"06:00:00"), 0.25);
    EXPECT_DOUBLE_EQ(ParseRequestTime(u"23.59.59"), (86400 - 1) / 86400.0);
    // Hour 24 is out of range and raises EConvertError.
    EXPECT_THROW(ParseRequestTime(u"24:00:00"), EConvertError);
    // A date with a time but no seconds fails with the plain Exception and the format message.
    ExpectError([] { ParseRequestDate(u"2015-04-22T13:45"); },
                "Exception",
                "Datum \"2015-04-22T13:45\" nije u dozvoljenom formatu (YYYY-MM-DD ili "
                "YYYY-MM-DDThh:mm:ss)");
}

TEST(TableBuilder, LinkedRequestTablesKeepRequestOrderAmongEqualKeys)
{
    // Tables come back in request order. Within orders, customer 7's rows arrive with "no" 3, 1
    // and 2, so request order differs from sorting by "no".
    const auto tables = Build(R"({"customers":{"fields":[["id","number"]],"data":[[7],[8],[9]]},)"
                              R"("orders":{"fields":[["customer_id","number"],["no","number"]],)"
                              R"("data":[[7,3],[8,10],[7,1],[7,2],[8,11]]}})");
    ASSERT_EQ(tables.size(), 2u);
    TClientDataSet& customers = *tables[0].Table;
    TClientDataSet& orders = *tables[1].Table;
    TDataSource source(&customers);
    // Indexing on customer_id and then __id keeps rows with equal customer_id in the order they
    // arrived, because __id numbers the rows in request order. The master field id is matched
    // against the first index field.
    orders.SetIndexFieldNames(u"customer_id;__id");
    orders.SetMasterFields(u"id");
    orders.SetMasterSource(&source);
    auto walk = [&] {
        std::string out;
        for (orders.First(); !orders.Eof(); orders.Next())
            out += ToUtf8(orders.FieldByName(u"no").AsDecimal().ToText()) + ";";
        return out;
    };
    EXPECT_EQ(walk(), "3;1;2;"); // request order, not sorted by "no"
    customers.Next();
    EXPECT_EQ(walk(), "10;11;");
    // Customer 9 has no orders, so the linked view is empty and RecordCount counts only the linked
    // rows.
    customers.Next();
    EXPECT_EQ(walk(), "");
    EXPECT_EQ(orders.RecordCount(), 0);
}

// A request of many megabytes gives its rows' bytes back while the table is built: every value
// is still stored right, a table after the large one reads whole, and a fault in the last row
// is still reported with its own values.
TEST(TableBuilder, LargeTableReleasesItsRequestBytesAsItIsBuilt)
{
    constexpr int Rows = 200'000; // some 12 MB of rows, so the request lives in mapped memory
    // The last row is passed in, so the same request can end in a valid row or a faulty one.
    auto bigTable = [&](const std::string& lastRow) {
        std::string json = R"({"big":{"fields":[["n","number"],["s","string"]],"data":[)";
        for (int i = 0; i < Rows; ++i)
            json += "[" + std::to_string(i) + R"(,"row )" + std::to_string(i) +
                    R"( of the big table"],)";
        json += lastRow + R"(]},"after":{"fields":[["s","string"]],"data":[["still here"]]}})";
        return json;
    };

    const auto tables = Build(bigTable(R"([-1,"the last"])"));
    ASSERT_EQ(tables.size(), 2u);
    TClientDataSet& big = *tables[0].Table;
    EXPECT_EQ(big.RecordCount(), Rows + 1);
    TField& n = big.FieldByName(u"n");
    TField& s = big.FieldByName(u"s");
    int row = 0;
    // ASSERT stops at the first mismatch instead of reporting up to 200000 failures.
    for (big.First(); row < Rows; big.Next(), ++row) {
        ASSERT_EQ(n.AsFloat(), row);
        ASSERT_EQ(ToUtf8(s.AsText()), "row " + std::to_string(row) + " of the big table");
    }
    // The loop leaves the cursor on the extra last row.
    EXPECT_EQ(ToUtf8(s.AsText()), "the last");
    EXPECT_EQ(ToUtf8(tables[1].Table->FieldByName(u"s").AsText()), "still here");

    // Rows are counted from 1, so the faulty row is 200000 generated rows plus one: element
    // 200001.
    EXPECT_EQ(BuildError(bigTable(R"([-1,"the last",true])")),
              "Greška pri stvaranju tablice big:\r\n"
              "Element 200001 arraya \"data\" je array duljine 3, mora biti array duljine 2");
}

} // namespace vl
