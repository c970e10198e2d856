/*
 * Runs programs in the default syntax (no SetSyntaxType call), written in Pascal form, and checks
 * each result: statement behaviour, compile messages with positions, an unknown language, calling
 * procedures as event handlers, and loading units named by uses. RunProgram registers
 * RaiseException and Log, compiles, runs, and reports the final value of r. A test may pass its
 * own script to keep the compiled program for later DoEvent calls. LogProc appends to the shared
 * gLog, so a test that reads it must clear it first.
 */
#include "script/script.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vl {

namespace {

// Registered procedure that raises its argument as an error.
Variant RaiseProc(TsbMethodCall& call)
{
    // Registered as RaiseException, so the script's except parts see the argument as the message,
    // e.g. "Exception:boom" through ExceptionClassName and ExceptionMessage.
    throw Exception(call.Args[0].ToText());
}

// Records every argument it receives, as text, joined with "|".
String gLog;
// The separator goes only between entries, so calls with 7 and then 8 leave "7|8". It returns Null
// because it is registered as a procedure.
Variant LogProc(TsbMethodCall& call)
{
    if (!gLog.empty()) gLog += u"|";
    gLog += call.Args[0].ToText();
    return Variant::Null();
}

// Compiles and runs a program; returns the final value of its variable "r" as text, or
// "error: ..." with the compile or run-time message.
std::string RunProgram(StringView source, TsbScript* scriptOut = nullptr)
{
    // A caller-supplied script receives the same registrations and keeps the compiled program
    // after this function returns.
    TsbScript local;
    TsbScript& script = scriptOut ? *scriptOut : local;
    script.AddMethod(u"procedure RaiseException(Param: String)", RaiseProc);
    script.AddMethod(u"procedure Log(v: Variant)", LogProc);
    script.SetLines(String(source));
    // Compile failures return before Execute, formatted as "error: <message> at <line>:<column>".
    if (!script.Compile())
        return "error: " + ToUtf8(script.ErrorMsg()) + " at " + ToUtf8(script.ErrorPos());
    try {
        script.Execute();
    } catch (const Exception& e) {
        // Only the message is kept here, unlike the class-prefixed form the languages tests use.
        return std::string("error: ") + e.what();
    }
    const TsbCustomVariable* r = script.Find(u"r");
    // A program without r yields empty text; English settings fix number and boolean formatting.
    return r ? ToUtf8(r->Value().ToText(FormatSettings::English())) : "";
}

} // namespace

