// Costs of the expression engine on its hot paths: Calc of a cached field reference (the name
// shortcut), Calc of a cached expression over two fields (also in each script language), and
// compiling a 1000-line program.
#include "platform/unicode/text_case.h"
#include "script/report_evaluator.h"

#include <benchmark/benchmark.h>

namespace vl {

namespace {

// A report with one dataset "Orders" holding the fields Total and Qty.
class BenchReport : public TsbReportHost
{
public:
    // Only the dataset Orders is known, matched regardless of case. Total reads 12.5 and every
    // other field reads 3, so the arithmetic expression gives 12.5 * 3 + 1 - 2 = 36.5, and the
    // logic one is true, since 3 > 1 and 12.5 < 100.
    bool
    ReadField(StringView dataset, StringView field, Variant& value, Variant& typeDefault) override
    {
        if (!SameText(dataset, u"Orders")) return false;
        typeDefault = Variant(int32_t(0));
        value = SameText(field, u"Total") ? Variant(12.5) : Variant(int32_t(3));
        return true;
    }
    // The remaining callbacks return constants: system variables read 1, no report or global
    // variable exists, aggregates are Null and errors are dropped.
    Variant SystemValue(TsbSystemVariable) override { return Variant(int32_t(1)); }
    bool ReportVariable(StringView, Variant&) override { return false; }
    bool GlobalVariable(StringView, Variant&) override { return false; }
    void SetReportVariable(StringView, const Variant&) override {}
    Variant Aggregate(StringView, StringView, const Variant&, int64_t) override
    {
        return Variant();
    }
    void AddError(const String&) override {}
    String CurrentObjectName() override { return String(); }
    bool ConvertNulls() override { return true; }
    bool IgnoreDevByZero() override { return false; }
    bool CaseSensitiveExpressions() override { return false; }
};

struct Fixture
{
    // Report and Script are declared before Evaluator, so they are constructed before it receives
    // them. PascalScript compiles the empty program "begin end."; the other languages compile no
    // lines.
    explicit Fixture(StringView language = u"PascalScript")
        : Evaluator(Report, Script)
    {
        Evaluator.PrepareScript(language);
        Script.SetSyntaxType(String(language));
        Script.SetLines(SameText(language, u"PascalScript") ? u"begin end." : u"");
        Script.Compile();
    }
    BenchReport Report;
    TsbScript Script;
    TsbReportEvaluator Evaluator;
};

void CalcFieldName(benchmark::State& state)
{
    Fixture f;
    // There is no warm-up call here, so the first timed Calc also puts the expression into the
    // cache.
    const String expr = U("Orders.\"Total\"");
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Evaluator.Calc(expr));
}
BENCHMARK(CalcFieldName);

void CalcCachedExpression(benchmark::State& state)
{
    Fixture f;
    const String expr = U("<Orders.\"Total\"> * <Orders.\"Qty\"> + 1 - 2");
    // One call outside the loop, so every timed call finds the expression already cached.
    f.Evaluator.Calc(expr);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Evaluator.Calc(expr));
}
BENCHMARK(CalcCachedExpression);

// The same two expressions in each language: arithmetic, and comparisons joined by the
// language's "and". Arguments: language (0 Pascal, 1 C++, 2 JScript, 3 Basic), expression.
void CalcCachedExpressionPerLanguage(benchmark::State& state)
{
    struct Form
    {
        const char16_t* Language;
        const char16_t* Logic;
    };
    static const Form forms[] = {
        {u"PascalScript", u"(<Orders.\"Qty\"> > 1) and (<Orders.\"Total\"> < 100)"},
        {u"C++Script", u"<Orders.\"Qty\"> > 1 && <Orders.\"Total\"> < 100"},
        {u"JScript", u"<Orders.\"Qty\"> > 1 && <Orders.\"Total\"> < 100"},
        {u"BasicScript", u"<Orders.\"Qty\"> > 1 And <Orders.\"Total\"> < 100"},
    };
    // range(0) picks the row of forms, 0 to 3, in the order of the table above.
    const Form& form = forms[state.range(0)];
    Fixture f(form.Language);
    // Argument 0 gives the arithmetic expression, written the same in every language; 1 gives that
    // language's logic form.
    const String expr = state.range(1) == 0 ? U("<Orders.\"Total\"> * <Orders.\"Qty\"> + 1 - 2")
                                            : String(form.Logic);
    // This call also warms the cache. A Null result stops the run, so a language that cannot
    // evaluate the form reports no timing.
    if (f.Evaluator.Calc(expr).IsNull()) state.SkipWithError("the expression gave Null");
    state.SetLabel(ToUtf8(form.Language) + (state.range(1) == 0 ? " arithmetic" : " logic"));
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Evaluator.Calc(expr));
}
// Four languages times two expressions make eight runs.
BENCHMARK(CalcCachedExpressionPerLanguage)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

String ThousandLineProgram()
{
    String text = u"var Total, i: Integer;\nvar Names: array[0..99] of String;\n";
    for (int p = 0; p < 90; ++p) {
        const String n = IntToStr(p);
        text += u"function F" + n + u"(a: Integer; var b: Integer): Integer;\n";
        text += u"var k: Integer;\nbegin\n";
        text += u"  k := a * 2 + " + n + u";\n";
        text += u"  if k > 10 then b := b + k else b := b - 1;\n";
        text += u"  for i := 1 to 3 do Total := Total + i;\n";
        // p % 100 keeps the index inside Names' range of 0 to 99.
        text += u"  Names[" + IntToStr(p % 100) + u"] := 'x' + 'y';\n";
        text += u"  Result := k\nend;\n";
    }
    text += u"begin\n";
    while (std::count(text.begin(), text.end(), u'\n') < 999)
        text += u"  Total := F1(Total, i) + (Total div 3) * 2;\n";
    text += u"end.\n";
    return text;
}

void Compile1000LineProgram(benchmark::State& state)
{
    // The source is built once, outside timing, so recounting newlines while it grows costs
    // nothing measured.
    const String source = ThousandLineProgram();
    for (auto _ : state) {
        // A fresh script on every iteration, so each compile starts empty.
        TsbScript script;
        script.SetLines(source);
        // A failed compile stops the run with the message and its position.
        if (!script.Compile())
            state.SkipWithError(ToUtf8(script.ErrorMsg() + u" at " + script.ErrorPos()).c_str());
    }
}
BENCHMARK(Compile1000LineProgram)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace vl
