// The C++Script, JScript and BasicScript languages: operators, expression wrappers, statement
// forms, syntax error positions and the run-time bounds, each against the value a program leaves.
#include "base/limits.h"
#include "script/expression_cache.h"
#include "script/script.h"

#include <gtest/gtest.h>

namespace vl {

namespace {

// Registered as RaiseException, so a script call turns into a C++ Exception whose message is the
// first argument as text; the try/catch cases read it back, e.g. "boom" or "Exception:x".
Variant RaiseProc(TsbMethodCall& call)
{
    throw Exception(call.Args[0].ToText());
}

// A class with a constructor method, for "new".
Variant CreateProc(TsbMethodCall& call)
{
    // Returns twice the first argument as a 64-bit integer, so "new TDoubler(21)" leaves 42 in r
    // in every language.
    return Variant(call.Args[0].ToInt64() * 2);
}

// Every helper in this file prepares its script through here, so programs and expression wrappers
// see the same names. The language is set before anything is registered, and the declarations use
// Pascal form whatever language is chosen.
void Prepare(TsbScript& script, StringView language)
{
    script.SetSyntaxType(String(language));
    script.AddMethod(u"procedure RaiseException(Param: String)", RaiseProc);
    script.AddClass(u"TDoubler", u"")
        .AddMethod(u"function Create(Start: Integer): Integer", CreateProc, nullptr);
}

// Compile failures become "error: <message> at <line>:<column>", as in "error: ';' expected at
// 2:1"; the position is text from ErrorPos.
std::string ErrorOf(const TsbScript& script)
{
    return "error: " + ToUtf8(script.ErrorMsg()) + " at " + ToUtf8(script.ErrorPos());
}

// Compiles and runs a program; the final value of its variable "r" as text, or "error: ..." with
// the compile message and position or the run-time message.
std::string RunProgram(StringView language, StringView source, uint64_t steps = 0)
{
    // The script is local, so each case starts with only the names Prepare registers.
    TsbScript script;
    Prepare(script, language);
    script.SetLines(String(source));
    // A program that fails to compile is never executed, so its result holds only the compile
    // message and position.
    if (!script.Compile()) return ErrorOf(script);
    // Zero keeps whatever budget the script starts with; a non-zero count replaces it, which is
    // how the endless loops stop after exactly 1000 steps.
    if (steps) script.ResetStepBudget(steps);
    try {
        script.Execute();
    } catch (const Exception& e) {
        // Run-time errors carry the exception's class name, so limit failures read "error:
        // ELimitExceeded: ...".
        return std::string("error: ") + e.ClassName() + ": " + e.what();
    }
    // English format settings fix the text of values, e.g. 7 / 2 gives "3.5" and a comparison
    // gives "True"; a program that never declares r gives "(no r)".
    const TsbCustomVariable* r = script.Find(u"r");
    return r ? ToUtf8(r->Value().ToText(FormatSettings::English())) : "(no r)";
}

// An expression through the report's wrapper of the language, called as the cache calls it.
std::string EvalExpression(StringView language, StringView expr)
{
    // The expression is not run as a program; it goes through the same wrapper text the expression
    // cache builds, with index 0.
    TsbScript script;
    Prepare(script, language);
    script.SetLines(TvlxExpressionCache::Wrapper(language, expr, 0));
    if (!script.Compile()) return ErrorOf(script);
    try {
        // The call expects the wrapper with index 0 to define a parameterless function named
        // "vl3f0", and returns that function's value as text.
        return ToUtf8(script.CallFunction(u"vl3f0", {}).ToText(FormatSettings::English()));
    } catch (const Exception& e) {
        // Unlike RunProgram, run-time errors here show only the message, without the class name.
        return std::string("error: ") + e.what();
    }
}

// One table row: the language to set, the source text, and the exact text the runner must return.
struct Case
{
    const char16_t* Language;
    const char16_t* Source;
    const char* Expected;
};

// Each row runs through the given runner. SCOPED_TRACE labels any failure with the language and
// source, so one bad row does not hide the others.
void Check(std::initializer_list<Case> cases, std::string (*run)(StringView, StringView))
{
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(String(c.Language) + u": " + c.Source));
        EXPECT_EQ(run(c.Language, c.Source), c.Expected);
    }
}

