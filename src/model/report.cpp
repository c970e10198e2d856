// The report object: properties, members, clearing, the evaluator's host side and script events.
#include "model/report.h"

#include "base/control_escape.h"
#include "base/exception.h"
#include "model/dataset_adapter.h"
#include "model/picture_view.h"
#include "model/resources.h"
#include "model/script_classes.h"
#include "platform/component/class_builder.h"
#include "platform/unicode/text_case.h"
#include "script/report_evaluator.h"
#include "script/script.h"

#include <algorithm>
#include <array>

namespace vl {

namespace {

// The order of this list is the order SysVariables() lists them in, because FillSysVariables adds
// them one by one.
constexpr std::array<StringView, 9> SysVariableNames{u"Date",
                                                     u"Time",
                                                     u"Page",
                                                     u"Page#",
                                                     u"TotalPages",
                                                     u"TotalPages#",
                                                     u"Line",
                                                     u"Line#",
                                                     u"CopyName#"};

// The static list is built once. ResetProperties copies it into the script text, so a cleared
// report holds an empty program: begin, a blank line, end.
const std::vector<String>& DefaultScriptLines()
{
    static const std::vector<String> lines{u"begin", u"", u"end."};
    return lines;
}

// Script objects are Persistent pointers; a class name matches the object's class or a base.
bool IsInstanceOf(void*, const void* object, StringView className)
{
    const auto* p = static_cast<const Persistent*>(object);
    // The class chain is walked up to the root, so an object matches its own class name and the
    // name of any base class. The comparison ignores case.
    for (const ClassInfo* c = &p->ClassType(); c != nullptr; c = c->Parent())
        if (SameText(c->Name(), className)) return true;
    return false;
}

} // namespace

// ---- Error list

void TvlxErrorList::Add(const String& text)
{
    auto less = [](const String& a, const String& b) { return CompareText(a, b) < 0; };
    // The binary search uses the same case-insensitive order the list is kept in. Inserting at the
    // lower bound keeps that order.
    auto at = std::lower_bound(FLines.begin(), FLines.end(), text, less);
    // A text equal without case to one already listed is dropped. For example, "error a" is not
    // added after "Error A".
    if (at != FLines.end() && SameText(*at, text)) return;
    FLines.insert(at, text);
}

String TvlxErrorList::Text() const
{
    String text;
    // One entry per line: line breaks inside an entry (from a script string, a name) show
    // escaped.
    for (const String& line : FLines) {
        text += EscapeControlCharacters(line);
        text += u"\r\n";
    }
    return text;
}

String CombinedErrorText(const TvlxErrorList& errors)
{
    // The heading comes from the resource text "clErrors"; the joined error lines follow it.
    return ResourceText(u"clErrors") + u"\r\n" + errors.Text();
}

// ---- Report

const ClassInfo& TvlxReport::StaticClass()
{
    using T = TvlxReport;
    // Built once, on the first call. ApplyPropData looks up published properties through
    // ClassType(), so only a name listed here can be set from a block. The true and false
    // arguments are the listed properties' defaults.
    static const ClassInfo info =
        DescribeClass<T, TvlxComponent>(u"TvlxReport")
            .Prop<&T::Version, &T::SetVersion>(u"Version")
            .Prop<&T::ParentReport, &T::SetParentReport>(u"ParentReport")
            .Prop<&T::DataSet, &T::SetDataSet>(u"DataSet")
            .Prop<&T::DataSetName, &T::SetDataSetName>(u"DataSetName")
            .Prop<&T::DotMatrixReport>(u"DotMatrixReport", false)
            .Prop<&T::FEngineOptions>(u"EngineOptions")
            .Prop<&T::IniFile>(u"IniFile")
            .Prop<&T::OldStyleProgress>(u"OldStyleProgress", false)
            .Prop<&T::ShowProgress>(u"ShowProgress", true)
            .Prop<&T::FPreviewOptions>(u"PreviewOptions")
            .Prop<&T::FPrintOptions>(u"PrintOptions")
            .Prop<&T::FReportOptions>(u"ReportOptions")
            .Prop<&T::ScriptLanguage, &T::SetScriptLanguage>(u"ScriptLanguage")
            .Prop<&T::FScriptText>(u"ScriptText")
            .Prop<&T::StoreInDFM>(u"StoreInDFM", true)
            .Prop<&T::OnRunDialogs>(u"OnRunDialogs")
            .Prop<&T::OnStartReport>(u"OnStartReport")
            .Prop<&T::OnStopReport>(u"OnStopReport")
            .Build();
    return info;
}

// FScript is declared before FEvaluator in the class, so the script already exists when the
// evaluator is given a reference to it.
TvlxReport::TvlxReport()
    : FDataSets(*this)
    , FScript(std::make_unique<TsbScript>())
    , FEvaluator(std::make_unique<TsbReportEvaluator>(*this, *FScript))
{
    // The null argument is the unused first parameter of IsInstanceOf.
    FScript->SetInstanceOf(IsInstanceOf, nullptr);
    FScript->SetHostObject(static_cast<const void*>(this));
    // The function library, the report classes and constants (registration modules).
    RegisterReportScriptModule();
    FScript->AddRTTI();
    // Clear puts every member and option at its template default and fills the system variable
    // names.
    Clear();
}

TvlxReport::~TvlxReport()
{
    // Pages go before the members their objects may still refer to.
    TvlxComponent::Clear();
}

void TvlxReport::SetCurrentValue(const Variant& value)
{
    FEvaluator->SetValue(value);
}

void TvlxReport::SetEngine(std::unique_ptr<TvlxCustomEngine> engine)
{
    FEngine = std::move(engine);
}

TvlxCustomPreviewPages& TvlxReport::PreviewPages() const
{
    // Only this accessor throws without an engine; Engine() returns null instead.
    if (!FEngine) throw Exception(String(NoEngineMessage));
    return FEngine->PreviewPages();
}

void TvlxReport::SetParentReport(const String& name)
{
    // A non-empty name always throws; only the empty name reaches the clearing below.
    if (!name.empty())
        throw Exception(u"Templates that inherit from a parent template (ParentReport \"" + name +
                        u"\") are not supported");
    FParentReport.clear();
    IsAncestor = false;
    // The inherited mark is cleared on the report and on every object it holds.
    for (TvlxComponent* c : AllObjects())
        c->IsAncestor = false;
}

void TvlxReport::SetTerminated(bool value)
{
    FTerminated = value;
    // A running program stops at its next statement.
    if (value && FScript->ProgRunning() != nullptr) FScript->Flags().Exit = true;
}

void TvlxReport::Clear()
{
    // The base clear comes first, so pages and objects go before the datasets and variables they
    // may refer to.
    TvlxComponent::Clear();
    FDataSets.Clear();
    FVariables.Clear();
    FStyles.Clear();
    FEngineOptions.Clear();
    FPreviewOptions.Clear();
    FPrintOptions.Clear();
    FReportOptions.Clear();
    ResetProperties();
    FillSysVariables();
}

void TvlxReport::ResetProperties()
{
    FDataSet.Set(nullptr);
    FDataSetName.clear();
    DotMatrixReport = false;
    FParentReport.clear();
    FScriptLanguage = u"PascalScript";
    FScriptText.SetLines(DefaultScriptLines());
    OnRunDialogs.clear();
    OnStartReport.clear();
    OnStopReport.clear();
}

void TvlxReport::FillSysVariables()
{
    FSysVariables.Clear();
    for (StringView name : SysVariableNames)
        FSysVariables.Add(String(name));
}

void TvlxReport::SetCurrentView(TvlxView* view)
{
    FEvaluator->SetSelf(static_cast<const Persistent*>(view));
    // With no view, the current object name becomes empty, so error texts get no object prefix.
    FCurObject = view != nullptr ? view->Name() : String();
}

int32_t TvlxReport::StorePicture(TvlxPictureView& view)
{
    // Without an engine, -1 is returned and nothing is stored.
    return FEngine ? FEngine->StorePicture(view) : -1;
}

Variant TvlxReport::Calc(StringView expr, TsbScript* script)
{
    return FEvaluator->Calc(expr, script);
}

// ---- Script events

void TvlxReport::DoNotifyEvent(const Persistent* obj, StringView eventName, bool runAlways)
{
    if (eventName.empty()) return;
    // Events run only while the engine runs, unless runAlways is set; an empty procedure name
    // never runs anything.
    if (!runAlways && !(FEngine && FEngine->Running())) return;
    // The procedure receives a single argument: the object the event is for.
    Variant args[1] = {Variant::FromObject(obj)};
    FScript->DoEvent(eventName, args);
}

void TvlxReport::DoParamEvent(StringView eventName, std::span<Variant> params, bool runAlways)
{
    if (eventName.empty()) return;
    if (!runAlways && !(FEngine && FEngine->Running())) return;
    FScript->DoEvent(eventName, params);
}

void TvlxReport::DoBeforePrint(TvlxReportComponent& c)
{
    DoNotifyEvent(&c, c.FOnBeforePrint);
}

void TvlxReport::DoAfterPrint(TvlxReportComponent& c)
{
    DoNotifyEvent(&c, c.FOnAfterPrint);
}

// ---- Evaluator host

Variant TvlxReport::SystemValue(TsbSystemVariable variable)
{
    // CopyName is read from the global variable "CopyName0" and is answered even without an
    // engine.
    if (variable == TsbSystemVariable::CopyName) return GlobalVariables().Value(u"CopyName0");
    const TvlxCustomEngine* e = FEngine.get();
    // Without an engine, every other system variable is 0.
    if (e == nullptr) return Variant(int32_t(0));
    switch (variable) {
    case TsbSystemVariable::Date:
        return Variant::FromDate(e->StartDate());
    case TsbSystemVariable::Time:
        return Variant::FromDate(e->StartTime());
    case TsbSystemVariable::Page:
        return Variant(e->LogicalPage());
    case TsbSystemVariable::PagePhysical:
        return Variant(e->PhysicalPage());
    case TsbSystemVariable::TotalPages:
        return Variant(e->LogicalTotalPages());
    case TsbSystemVariable::TotalPagesPhysical:
        return Variant(e->TotalPages());
    case TsbSystemVariable::Line:
        return Variant(e->CurLine());
    case TsbSystemVariable::LinePhysical:
        return Variant(e->CurLineThrough());
    case TsbSystemVariable::CopyName:
        break;
    }
    return Variant::Null();
}

bool TvlxReport::ReportVariable(StringView name, Variant& value)
{
    const int i = FVariables.IndexOf(name);
    // When the name is missing, false is returned and value is left unchanged; GlobalVariable
    // below does the same.
    if (i < 0) return false;
    value = FVariables.Item(size_t(i)).Value();
    return true;
}

bool TvlxReport::GlobalVariable(StringView name, Variant& value)
{
    const TvlxVariables& globals = GlobalVariables();
    const int i = globals.IndexOf(name);
    if (i < 0) return false;
    value = globals.Item(size_t(i)).Value();
    return true;
}

void TvlxReport::SetReportVariable(StringView name, const Variant& value)
{
    FVariables.SetValue(name, value);
}

Variant
TvlxReport::Aggregate(StringView name, StringView expression, const Variant& band, int64_t flags)
{
    // Aggregates are collected by the engine's run; without an engine there is nothing to give.
    if (!FEngine) return Variant::Null();
    return FEngine->GetAggregateValue(name, expression, band, flags);
}

} // namespace vl