// Notable rows: "for upwards" gives 1505 because r is 15 and i stays at its last bound 5. In
// "finally then the error goes on", 1 div 0 raises before r is set, finally sets r to 5, and
// except adds 1, giving 6. Twice(a, a) doubles a through the var parameter, while clearing the
// value copy y leaves a at 42.
TEST(Program, Statements)
{
    const struct
    {
        const char* Name;
        const char* Source;
        const char* Expected;
    } cases[] = {
        {"for upwards leaves the last bound",
         "var i, r: Integer; begin r := 0; for i := 1 to 5 do r := r + i; r := r * 100 + i end.",
         "1505"},
        {"for with nothing to do",
         "var i, r: Integer; begin r := 0; i := 7; for i := 5 to 1 do r := r + 1; r := r * 10 + i "
         "end.",
         "7"},
        {"for one round",
         "var i, r: Integer; begin r := 0; for i := 1 to 1 do r := r + 1 end.",
         "1"},
        {"for downto",
         "var i: Integer; r: String; begin r := ''; for i := 3 downto 1 do r := r + IntToStr2(i) "
         "end.",
         "error: Undeclared identifier: 'IntToStr2' at 1:75"},
        {"break leaves only the inner loop",
         "var i, j, r: Integer; begin r := 0; for i := 1 to 3 do for j := 1 to 3 do begin if j = 2 "
         "then break; r := r + 1 end end.",
         "3"},
        {"continue",
         "var i, r: Integer; begin r := 0; for i := 1 to 5 do begin if i mod 2 = 0 then continue; "
         "r := r + i end end.",
         "9"},
        {"exit leaves the procedure from a loop",
         "var r: Integer; procedure P; var i: Integer; begin for i := 1 to 10 do begin r := i; if "
         "i "
         "= 4 then exit end; r := 100 end; begin P end.",
         "4"},
        {"while and repeat",
         "var i, r: Integer; begin i := 0; r := 0; while i < 4 do i := i + 1; repeat r := r + i; "
         "i := i - 1 until i = 0 end.",
         "10"},
        {"case values, ranges and else",
         "var r: String; x: Integer; begin r := ''; for x := 0 to 6 do case x of 1..3: r := r + "
         "'a'; 5, 6: r := r + 'b'; else r := r + '-' end end.",
         "-aaa-bb"},
        {"try finally runs on exit",
         "var r: Integer; procedure P; begin try r := 1; exit; r := 2 finally r := r * 10 end; r "
         ":= "
         "99 end; begin P end.",
         "10"},
        {"except gets the message",
         "var r: String; begin try RaiseException('boom'); r := 'no' except r := "
         "ExceptionClassName + ':' + ExceptionMessage end end.",
         "Exception:boom"},
        {"finally then the error goes on",
         "var r: Integer; begin r := 0; try try r := 1 div 0 finally r := 5 end except r := r + 1 "
         "end end.",
         "6"},
        {"recursion saves locals",
         "var r: Integer; function Fact(n: Integer): Integer; var k: Integer; begin k := n; if n "
         "<= "
         "1 then Result := 1 else Result := Fact(n - 1) * k end; begin r := Fact(10) end.",
         "3628800"},
        {"by-reference parameters",
         "var r, a: Integer; procedure Twice(var x: Integer; y: Integer); begin x := x * 2; y := 0 "
         "end; begin a := 21; Twice(a, a); r := a end.",
         "42"},
        {"default parameter values",
         "var r: Integer; function Add(a: Integer; b: Integer = 10): Integer; begin Result := a + "
         "b "
         "end; begin r := Add(1) + Add(1, 2) end.",
         "14"},
        {"arrays",
         "var a: array[1..3] of Integer; r, i: Integer; begin for i := 1 to 3 do a[i] := i * i; r "
         ":= a[1] + a[2] + a[3] end.",
         "14"},
        {"array of n elements from zero",
         "var a: array[3] of Variant; r: Integer; begin a[0] := 1; a[2] := 2; r := a[0] + a[2] "
         "end.",
         "3"},
        {"array index out of bounds",
         "var a: array[3] of Variant; r: Integer; begin a[3] := 1 end.",
         "error: Variant or safe array index out of bounds"},
        {"string index",
         "var s, r: String; begin s := 'abc'; s[2] := 'X'; r := s + s[3] end.",
         "aXcc"},
        {"constants", "const N = 6; M = N * 7; var r: Integer; begin r := M end.", "42"},
        {"initial values", "var r: Integer = 5; begin end.", "5"},
        {"procedure without arguments used as a value",
         "var r: Integer; function Two: Integer; begin Result := 2 end; begin r := Two * 3 end.",
         "6"},
        {"comments", "var r: Integer; { block } (* other *) begin // line\n r := 1 end.", "1"},
        {"main block exit", "var r: Integer; begin r := 1; exit; r := 2 end.", "1"},
        {"division by zero propagates",
         "var r: Double; begin r := 1 / 0 end.",
         "error: Floating point division by zero"},
    };
    // Each case is traced by its name, so a failure shows which statement form broke.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RunProgram(U(c.Source)), c.Expected);
    }
}