// Check takes a two-argument function pointer, and a pointer cannot carry RunProgram's default
// step argument, so this wrapper always runs with the default budget.
std::string RunSource(StringView language, StringView source)
{
    return RunProgram(language, source);
}

// These texts are passed both to SetSyntaxType and to the expression wrapper, so they must match
// the language names exactly.
constexpr const char16_t* Cpp = u"C++Script";
constexpr const char16_t* Js = u"JScript";
constexpr const char16_t* Basic = u"BasicScript";

} // namespace

// Each row pins down a precedence or associativity rule. "1 << 1 + 1" gives 4, so + binds tighter
// than the shift. "10 - 4 - 3" gives 3, so subtraction groups from the left. In BasicScript "7 mod
// 2 * 2" gives 3, which is 7 mod 4, so the multiplication is applied first. "\"n=\" & 1 + 2" gives
// "n=3", so arithmetic comes before &. "/" is real division and div is integer division.
TEST(ScriptLanguages, OperatorForms)
{
    Check(
        {
            // The C family: priorities as in C, whatever the fixed table ranks.
            {Cpp, u"2 + 3 * 4", "14"},
            {Cpp, u"(2 + 3) * 4", "20"},
            {Cpp, u"10 - 4 - 3", "3"},
            {Cpp, u"7 / 2", "3.5"},
            {Cpp, u"7 div 2", "3"},
            {Cpp, u"7 % 3", "1"},
            {Cpp, u"1 << 4", "16"},
            {Cpp, u"256 >> 4", "16"},
            {Cpp, u"1 << 1 + 1", "4"},
            {Cpp, u"6 ^ 3", "5"},
            {Cpp, u"6 & 3", "2"},
            {Cpp, u"6 | 3", "7"},
            {Cpp, u"1 == 1", "True"},
            {Cpp, u"1 != 1", "False"},
            {Cpp, u"!(1 == 2)", "True"},
            {Cpp, u"!true", "False"},
            {Cpp, u"-2 * 3", "-6"},
            {Cpp, u"2 * -3", "-6"},
            {Cpp, u"1 + 2 == 3", "True"},
            {Cpp, u"3 > 1 && 2 < 4", "True"},
            {Cpp, u"3 < 1 || 2 < 4", "True"},
            {Cpp, u"3 < 1 || 2 > 4 && 1 == 1", "False"},
            {Cpp, u"0x1F + 1", "32"},
            {Cpp, u"\"a\" + \"b\"", "ab"},
            {Cpp, u"\"1\" + 2", "3"},
            {Js, u"1 === 1", "True"},
            {Js, u"1 !== 1", "False"},
            {Js, u"5 % 3 + 7 div 2", "5"},
            {Js, u"2 > 1 && !(3 < 2)", "True"},
            {Js, u"0xff", "255"},
            // BasicScript: arithmetic, then &, then comparisons, then Not, And, Or, Xor.
            {Basic, u"2 + 3 * 4", "14"},
            {Basic, u"7 \\ 2", "3"},
            {Basic, u"7 Mod 3", "1"},
            {Basic, u"7 mod 2 * 2", "3"},
            {Basic, u"\"a\" & 1 & 2", "a12"},
            {Basic, u"1 & 2", "12"},
            {Basic, u"\"n=\" & 1 + 2", "n=3"},
            {Basic, u"Not 1 = 2", "True"},
            {Basic, u"1 < 2 And 3 < 4", "True"},
            {Basic, u"1 > 2 Or 3 < 4", "True"},
            {Basic, u"True Xor True", "False"},
            {Basic, u"1 <> 2", "True"},
            {Basic, u"0x10", "16"},
            {Basic, u"-2 * 3", "-6"},
        },
        EvalExpression);
}

