// The item table of a script, its built-in items, calls of script procedures and the run state.
#include "script/script.h"

#include "base/format.h"
#include "base/limits.h"
#include "platform/unicode/text_case.h"
#include "script/compiler_internal.h"
#include "script/functions.h"
#include "script/run_limits.h"
#include "script/statements.h"

#include <algorithm>

namespace vl {

namespace {

// A function-local static, so the list exists before any start-up code calls RegisterScriptModule,
// whatever the order of static initialisation. AddRTTI runs the procs in vector order, so the two
// library registrars always run before any module added later.
std::vector<TsbRegisterProc>& Modules()
{
    // The function library comes first, whatever registers later at start-up.
    static std::vector<TsbRegisterProc> modules{RegisterSysFunctions, RegisterReportFunctions};
    return modules;
}

// Restores what a procedure call changed, on every path out of it.
class CallFrame
{
public:
    // Members are initialised before the body runs, so FEntry, the last member, already exists
    // when the depth check throws; its destructor then undoes the entry nesting. CallDepth stays
    // unchanged because it is raised only after the check.
    CallFrame(TsbScript& program, TsbProcVariable& proc)
        : FProgram(program)
        , FProc(proc)
        , FWasExecuting(proc.Executing)
        , FPrevRunning(program.ProgRunning())
        , FSavedFlags(program.Flags())
    {
        size_t& depth = program.CallDepth();
        // With a limit of N, a call made at depth N-1 passes and raises the depth to N; the next
        // nested call throws.
        if (depth >= limits::ScriptMaxCallDepth)
            throw ELimitExceeded(Format(u"Script calls nested too deeply (more than %d levels)",
                                        {static_cast<int64_t>(limits::ScriptMaxCallDepth)}));
        ++depth;
        // A procedure has one set of locals for all its calls, so a recursive call would overwrite
        // the outer call's parameters, result and locals. They are copied by index here and
        // written back by the destructor.
        if (FWasExecuting) {
            // A recursive call: the outer call's locals and parameters come back afterwards.
            for (const auto& item : proc.Locals().Items())
                FSaved.push_back(item->StoredValue());
        }
        // Executing marks the procedure as busy, so a nested call to it is seen as recursive. The
        // running scope becomes the procedure's locals, and the flags start clear so a break or
        // exit set by the caller does not stop the body at once.
        proc.Executing = true;
        program.SetProgRunning(&proc.Locals());
        program.Flags() = {};
    }
    // This runs on a normal return and while an exception unwinds, so depth, flags, running scope
    // and the busy mark always return to the caller's values. An Exit inside the procedure
    // therefore ends only this call.
    ~CallFrame()
    {
        --FProgram.CallDepth();
        FProgram.Flags() = FSavedFlags;
        FProgram.SetProgRunning(FPrevRunning);
        FProc.Executing = FWasExecuting;
        if (FWasExecuting) {
            const auto& items = FProc.Locals().Items();
            // Stops at the shorter of the two lists, so the indexes stay valid even if the lengths
            // differ.
            for (size_t i = 0; i < FSaved.size() && i < items.size(); ++i)
                items[i]->SetValue(std::move(FSaved[i]));
        }
    }
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

private:
    TsbScript& FProgram;
    TsbProcVariable& FProc;
    bool FWasExecuting;
    TsbScript* FPrevRunning;
    TsbRunFlags FSavedFlags;
    std::vector<Variant> FSaved;
    ScriptEntry FEntry;
};

// Maps a built-in type name to the kind of value it holds. Several names share one kind.
struct BuiltinType
{
    StringView Name;
    TsbVarType Kind;
};

// For example, Currency and TDateTime are held as vtFloat, and Pointer as vtVariant. BuiltinScript
// registers each entry as a Type item.
constexpr BuiltinType BuiltinTypes[] = {
    {u"Byte", TsbVarType::vtInt},
    {u"Word", TsbVarType::vtInt},
    {u"Integer", TsbVarType::vtInt},
    {u"Longint", TsbVarType::vtInt},
    {u"Cardinal", TsbVarType::vtInt},
    {u"TColor", TsbVarType::vtInt},
    {u"TAlphaColor", TsbVarType::vtInt},
    {u"Int64", TsbVarType::vtInt64},
    {u"Boolean", TsbVarType::vtBool},
    {u"Real", TsbVarType::vtFloat},
    {u"Single", TsbVarType::vtFloat},
    {u"Double", TsbVarType::vtFloat},
    {u"Extended", TsbVarType::vtFloat},
    {u"Currency", TsbVarType::vtFloat},
    {u"TDate", TsbVarType::vtFloat},
    {u"TTime", TsbVarType::vtFloat},
    {u"TDateTime", TsbVarType::vtFloat},
    {u"Char", TsbVarType::vtChar},
    {u"String", TsbVarType::vtString},
    {u"Variant", TsbVarType::vtVariant},
    {u"Pointer", TsbVarType::vtVariant},
    {u"Array", TsbVarType::vtArray},
    {u"Constructor", TsbVarType::vtConstructor},
};

// Pairs a variant type-tag name with its tag code. BuiltinScript registers each pair as an Integer
// constant.
struct TagConstant
{
    StringView Name;
    TVarType Code;
};

constexpr TagConstant TagConstants[] = {
    {u"varEmpty", varEmpty},       {u"varNull", varNull},         {u"varSmallint", varSmallint},
    {u"varInteger", varInteger},   {u"varSingle", varSingle},     {u"varDouble", varDouble},
    {u"varCurrency", varCurrency}, {u"varDate", varDate},         {u"varOleStr", varOleStr},
    {u"varDispatch", varDispatch}, {u"varError", varError},       {u"varBoolean", varBoolean},
    {u"varVariant", varVariant},   {u"varUnknown", varUnknown},   {u"varShortInt", varShortInt},
    {u"varByte", varByte},         {u"varWord", varWord},         {u"varLongWord", varLongWord},
    {u"varInt64", varInt64},       {u"varStrArg", varStrArg},     {u"varString", varString},
    {u"varAny", varAny},           {u"varTypeMask", varTypeMask}, {u"varArray", varArray},
    {u"varByRef", varByRef},
};
// Compilation fails when an entry is added or dropped without this count being changed.
static_assert(std::size(TagConstants) == 25);

} // namespace

// ---- items ----

TsbCustomVariable::TsbCustomVariable(TsbItemKind itemKind,
                                     StringView name,
                                     TsbVarType kind,
                                     StringView typeName)
    : FItemKind(itemKind)
    , FName(name)
    , FKind(kind)
    , FTypeName(typeName)
{}

TsbCustomVariable::~TsbCustomVariable() = default;

// Once a callback is set, Value reads through it and no longer returns the stored value.
void TsbCustomVariable::SetValueCallback(TsbValueProc proc, void* context)
{
    FCallback = proc;
    FCallbackContext = context;
}

Variant TsbCustomVariable::Value() const
{
    // The callback receives the item's name, so one callback with one context can serve many
    // items.
    return FCallback ? FCallback(FCallbackContext, FName) : FValue;
}

// The upper-cased name is computed once here. CallFunction passes it in TsbMethodCall, so one proc
// shared by several methods can tell which name was called.
TsbMethodHelper::TsbMethodHelper(StringView name, TsbVarType kind, StringView typeName)
    : TsbCustomVariable(TsbItemKind::Method, name, kind, typeName)
    , UpperName(UpperCase(name))
{
    SetReadOnly(true);
}

// Counts every parameter that is not optional, wherever it stands. For example, with parameters
// (a, optional b, c) the result is 2.
size_t TsbMethodHelper::RequiredCount() const
{
    return static_cast<size_t>(
        std::count_if(Params.begin(), Params.end(), [](const TsbParam& p) { return !p.Optional; }));
}

// Each procedure gets its own table for its locals. Its parent is the declaring program, so Find
// falls through from the locals to the program's items.
TsbProcVariable::TsbProcVariable(StringView name,
                                 TsbVarType kind,
                                 StringView typeName,
                                 TsbScript& program)
    : TsbCustomVariable(TsbItemKind::Proc, name, kind, typeName)
    , FLocals(std::make_unique<TsbScript>())
{
    SetReadOnly(true);
    FLocals->SetParent(&program);
}

TsbProcVariable::~TsbProcVariable() = default;

size_t TsbProcVariable::RequiredCount() const
{
    return static_cast<size_t>(
        std::count_if(Params.begin(), Params.end(), [](const TsbParam& p) { return !p.Optional; }));
}

TsbClassItem::TsbClassItem(StringView name, StringView parentName)
    : TsbCustomVariable(TsbItemKind::Class, name, TsbVarType::vtClass, name)
    , FParentName(parentName)
{
    SetReadOnly(true);
}

TsbClassItem::~TsbClassItem() = default;

// Properties are held by unique_ptr, so the default pointer and the returned reference stay valid
// as the vector grows. When several properties are marked default, the last one wins.
TsbClassProperty& TsbClassItem::AddProperty(TsbClassProperty property, bool isDefault)
{
    FProperties.push_back(std::make_unique<TsbClassProperty>(std::move(property)));
    if (isDefault) FDefault = FProperties.back().get();
    return *FProperties.back();
}

TsbMethodHelper& TsbClassItem::AddMethod(StringView declaration, TsbMethodProc proc, void* context)
{
    FMethods.push_back(ParseMethodDeclaration(declaration, nullptr));
    FMethods.back()->Proc = proc;
    FMethods.back()->Context = context;
    return *FMethods.back();
}

// Searches from the newest property, so a later property with the same name, ignoring case, hides
// an earlier one.
const TsbClassProperty* TsbClassItem::FindProperty(StringView name) const
{
    for (auto it = FProperties.rbegin(); it != FProperties.rend(); ++it)
        if (SameText((*it)->Name, name)) return it->get();
    return nullptr;
}

// Searches from the newest method, so a later method with the same name hides an earlier one.
TsbMethodHelper* TsbClassItem::FindMethod(StringView name) const
{
    for (auto it = FMethods.rbegin(); it != FMethods.rend(); ++it)
        if (SameText((*it)->Name(), name)) return it->get();
    return nullptr;
}

// ---- the script ----

TsbScript::TsbScript()
    : FStepsLeft(limits::ScriptMaxSteps)
    , FStepBudget(limits::ScriptMaxSteps)
{}

TsbScript::~TsbScript() = default;

// Looks only in this table, not in parents or built-ins. The newest item with the name wins. An
// empty list can be left behind by Remove or ClearItems, and it counts as absent.
TsbCustomVariable* TsbScript::FindLocal(StringView name) const
{
    const auto it = FIndex.find(name);
    if (it == FIndex.end() || it->second.empty()) return nullptr;
    return it->second.back();
}

// The search goes from this table up through each parent, so procedure locals shadow program
// items. The built-in table is searched last.
TsbCustomVariable* TsbScript::Find(StringView name) const
{
    for (const TsbScript* s = this; s; s = s->FParent) {
        const auto it = s->FIndex.find(name);
        if (it != s->FIndex.end() && !it->second.empty()) return it->second.back();
    }
    // The built-in table skips this step. While BuiltinScript builds it, AddConst reaches Find,
    // and calling BuiltinScript here would re-enter its unfinished static initialisation.
    if (!FIsBuiltin) {
        const TsbScript& builtin = BuiltinScript();
        const auto it = builtin.FIndex.find(name);
        if (it != builtin.FIndex.end() && !it->second.empty()) return it->second.back();
    }
    return nullptr;
}

// Returns null both for unknown names and for names that belong to something other than a class.
TsbClassItem* TsbScript::FindClass(StringView name) const
{
    TsbCustomVariable* item = Find(name);
    return item && item->ItemKind() == TsbItemKind::Class ? static_cast<TsbClassItem*>(item)
                                                          : nullptr;
}

const std::vector<std::unique_ptr<TsbCustomVariable>>& TsbScript::Items() const
{
    return FItems;
}

// The reference is taken before the unique_ptr is moved away. The index keeps items in insertion
// order, so lookups return the latest item with a name. An item that already has an owner keeps
// it; the others get this table's owner mark, which ClearItems later matches.
TsbCustomVariable& TsbScript::Add(std::unique_ptr<TsbCustomVariable> item)
{
    TsbCustomVariable& ref = *item;
    if (!ref.Owner()) ref.SetOwner(FOwnerMark);
    FIndex[ref.Name()].push_back(&ref);
    FItems.push_back(std::move(item));
    return ref;
}

// The name is read and the index pruned before FItems is erased, because erasing it destroys the
// item.
void TsbScript::Remove(TsbCustomVariable* item)
{
    const auto it = FIndex.find(StringView(item->Name()));
    if (it != FIndex.end()) std::erase(it->second, item);
    std::erase_if(FItems, [item](const auto& p) { return p.get() == item; });
}

// Statements go first because some of them hold raw pointers to items.
void TsbScript::Clear()
{
    FStatements.clear();
    FIndex.clear();
    FItems.clear();
}

// Removes only the items with this owner, first from the index, which holds raw pointers into
// FItems, and then from storage, which destroys them.
void TsbScript::ClearItems(const void* owner)
{
    for (auto& [name, list] : FIndex)
        std::erase_if(list, [owner](const TsbCustomVariable* v) { return v->Owner() == owner; });
    std::erase_if(FItems, [owner](const auto& p) { return p->Owner() == owner; });
}

TsbCustomVariable& TsbScript::AddType(StringView name, TsbVarType kind)
{
    return Add(std::make_unique<TsbCustomVariable>(TsbItemKind::Type, name, kind, name));
}

// The kind is resolved from the type name in this scope. A name that is not a Type item gives
// vtClass.
TsbCustomVariable& TsbScript::AddConst(StringView name, StringView typeName, Variant value)
{
    auto item = std::make_unique<TsbCustomVariable>(
        TsbItemKind::Constant, name, KindOfTypeName(this, typeName), typeName);
    item->SetValue(std::move(value));
    item->SetReadOnly(true);
    return Add(std::move(item));
}

TsbCustomVariable& TsbScript::AddVariable(StringView name, StringView typeName, Variant value)
{
    auto item = std::make_unique<TsbCustomVariable>(
        TsbItemKind::Variable, name, KindOfTypeName(this, typeName), typeName);
    item->SetValue(std::move(value));
    return Add(std::move(item));
}

// The object is stored as a variant of kind vtClass and cannot be assigned from scripts.
TsbCustomVariable& TsbScript::AddObject(StringView name, const void* object, StringView className)
{
    auto item = std::make_unique<TsbCustomVariable>(
        TsbItemKind::Object, name, TsbVarType::vtClass, className);
    item->SetValue(Variant::FromObject(object));
    item->SetReadOnly(true);
    return Add(std::move(item));
}

TsbClassItem& TsbScript::AddClass(StringView name, StringView parentName)
{
    return static_cast<TsbClassItem&>(Add(std::make_unique<TsbClassItem>(name, parentName)));
}

// The declaration is parsed against this table, and the proc and context are attached for
// CallFunction.
TsbMethodHelper& TsbScript::AddMethod(StringView declaration,
                                      TsbMethodProc proc,
                                      void* context,
                                      StringView category,
                                      StringView description)
{
    auto method = ParseMethodDeclaration(declaration, this);
    method->Proc = proc;
    method->Context = context;
    method->Category = category;
    method->Description = description;
    return static_cast<TsbMethodHelper&>(Add(std::move(method)));
}

// Runs at most once per table. The flag is set before the registrars run, so a registrar that
// calls AddRTTI again returns at once.
void TsbScript::AddRTTI()
{
    if (FRTTIAdded) return;
    FRTTIAdded = true;
    for (TsbRegisterProc proc : Modules())
        proc(*this);
}

// A module that is already listed is ignored. Only tables whose AddRTTI runs after this call see
// the new module.
void RegisterScriptModule(TsbRegisterProc proc)
{
    auto& modules = Modules();
    if (std::find(modules.begin(), modules.end(), proc) == modules.end()) modules.push_back(proc);
}

// Procedure locals chain to their program. The step budget, the instance-of hook and the current
// position live in the outermost table, so every nested scope shares them.
TsbScript& TsbScript::Root()
{
    TsbScript* s = this;
    while (s->FParent)
        s = s->FParent;
    return *s;
}

// FStepBudget is kept only for the message shown when the budget runs out.
void TsbScript::ResetStepBudget(uint64_t steps)
{
    TsbScript& root = Root();
    root.FStepBudget = steps;
    root.FStepsLeft = steps;
}

void TsbScript::Step()
{
    TsbScript& root = Root();
    // The check comes before the decrement, so a budget of 3 allows exactly three steps (leaving
    // 2, 1, 0), and the fourth step throws.
    if (root.FStepsLeft == 0)
        throw ELimitExceeded(Format(u"Script stopped after %d steps: it does not seem to end",
                                    {static_cast<int64_t>(root.FStepBudget)}));
    --root.FStepsLeft;
    // Steps can be slow (a Calc, a long text), so the entry's bounds are looked at every 16th.
    if ((root.FStepsLeft & 15) == 0) CheckScriptEntryLimits();
}

void TsbScript::SetInstanceOf(InstanceOfProc proc, void* context)
{
    FInstanceOf = proc;
    FInstanceOfContext = context;
}

// Without a hook on the root, no object counts as an instance of any class.
bool TsbScript::InstanceOf(const void* object, StringView className)
{
    TsbScript& root = Root();
    return root.FInstanceOf && root.FInstanceOf(root.FInstanceOfContext, object, className);
}

bool TsbScript::Compile()
{
    FErrorMsg.clear();
    FErrorPos.clear();
    return CompileScript(*this);
}

// The ScriptEntry marks one outermost entry for the time and memory bounds. Restore is declared
// after it, so it is destroyed first; on a return or an exception it clears the flags, so a
// leftover Exit cannot stop the next run, and it restores the previous running scope and
// main-program mark.
void TsbScript::Execute()
{
    ScriptEntry entry;
    TsbScript* prev = ProgRunning();
    const bool wasMain = FMainProgram;
    FMainProgram = true;
    SetProgRunning(this);
    Flags() = {};
    struct Restore
    {
        TsbScript& S;
        TsbScript* Prev;
        bool WasMain;
        ~Restore()
        {
            S.Flags() = {};
            S.SetProgRunning(Prev);
            S.SetMainProgram(WasMain);
        }
    } restore{*this, prev, wasMain};
    RunStatements(FStatements, *this);
}

bool TsbScript::Run()
{
    if (!Compile()) return false;
    Execute();
    return true;
}

// A script procedure goes through CallProc. A registered method gets the given arguments plus the
// defaults of any missing trailing parameters. For example, a three-parameter method called with
// one argument receives three values, but only params[0] is written back. Any other name throws.
Variant TsbScript::CallFunction(StringView name, std::span<Variant> params)
{
    TsbCustomVariable* item = Find(name);
    if (item && item->ItemKind() == TsbItemKind::Proc)
        return CallProc(static_cast<TsbProcVariable&>(*item), params);
    if (item && item->ItemKind() == TsbItemKind::Method) {
        auto& method = static_cast<TsbMethodHelper&>(*item);
        std::vector<Variant> args(params.begin(), params.end());
        for (size_t i = args.size(); i < method.Params.size(); ++i)
            args.push_back(method.Params[i].Default);
        TsbMethodCall call{method.UpperName, nullptr, args, *this, method.Context};
        Variant result = method.Proc(call);
        for (size_t i = 0; i < params.size(); ++i)
            params[i] = args[i];
        return result;
    }
    throw Exception(Format(u"Undeclared identifier: '%s'", {name}));
}

// The frame comes first, so everything it changed is restored even if the body throws. The result
// is reset to Empty, so the previous call's value does not leak into this one. Var parameters are
// copied back only for positions the caller supplied, and only on a normal return.
Variant TsbScript::CallProc(TsbProcVariable& proc, std::span<Variant> args)
{
    CallFrame frame(*this, proc);
    for (size_t i = 0; i < proc.ParamItems.size(); ++i)
        proc.ParamItems[i]->SetValue(i < args.size() ? args[i] : proc.Params[i].Default);
    if (proc.ResultItem) proc.ResultItem->SetValue(Variant());
    RunStatements(proc.Statements, *this);
    for (size_t i = 0; i < proc.ParamItems.size() && i < args.size(); ++i)
        if (proc.Params[i].ByRef) args[i] = proc.ParamItems[i]->Value();
    return proc.ResultItem ? proc.ResultItem->Value() : Variant::Null();
}

// Looks only in this table's own items, so a name inherited from a parent or from the built-ins
// never runs. Returns false for an empty name and for a missing item or one that is not a
// procedure; throws for a function.
bool TsbScript::DoEvent(StringView name, std::span<Variant> args)
{
    if (name.empty()) return false;
    TsbCustomVariable* item = FindLocal(name);
    if (!item || item->ItemKind() != TsbItemKind::Proc) return false;
    auto& proc = static_cast<TsbProcVariable&>(*item);
    if (proc.HasResult) throw Exception(u"Event handler must be a procedure");
    CallProc(proc, args);
    return true;
}

String TsbScript::LinePos(size_t pos) const
{
    const auto it = std::upper_bound(FLineStarts.begin(), FLineStarts.end(), pos);
    const size_t line = static_cast<size_t>(it - FLineStarts.begin());
    const size_t column = pos - (line ? *(it - 1) : 0) + 1;
    return IntToStr(static_cast<int64_t>(std::max<size_t>(line, 1))) + u":" +
           IntToStr(static_cast<int64_t>(column));
}

// A null scope looks only in the built-ins. Any name that is not a Type item, an unknown one
// included, gives vtClass; for example, Integer gives vtInt.
TsbVarType KindOfTypeName(const TsbScript* scope, StringView typeName)
{
    const TsbCustomVariable* item = scope ? scope->Find(typeName) : BuiltinScript().Find(typeName);
    if (item && item->ItemKind() == TsbItemKind::Type) return item->Kind();
    return TsbVarType::vtClass;
}

const TsbScript& BuiltinScript()
{
    // Built once on first use; C++ makes this initialisation thread-safe.
    static const std::unique_ptr<TsbScript> builtin = [] {
        auto s = std::make_unique<TsbScript>();
        // This flag must be set before any AddConst, because AddConst looks up type names through
        // Find (see above).
        s->FIsBuiltin = true;
        for (const auto& t : BuiltinTypes)
            s->AddType(t.Name, t.Kind);
        // The types are added before the constants, so the Boolean, Variant and Integer type names
        // resolve to their kinds.
        s->AddConst(u"True", u"Boolean", Variant(true));
        s->AddConst(u"False", u"Boolean", Variant(false));
        s->AddConst(u"nil", u"Variant", Variant(int32_t(0)));
        s->AddConst(u"Null", u"Variant", Variant::Null());
        for (const auto& c : TagConstants)
            s->AddConst(c.Name, u"Integer", Variant(static_cast<int32_t>(c.Code)));
        return s;
    }();
    return *builtin;
}

} // namespace vl