// Positions point at the token where the expected item is missing, e.g. "begin x := end." reports
// column 12, where "end" starts. Keywords appear in upper case in the messages. An unclosed {
// comment swallows the rest of the source, so the error is reported at 1:1.
TEST(Program, SyntaxErrorsWithPositions)
{
    const struct
    {
        const char* Source;
        const char* Expected;
    } cases[] = {
        {"begin x := end.", "error: Expression expected at 1:12"},
        {"begin x := 1 end.", "error: Undeclared identifier: 'x' at 1:7"},
        {"var x: Integer; begin x := end.", "error: Expression expected at 1:28"},
        {"var x: Integer; begin x := 1", "error: 'END' expected at 1:29"},
        {"var x: Integer; begin x := 1 end", "error: '.' expected at 1:33"},
        {"var x: Integer; begin x := (1 + 2 end.", "error: ')' expected at 1:35"},
        {"var x Integer; begin end.", "error: ':' expected at 1:7"},
        {"var x: Integer begin end.", "error: ';' expected at 1:16"},
        {"const X 1; begin end.", "error: '=' expected at 1:9"},
        {"var x: Integer;\nbegin\n  x := 'a'\nend.", "error: Incompatible types at 3:8"},
        {"var x: Boolean; begin if x x := 1 end.", "error: 'THEN' expected at 1:28"},
        {"var x: Integer; begin case x 1: ; end end.", "error: 'OF' expected at 1:30"},
        {"var x: Integer; begin repeat x := 1; end.", "error: 'UNTIL' expected at 1:38"},
        {"var x: Integer; begin for x := 1 too 2 do ; end.",
         "error: 'TO' or 'DOWNTO' expected at 1:34"},
        {"var x: Integer; begin while True x := 1 end.", "error: 'DO' expected at 1:34"},
        {"begin try ; end.", "error: 'FINALLY' or 'EXCEPT' expected at 1:13"},
        {"var a: array[1..2 of Integer; begin end.", "error: ']' expected at 1:19"},
        {"x := 1", "error: 'BEGIN' expected at 1:1"},
        {"var s: String; begin s := 'open\n end.", "error: Expression expected at 1:27"},
        {"var x: Integer; x: String; begin end.", "error: Identifier redeclared: x at 1:17"},
        {"var x: TNoSuchType; begin end.", "error: Unknown type: TNoSuchType at 1:8"},
        {"var x: Integer; begin x := 1.5 end.", "error: Incompatible types at 1:28"},
        {"var s: String; begin s := 'a' - 'b' end.", "error: Incompatible types at 1:31"},
        {"begin True := False end.", "error: Left side cannot be assigned to at 1:7"},
        {"var s: String; begin for s := 1 to 2 do ; end.",
         "error: For loop variable must be numeric variable at 1:26"},
        {"var s: String; begin s := s.Length end.",
         "error: Strings doesn't have properties or methods at 1:29"},
        {"var i: Integer; begin i := i[1] end.", "error: Array type required at 1:29"},
        {"procedure P(a: Integer); begin end; begin P end.",
         "error: Not enough actual parameters at 1:43"},
        {"procedure P(a: Integer); begin end; begin P(1, 2) end.",
         "error: Too many actual parameters at 1:44"},
        {"procedure P(var a: Integer); begin end; begin P(1) end.",
         "error: Variable required at 1:49"},
        {"var x: Integer; begin x := 99999999999999999999999e999 end.",
         "error: '99999999999999999999999e999' is not a valid floating point value at 1:28"},
        {"{ open comment begin end.", "error: 'BEGIN' expected at 1:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        EXPECT_EQ(RunProgram(U(c.Source)), c.Expected);
    }
}

// An unknown syntax name makes Compile return false with a message naming the language, rather
// than falling back to the default syntax.
TEST(Program, UnknownLanguage)
{
    TsbScript script;
    script.SetSyntaxType(u"VBScript");
    script.SetLines(u"begin end.");
    EXPECT_FALSE(script.Compile());
    EXPECT_EQ(ToUtf8(script.ErrorMsg()), "Language 'VBScript' not found");
}

// The compiled script must outlive RunProgram, so it is passed in and kept here for the DoEvent
// calls. gLog is cleared first because LogProc only appends.
TEST(Program, EventHandlers)
{
    TsbScript script;
    gLog.clear();
    ASSERT_EQ(RunProgram(u"var r: Integer; procedure OnIt(Sender: Variant); begin Log(Sender) end; "
                         u"function F(x: Integer): Integer; begin Result := x end; begin end.",
                         &script),
              "");
    // The single Int32 argument reaches the handler as Sender and is logged as "7".
    Variant args[] = {Variant(int32_t(7))};
    // true means a procedure of that name was found and run.
    EXPECT_TRUE(script.DoEvent(u"OnIt", args));
    EXPECT_EQ(ToUtf8(gLog), "7");
    // A missing name, a variable and an empty name all return false rather than raising.
    EXPECT_FALSE(script.DoEvent(u"Missing", args));
    EXPECT_FALSE(script.DoEvent(u"r", args)); // a variable: ignored
    EXPECT_FALSE(script.DoEvent(u"", args));
    // try/catch is used instead of EXPECT_THROW so the message itself can be checked: a function
    // is refused as a handler with an error.
    try {
        script.DoEvent(u"F", args);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(ToUtf8(e.Message()), "Event handler must be a procedure");
    }
}

} // namespace vl