// The first table checks escapes inside expressions. C++Script and JScript decode backslash
// escapes, while BasicScript keeps "\n" as two characters and writes a quote by doubling it.
TEST(ScriptLanguages, StringsAndComments)
{
    Check(
        {
            {Cpp, u"\"a\\tb\" + \"\\x41\\\"\\\\\"", "atbA\"\\"},
            {Cpp, u"\"line\\nnext\"", "line\nnext"},
            {Cpp, u"1 /* two */ + 2", "3"},
            {Js, u"\"it\\'s\"", "it's"},
            {Js, u"/* a */ 4", "4"},
            {Basic, u"\"say \"\"hi\"\"\"", "say \"hi\""},
            {Basic, u"\"a\\n\"", "a\\n"},
        },
        EvalExpression);
    // Comments can span statements, so these run as whole programs. "remainder" still works as a
    // name, so Rem only starts a comment as a separate word. "_" continues a line and ":"
    // separates statements.
    Check(
        {
            {Cpp, u"int r = 1;\n// r = 2;\n/* r = 3;\n*/", "1"},
            {Basic, u"r = 1 ' r = 2\nRem r = 3\nREM r = 4\n/\\ r = 5 /\\", "1"},
            {Basic, u"remainder = 7\nr = remainder", "7"},
            {Basic, u"r = 1 + _\n  2", "3"},
            {Basic, u"r = 1 : r = r + 1", "2"},
        },
        RunSource);
}

// In C++Script "If" is read as a name, not a keyword. The parser then wants ';' at column 20,
// where "r" begins, and "Return" is accepted as a variable. Names match in any case, as R = R + 1
// shows, and JScript and BasicScript accept keywords in upper case.
TEST(ScriptLanguages, CaseOfKeywordsAndNames)
{
    Check(
        {
            // C++Script keywords keep their case; names ignore it everywhere.
            {Cpp, u"int r; If (1 == 1) r = 1;", "error: ';' expected at 1:20"},
            {Cpp, u"int r; r = 1; R = R + 1;", "2"},
            {Cpp, u"int Return = 3; int r = Return;", "3"},
            {Js, u"VAR r = 1; IF (r == 1) r = 2;", "2"},
            {Basic, u"DIM r AS INTEGER\nIF 1 = 1 THEN r = 5", "5"},
        },
        RunSource);
}

// Notable rows: redeclaring r with the same type compiles and leaves 0, while a different type is
// refused. A name used in a function before its global declaration is undeclared. finally runs
// even after return, so r ends at 2. Default parameters give Add(1) + Add(1, 2) = 11 + 3 = 14.
TEST(ScriptLanguages, CppScriptStatements)
{
    Check(
        {
            {Cpp, u"int r = 10; r += 5; r -= 3; r *= 2;", "24"},
            {Cpp, u"double r = 3; r /= 2;", "1.5"},
            {Cpp, u"int r = 1; r++; ++r; r--;", "2"},
            {Cpp, u"int r = 0; do { r++; } while (r < 5);", "5"},
            {Cpp, u"int r = 10; do r++; while (r < 5);", "11"},
            {Cpp, u"int r = 0; while (r < 3) r++;", "3"},
            {Cpp,
             u"int r = 0; for (int i = 1; i <= 10; i++) { if (i == 3) continue; if (i > 5) "
             u"break; r += i; }",
             "12"},
            {Cpp,
             u"int r = 0; for (int i = 0; i < 2; i++) r++; for (int i = 0; i < 3; i++) r++;",
             "5"},
            {Cpp, u"int r = 0, i; for (i = 5, r = 1; i > 0; i -= 2) r *= 10;", "1000"},
            {Cpp, u"int r = 0; if (r > 0) r = 1; else if (r == 0) r = 2; else r = 3;", "2"},
            {Cpp, u"int a[3]; a[0] = 5; a[2] = 7; int r = a[0] + a[2];", "12"},
            {Cpp, u"const int N = 4; int r = N * 2;", "8"},
            {Cpp,
             u"int Sum(int n) { int s = 0; for (int i = 1; i <= n; i++) s += i; return s; }\n"
             u"int r = Sum(4) + Sum(4);",
             "20"},
            {Cpp,
             u"int Fact(int n) { if (n <= 1) return 1; return n * Fact(n - 1); } int r = Fact(5);",
             "120"},
            {Cpp, u"void Twice(int &x) { x = x * 2; } int r = 21; Twice(r);", "42"},
            {Cpp,
             u"int Add(int a, int b = 10) { return a + b; } int r = Add(1) + Add(1, 2);",
             "14"},
            {Cpp,
             u"string r; try { RaiseException(\"boom\"); r = \"no\"; } catch (e) { r = e; }",
             "boom"},
            {Cpp,
             u"string r; try { RaiseException(\"x\"); } catch (Exception e) { r = "
             u"ExceptionClassName + \":\" + ExceptionMessage; }",
             "Exception:x"},
            {Cpp, u"int r = 0; try { r = 1; } finally { r = r * 10; }", "10"},
            {Cpp,
             u"int r = 0; try { RaiseException(\"x\"); } catch { r = 1; } finally { r += 10; }",
             "11"},
            {Cpp,
             u"void P() { try { r = 1; return; } finally { r = r + 1; } r = 9; } int r; P();",
             "error: Undeclared identifier: 'r' at 1:18"},
            {Cpp,
             u"int r; void P() { try { r = 1; return; } finally { r = r + 1; } r = 9; } P();",
             "2"},
            {Cpp, u"int r = new TDoubler(21);", "42"},
            {Cpp, u"int x; int r = new x();", "error: Class type required at 1:20"},
            {Cpp, u"int r = 1.5;", "error: Incompatible types at 1:9"},
            {Cpp, u"int r = 5; int r;", "0"},
            {Cpp, u"int r; string r;", "error: Identifier redeclared: r at 1:15"},
            {Cpp, u"int r = 1; return 2;", "error: Return value outside of a function at 1:19"},
        },
        RunSource);
}

// "r = 5;" with no var still leaves 5 in r. Functions declared with "function" can change a
// global, so Bump(2) then Bump(3) gives 5.
TEST(ScriptLanguages, JScriptStatements)
{
    Check(
        {
            {Js, u"var r = 0; for (var i = 0; i < 5; i++) r += i;", "10"},
            {Js, u"r = 5;", "5"},
            {Js, u"var a = [1, 2, 3]; var r = a[0] + a[2];", "4"},
            {Js, u"let r = 1; do { r *= 3; } while (r < 20);", "27"},
            {Js,
             u"function Sum(n) { var s = 0; for (var i = 1; i <= n; i++) { s += i; } return s; }\n"
             u"var r = Sum(3) + Sum(3);",
             "12"},
            {Js, u"var r = 0; function Bump(by) { r += by; } Bump(2); Bump(3);", "5"},
            {Js,
             u"var r; try { RaiseException(\"bad\"); } catch (e) { r = \"caught \" + e; }",
             "caught bad"},
            {Js, u"var r = 0; while (true) { r++; if (r >= 4) break; }", "4"},
            {Js, u"const K = 3; var r = K + 1;", "4"},
            {Js, u"var r = new TDoubler(4);", "8"},
        },
        RunSource);
}