namespace vl {

// A unit folder lets uses read files beside the template, but refuses names that leave that
// folder.
TEST(Program, UsesReadsUnitsOnlyBesideTheTemplate)
{
    const std::string folder = ::testing::TempDir() + "vl_script_units";
    std::filesystem::create_directories(folder);
    {
        // The inner block closes the stream, so the unit is fully written before Compile reads it.
        std::ofstream unit(folder + "/helpers.pas");
        unit << "function Triple(x: Integer): Integer; begin Result := x * 3 end; begin end.";
    }
    TsbScript script;
    script.SetUnitFolder(FromUtf8(folder));
    script.SetLines(u"uses 'helpers.pas'; var r: Integer; begin r := Triple(5) end.");
    ASSERT_TRUE(script.Compile()) << ToUtf8(script.ErrorMsg());
    script.Execute();
    EXPECT_EQ(script.Find(u"r")->Value().ToInt64(), 15);

    // Names that climb out of the folder or are absolute get the explanation about the template's
    // folder; a file that is simply missing gets the short message.
    const struct
    {
        const char* Source;
        const char* Message;
    } refused[] = {
        {"uses '../helpers.pas'; begin end.",
         "Unit '../helpers.pas' not found: units are read only from the template's folder"},
        {"uses '/etc/passwd'; begin end.",
         "Unit '/etc/passwd' not found: units are read only from the template's folder"},
        {"uses 'absent.pas'; begin end.", "Unit 'absent.pas' not found"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Source);
        TsbScript other;
        other.SetUnitFolder(FromUtf8(folder));
        other.SetLines(U(c.Source));
        EXPECT_FALSE(other.Compile());
        EXPECT_EQ(ToUtf8(other.ErrorMsg()), c.Message);
    }
    // This script sets no unit folder, so the same relative name is not found. Only the failure is
    // checked here, not the message.
    TsbScript noFolder;
    noFolder.SetLines(u"uses 'helpers.pas'; begin end.");
    EXPECT_FALSE(noFolder.Compile());
    // The temporary folder is removed so later runs start empty.
    std::filesystem::remove_all(folder);
}

// A template from a request has no folder: its units resolve beneath the process's file root
// (VLGEN_FILE_ROOT here), like every file a template names.
TEST(Program, UsesWithoutATemplateFolderReadsBeneathTheFileRoot)
{
    const std::filesystem::path top = ::testing::TempDir() + "vl_script_root";
    // Leftovers from an earlier run are removed first; otherwise create_symlink would throw
    // because the link already exists.
    std::filesystem::remove_all(top);
    std::filesystem::create_directories(top / "root" / "lib");
    // The temporary stream is flushed and closed at the end of the statement, before any script
    // reads the file.
    std::ofstream(top / "root" / "lib" / "helpers.pas")
        << "function Twice(x: Integer): Integer; begin Result := x * 2 end; begin end.";
    // This file sits beside the root, not under it, so any route that reaches it must be refused.
    std::ofstream(top / "outside.pas")
        << "function Twice(x: Integer): Integer; begin end; begin end.";
    // The relative link target resolves from root/lib up to top/outside.pas. A name under the root
    // can therefore still lead outside it.
    std::filesystem::create_symlink("../../outside.pas", top / "root" / "lib" / "out.pas");
    ::mkfifo((top / "root" / "fifo.pas").c_str(), 0600);
    ::setenv("VLGEN_FILE_ROOT", (top / "root").c_str(), 1);

    // Each unit name and whether compiling must succeed. Relative and absolute names inside the
    // root are accepted, while a parent path, an outside absolute path, a link leading out and a
    // FIFO are not.
    const struct
    {
        std::string Unit;
        bool Compiles;
    } cases[] = {
        {"lib/helpers.pas", true},
        {(top / "root" / "lib" / "helpers.pas").string(), true},
        {"../outside.pas", false},
        {(top / "outside.pas").string(), false},
        {"lib/out.pas", false}, // a link that leads out
        {"fifo.pas", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Unit);
        TsbScript script;
        script.SetLines(
            FromUtf8("uses '" + c.Unit + "'; var r: Integer; begin r := Twice(4) end."));
        // An accepted unit supplies Twice, so r becomes 4 * 2 = 8.
        if (c.Compiles) {
            ASSERT_TRUE(script.Compile()) << ToUtf8(script.ErrorMsg());
            script.Execute();
            EXPECT_EQ(script.Find(u"r")->Value().ToInt64(), 8);
        } else {
            EXPECT_FALSE(script.Compile());
            // Refusals under the file root give only the short "not found" message, without the
            // template-folder explanation.
            EXPECT_EQ(ToUtf8(script.ErrorMsg()), "Unit '" + c.Unit + "' not found");
        }
    }
    ::unsetenv("VLGEN_FILE_ROOT");
    // The variable is unset before this, so later tests do not see this root; then the whole tree
    // is removed.
    std::filesystem::remove_all(top);
}

} // namespace vl