// A For loop leaves its variable one past the bound: after 1 To 3, i is 4. A loop whose start is
// already past its end runs no rounds. Do ... Loop Until/While runs its body once before the test,
// giving 11. Without ByRef an argument is passed by value, so Call Twice(r) leaves 21.
TEST(ScriptLanguages, BasicScriptStatements)
{
    Check(
        {
            {Basic, u"Dim r As Integer\nFor i = 1 To 10 Step 3\n  r = r + i\nNext", "22"},
            {Basic, u"r = \"\"\nFor i = 3 To 1 Step -1\n  r = r & i\nNext i", "321"},
            {Basic, u"For i = 1 To 3\nNext\nr = i", "4"},
            {Basic, u"r = 0\nFor i = 5 To 1\n  r = r + 1\nNext", "0"},
            {Basic, u"r = 0\nFor i = 1 To 10\n  If i > 3 Then Exit For\n  r = r + i\nNext", "6"},
            {Basic,
             u"x = 15\nIf x < 10 Then\n  r = \"small\"\nElseIf x < 20 Then\n  r = \"mid\"\nElse\n"
             u"  r = \"big\"\nEnd If",
             "mid"},
            {Basic, u"If 1 > 2 Then r = 1 Else r = 2", "2"},
            {Basic,
             u"r = \"\"\nFor x = 0 To 6\n  Select Case x\n    Case 1 To 3\n      r = r & \"a\"\n"
             u"    Case 5, 6\n      r = r & \"b\"\n    Case Else\n      r = r & \"-\"\n  End "
             u"Select\n"
             u"Next",
             "-aaa-bb"},
            {Basic, u"r = 0\nDo While r < 5\n  r = r + 2\nLoop", "6"},
            {Basic, u"r = 0\nDo Until r >= 5\n  r = r + 2\nLoop", "6"},
            {Basic, u"r = 10\nDo\n  r = r + 1\nLoop Until r > 3", "11"},
            {Basic, u"r = 10\nDo\n  r = r + 1\nLoop While r < 3", "11"},
            {Basic, u"r = 0\nDo\n  r = r + 1\n  If r = 7 Then Exit Do\nLoop", "7"},
            {Basic, u"r = 0\nWhile r < 4\n  r = r + 1\nWend", "4"},
            {Basic, u"Dim a(2)\na(0) = 1\na(2) = 3\nr = a(0) + a(2)", "4"},
            {Basic, u"Dim r As Integer = 5\nr += 2\nr *= 3", "21"},
            {Basic, u"r = \"a\"\nr &= \"b\"", "ab"},
            {Basic,
             u"Function Sum(n As Integer) As Integer\n  Dim s As Integer\n  For i = 1 To n\n"
             u"    s = s + i\n  Next\n  Return s\nEnd Function\nr = Sum(4) + Sum(4)",
             "20"},
            {Basic, u"Sub Twice(ByRef x)\n  x = x * 2\nEnd Sub\nr = 21\nTwice(r)", "42"},
            {Basic, u"Sub Twice(x)\n  x = x * 2\nEnd Sub\nr = 21\nCall Twice(r)", "21"},
            {Basic,
             u"Try\n  RaiseException(\"oops\")\nCatch ex As Exception\n  r = \"got \" & ex\nEnd "
             u"Try",
             "got oops"},
            {Basic, u"r = 0\nTry\n  r = 1\nFinally\n  r = r * 10\nEnd Try", "10"},
            {Basic, u"Const K = 6\nr = K * 7", "42"},
            {Basic, u"r = New TDoubler(5)", "10"},
        },
        RunSource);
}

// A position is the line and column of the token where the expected item was missing. A missing
// ';' is reported at the start of the next line (2:1). An unclosed text is reported at its opening
// quote (1:9). "\r\n" and "\n" give the same position 1:8.
TEST(ScriptLanguages, SyntaxErrorPositions)
{
    Check(
        {
            {Cpp, u"int r = ;", "error: Expression expected at 1:9"},
            {Cpp, u"int r = 1\nr = 2;", "error: ';' expected at 2:1"},
            {Cpp, u"int r;\nif r > 1) r = 2;", "error: '(' expected at 2:4"},
            {Cpp, u"int r;\nwhile (r < 1) { r++;", "error: '}' expected at 2:21"},
            {Cpp, u"int r;\ndo r++; (r < 1);", "error: 'while' expected at 2:9"},
            {Cpp, u"int r;\ntry { r = 1; }\nr = 2;", "error: 'catch' or 'finally' expected at 3:1"},
            {Cpp, u"int r = \"open;", "error: Expression expected at 1:9"},
            {Cpp, u"int r;\n)", "error: Statement expected at 2:1"},
            {Js, u"var r = (1;", "error: ')' expected at 1:11"},
            {Js, u"function f( { }", "error: ')' expected at 1:13"},
            {Js, u"var r = 1;\n  r = r +;", "error: Expression expected at 2:10"},
            {Basic, u"If 1 Then\nr = 1\n", "error: 'End If' expected at 3:1"},
            {Basic, u"For i = 1 10\nNext", "error: 'To' expected at 1:11"},
            {Basic, u"For i = 1 To 2\n  r = i\n", "error: 'Next' expected at 3:1"},
            {Basic, u"Sub P\n  r = 1\nEnd Function", "error: 'End Sub' expected at 3:1"},
            {Basic, u"r = 1 +\n2", "error: Expression expected at 1:8"},
            {Basic, u"r = 1 +\r\n2", "error: Expression expected at 1:8"},
            {Basic, u"Dim r As Integer\nr = \"x\"", "error: Incompatible types at 2:5"},
            {Basic,
             u"Exit Now",
             "error: 'For', 'Do', 'While', 'Sub' or 'Function' expected at 1:6"},
        },
        RunSource);
}

// Each language must hit the same four limits: the step budget, call depth, expression depth and
// grammar nesting depth.
TEST(ScriptLanguages, BoundsHoldInEveryLanguage)
{
    // Per-language sources for one runaway program of each kind. Prefix and Suffix turn a bare
    // expression into an assignment to r.
    struct Loop
    {
        const char16_t* Language;
        const char16_t* Endless;
        const char16_t* Recursive;
        const char16_t* Prefix; // before an expression assigned to r
        const char16_t* Suffix; // after it
    } loops[] = {
        {Cpp,
         u"int r; while (true) { r++; }",
         u"int F(int n) { return F(n + 1); } int r = F(0);",
         u"Variant r = ",
         u";"},
        {Js,
         u"var r = 0; for (;;) { r++; }",
         u"function F(n) { return F(n + 1); } var r = F(0);",
         u"var r = ",
         u";"},
        {Basic,
         u"r = 0\nDo\n  r = r + 1\nLoop",
         u"Function F(n)\n  Return F(n + 1)\nEnd Function\nr = F(0)",
         u"r = ",
         u""},
    };
    // The four checks run in a loop so every language faces the same limits.
    for (const Loop& l : loops) {
        SCOPED_TRACE(ToUtf8(l.Language));
        // With a budget of 1000 steps, the endless loop fails with the step message rather than
        // running on.
        EXPECT_EQ(
            RunProgram(l.Language, l.Endless, 1000),
            "error: ELimitExceeded: Script stopped after 1000 steps: it does not seem to end");
        // The recursion runs with the default budget and must stop on the 400-level call limit
        // before any step limit.
        EXPECT_EQ(RunProgram(l.Language, l.Recursive),
                  "error: ELimitExceeded: Script calls nested too deeply (more than 400 levels)");
        // The chain starts from "1" and gets ExpressionMaxDepth "+ 1" operators. Each operator of
        // one level adds a level to the tree, so the tree is one level past the limit.
        String chain = String(l.Prefix) + u"1";
        for (size_t i = 0; i < limits::ExpressionMaxDepth; ++i)
            chain += u" + 1";
        chain += l.Suffix;
        // rfind(prefix, 0) == 0 checks only that the result starts with the message; the position
        // that follows differs between languages.
        EXPECT_EQ(RunProgram(l.Language, chain)
                      .rfind("error: Expression too complex (more than 1000 levels) at ", 0),
                  0u);
        // 5000 brackets on each side nest far past the grammar limit, so compiling must stop with
        // the nesting message rather than recursing without bound.
        const String nested =
            String(l.Prefix) + String(5000, u'(') + u"1" + String(5000, u')') + l.Suffix;
        EXPECT_EQ(
            RunProgram(l.Language, nested)
                .rfind("error: Source nested too deeply (more than 4000 grammar levels) at ", 0),
            0u);
    }
}

} // namespace vl
