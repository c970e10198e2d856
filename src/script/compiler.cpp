// The second pass: walks the IL that the grammar engine wrote and builds items, statements,
// designators and expression trees, with the semantic checks and their messages.
#include "base/exception.h"
#include "base/format.h"
#include "base/limits.h"
#include "base/stream.h"
#include "platform/files/confined_file.h"
#include "platform/unicode/text_case.h"
#include "script/compiler_internal.h"
#include "script/designator.h"
#include "script/grammar.h"
#include "script/statements.h"

namespace vl {

namespace {

using K = TsbVarType;
using LinkKind = TsbDesignator::LinkKind;

// Bytes of one script unit named in `uses`.
constexpr size_t UnitMaxBytes = size_t(16) << 20;

// Compares node names exactly, case included, so the names tested here must match the ones the
// grammar engine writes into the IL.
bool Is(const IlNode& n, StringView name)
{
    return n.Name == name;
}

// Returns the first direct child with that name, or nullptr when there is none. Deeper descendants
// are not searched. Many callers dereference the result straight away (CompileConst's name and
// expr, a loop's body), so they rely on the grammar always writing that child.
const IlNode* Child(const IlNode& n, StringView name)
{
    for (const auto& c : n.Children)
        if (c.Name == name) return &c;
    return nullptr;
}

// Variant counts as numeric. An undeclared loop variable that LoopVariable adds as a Variant
// therefore passes the numeric check of a for loop.
bool IsNumericKind(K kind)
{
    return kind == K::vtInt || kind == K::vtInt64 || kind == K::vtFloat || kind == K::vtVariant;
}

// Compiles one source text into items of FProgram and into statement lists. A unit named in `uses`
// gets its own Compiler over the unit's text, but it adds to the same FProgram. Positions given to
// Error always refer to this instance's FSource.
class Compiler
{
public:
    // FScope starts at the program itself. CompileProc switches it to a procedure's locals and
    // switches it back afterwards, so items are always added to the innermost scope being
    // compiled.
    Compiler(TsbScript& program, const TsbGrammar& grammar, StringView source)
        : FProgram(program)
        , FGrammar(grammar)
        , FSource(source)
        , FScope(&program)
    {}

    // The program's root node holds declarations and statements mixed. Statements go into `main`,
    // in source order.
    void CompileProgram(const IlNode& root, TsbStatementList& main);

private:
    // Errors unwind as TsbCompileError with a position in FSource. CompileScript turns that
    // position into line:column. CompileUses catches a unit's error and raises it again at the
    // `uses` entry, because the unit's offsets mean nothing in the outer text.
    [[noreturn]] void Error(StringView message, size_t pos)
    {
        throw TsbCompileError{String(message), pos};
    }

    // With `statements` null, any compound block or plain statement among the children is skipped
    // and only declarations are compiled. Every caller shown here passes a list.
    void CompileDeclarations(const IlNode& node, TsbStatementList* statements);
    void CompileUses(const IlNode& node);
    void CompileConst(const IlNode& node);
    void CompileVar(const IlNode& node,
                    std::vector<TsbCustomVariable*>* made,
                    bool byRef,
                    std::vector<TsbParam>* params);
    // Declares the procedure in the current scope, then compiles its parameters, its Result
    // variable and its body inside the procedure's own locals.
    void CompileProc(const IlNode& node, bool isFunction);
    void CompileCFunction(const IlNode& node);
    void CompileVarDecl(const IlNode& node, TsbStatementList& out);
    void CompileCatch(const IlNode& node, TsbTryStmt& handler);
    std::unique_ptr<TsbTryStmt> NewTry(size_t pos, bool isFinally);
    // Builds an expression that reads or writes a single known item. Declarations, catch variables
    // and return statements use it for the targets and sources of the assignments they generate.
    std::unique_ptr<TsbExpression> ItemExpression(TsbCustomVariable& item, size_t pos);
    std::unique_ptr<TsbExpression>
    CompoundExpression(const IlNode& target, StringView op, const IlNode* value, size_t pos);
    TsbCustomVariable& LoopVariable(const IlNode& var);
    // Looks only in the current scope (FindLocal). A local may therefore reuse a name from an
    // outer scope, but a name cannot be declared twice in the same scope.
    void CheckRedeclared(const String& name, size_t pos);
    Variant ArrayValue(const IlNode& arrayNode, size_t dim, const IlNode& typeNode);

    void CompileStatements(const IlNode& parent, TsbStatementList& out);
    void CompileStatement(const IlNode& node, TsbStatementList& out);

    std::unique_ptr<TsbExpression> CompileExpression(const IlNode& expr);
    void AddExprItems(const IlNode& expr, TsbExpression& e);
    std::unique_ptr<TsbDesignator> CompileDesignator(const IlNode& node);
    // A member of a class: a property or a method (at most one is set).
    struct ClassMember
    {
        // Set when the member is a property; FindMember fills exactly one of the two fields.
        const TsbClassProperty* Property = nullptr;
        TsbMethodHelper* Method = nullptr;
        // True when either field is set. An empty ClassMember means no class in the chain had the
        // name.
        explicit operator bool() const { return Property != nullptr || Method != nullptr; }
    };
    // Class chains are walked at most this deep, whatever the parent names say.
    static constexpr size_t MaxClassDepth = 64;
    // Resolves the parent by name through the current scope each time it is called. Nothing is
    // cached, so a class's chain follows whatever FindClass returns at that moment.
    const TsbClassItem* ParentClass(const TsbClassItem& cls) const;
    // The member `name` of `cls` or of its nearest ancestor that has one.
    ClassMember FindMember(const TsbClassItem* cls, StringView name) const;
    // Walks the same bounded chain as FindMember and returns the first default property, the one
    // closest to `cls`.
    const TsbClassProperty* FindDefaultProperty(const TsbClassItem* cls) const;
    // The link to `member`, named at `pos`; its index or call arguments come from parts[next]
    // when they follow, and `next` moves past what was taken.
    TsbDesignator::Link MemberLink(const ClassMember& member,
                                   const std::vector<IlNode>& parts,
                                   size_t& next,
                                   size_t pos);
    // Adds the links to `name` as a member of the innermost with-object that has it; false when
    // none has.
    bool AddWithMember(TsbDesignator& d,
                       const IlNode& name,
                       const std::vector<IlNode>& parts,
                       size_t& next);
    // The link to the scope's item `name` (declared on the fly where the language allows), with
    // its call, or a type cast when the item is a type.
    TsbDesignator::Link
    ItemLink(const IlNode& name, const std::vector<IlNode>& parts, size_t& next);
    TsbDesignator::Link IndexLink(const IlNode& part, K kind, const String& typeName);
    // Wraps one designator in its own finalized expression. Statements use it where the whole
    // expression must be a single designator: assignment targets, calls and with-objects.
    std::unique_ptr<TsbExpression> DesignatorExpression(const IlNode& node);
    // Counts and compiles the call's arguments into `link`, then checks the count against
    // `required` and the number of params.
    void ResolveCall(TsbDesignator::Link& link,
                     const std::vector<TsbParam>& params,
                     size_t required,
                     bool macro,
                     const IlNode* call,
                     size_t pos);
    // Raises "Incompatible types" at `pos` when `value` cannot be stored in something of kind
    // `target` and type `targetType`.
    void
    CheckAssignment(K target, const String& targetType, const TsbExpression& value, size_t pos);

    // The shared program. Unit compilers add to it too, and it is where undeclared names are
    // created on the fly.
    TsbScript& FProgram;
    const TsbGrammar& FGrammar;
    // The text that IL positions index into. CompileExpression slices expression source out of it,
    // and ResolveCall slices macro argument text.
    StringView FSource;
    TsbScript* FScope;
    // One enclosing with-object: the class its expression yields and the runtime slot that will
    // hold the object.
    struct WithEntry
    {
        String ClassName;
        // Points into a TsbWithStmt's Slots. Each slot is a separately allocated Variant, so the
        // address stays valid while that vector grows.
        const Variant* Slot;
    };
    // A stack with the innermost with-object last. CompileStatement pushes entries for a
    // with-block and truncates back to the old depth on both normal and exceptional exit.
    std::vector<WithEntry> FWith;
    uint64_t FDeclaredElements = 0; // elements of the arrays declared so far
    // The nesting depth of `uses`. A unit compiler starts at its parent's depth after the
    // increment, and CompileUses refuses to go deeper than 8.
    size_t FUnitDepth = 0;
    TsbProcVariable* FProc = nullptr; // the procedure being compiled (return statements)
};

void Compiler::CompileProgram(const IlNode& root, TsbStatementList& main)
{
    CompileDeclarations(root, &main);
}

// Children are compiled strictly in order. A declaration is visible only to code that follows it,
// apart from names the grammar lets ItemLink and LoopVariable create on the fly.
void Compiler::CompileDeclarations(const IlNode& node, TsbStatementList* statements)
{
    for (const auto& c : node.Children) {
        if (Is(c, u"uses"))
            CompileUses(c);
        else if (Is(c, u"const"))
            CompileConst(c);
        else if (Is(c, u"var"))
            CompileVar(c, nullptr, false, nullptr);
        else if (Is(c, u"procedure"))
            CompileProc(c, false);
        else if (Is(c, u"function"))
            CompileProc(c, true);
        else if (Is(c, u"compound") && statements)
            CompileStatements(c, *statements);
        else if (Is(c, u"cfunction"))
            CompileCFunction(c);
        else if (statements)
            CompileStatement(c, *statements); // the other languages mix statements in
    }
}

// For each unit name: check the name and the depth, read the bytes, parse them with the same
// grammar, then compile the unit's declarations into the shared program with a separate Compiler.
void Compiler::CompileUses(const IlNode& node)
{
    for (const auto& file : node.Children) {
        const String& name = file.Text;
        // An empty name is not plain, and neither is one that contains '/', '\\', "..", or ':'.
        // The check is enforced only when units are read beside the template.
        const bool plainName = !name.empty() && name.find(u'/') == String::npos &&
                               name.find(u'\\') == String::npos &&
                               name.find(u"..") == String::npos && name.find(u':') == String::npos;
        // With a template folder, units are plain names beside the template; without one
        // (a template from a request), names resolve beneath the process's file root.
        const bool besideTemplate = !FProgram.UnitFolder().empty();
        // The depth check stops a unit that names itself, directly or through others, once eight
        // units are nested. It reports the same "not found" text as a refused name.
        if ((besideTemplate && !plainName) || FUnitDepth >= 8)
            Error(Format(u"Unit '%s' not found: units are read only from the template's folder",
                         {name}),
                  file.Pos);
        String text;
        // Any Exception from reading becomes "Unit not found", whatever the cause: a missing file,
        // a file over UnitMaxBytes, or an unreadable one.
        try {
            const ByteBuffer bytes =
                besideTemplate ? ReadConfinedFile(FileRootAt(ToUtf8(FProgram.UnitFolder())),
                                                  ToUtf8(name),
                                                  UnitMaxBytes)
                               : ReadNamedFile(ToUtf8(name), UnitMaxBytes);
            text = FromUtf8(bytes.View());
        } catch (const Exception&) {
            Error(Format(u"Unit '%s' not found", {name}), file.Pos);
        }
        // The unit is parsed with the program's own grammar, so it must be written in the same
        // script language.
        TsbGrammarEngine engine(FGrammar, text);
        IlNode unit;
        // Parse errors are reported at the `uses` entry. The unit's own line:column position goes
        // into the message text.
        if (!engine.Parse(unit))
            Error(Format(u"Unit '%s': %s at %s",
                         {name, engine.Error(), engine.Parser().LinePos(engine.ErrorPos())}),
                  file.Pos);
        // A unit's declarations join the program; positions inside it are its own, so errors
        // name the unit instead.
        try {
            // The depth is raised before the unit compiler copies it, so nested `uses` see the
            // deeper value. If the unit fails, the rethrow below ends the whole compile, and the
            // count is never needed again.
            ++FUnitDepth;
            Compiler unitCompiler(FProgram, FGrammar, text);
            unitCompiler.FUnitDepth = FUnitDepth;
            // Statements in a unit are compiled, and therefore checked, but the list is dropped.
            // Only the unit's declarations remain in the program.
            TsbStatementList ignored;
            unitCompiler.CompileDeclarations(unit, &ignored);
            --FUnitDepth;
        } catch (const TsbCompileError& e) {
            Error(Format(u"Unit '%s': %s", {name, e.Message}), file.Pos);
        }
    }
}

void Compiler::CheckRedeclared(const String& name, size_t pos)
{
    if (FScope->FindLocal(name)) Error(u"Identifier redeclared: " + name, pos);
}

// Constants are evaluated once, now, via Value(). An exception raised during that evaluation is
// not a TsbCompileError: CompileScript reports it at 1:1. The constant takes its kind and type
// from the expression, and it is read-only.
void Compiler::CompileConst(const IlNode& node)
{
    const IlNode* name = Child(node, u"name");
    const IlNode* expr = Child(node, u"expr");
    CheckRedeclared(name->Text, name->Pos);
    auto e = CompileExpression(*expr);
    Variant value = e->Value();
    auto item = std::make_unique<TsbCustomVariable>(
        TsbItemKind::Constant, name->Text, e->Kind(), e->TypeName());
    item->SetValue(std::move(value));
    item->SetReadOnly(true);
    item->SetPos(name->Pos);
    FScope->Add(std::move(item));
}

// Builds one dimension's array and fills each element with the next dimension's array, recursing.
// A `dim` past the last one yields a Null element. Because inner dimensions are built once per
// outer element, their bounds are recompiled and their counts added each time. For example, 10 by
// 10 adds 10 + 10*10 = 110 to FDeclaredElements.
Variant Compiler::ArrayValue(const IlNode& typeIl, size_t dim, const IlNode& typeNode)
{
    std::vector<const IlNode*> dims;
    for (const auto& c : typeIl.Children)
        if (Is(c, u"dim") || Is(c, u"ubound")) dims.push_back(&c);
    // This stops the recursion: elements of the last dimension stay Null.
    if (dim >= dims.size()) return Variant();
    const IlNode& d = *dims[dim];
    std::vector<const IlNode*> bounds;
    for (const auto& c : d.Children)
        if (Is(c, u"expr")) bounds.push_back(&c);
    int64_t low = 0, high;
    // Two bounds give low..high directly. For example, [-2..2] gives 5 elements.
    if (bounds.size() == 2) {
        low = CompileExpression(*bounds[0])->Value().ToInt64();
        high = CompileExpression(*bounds[1])->Value().ToInt64();
    } else {
        // "dim" gives the element count (0..n-1), BasicScript's "ubound" the last index (0..n).
        high = CompileExpression(*bounds[0])->Value().ToInt64() - (Is(d, u"ubound") ? 0 : 1);
    }
    // The distance in unsigned arithmetic, which cannot overflow for high >= low. All arrays
    // the declarations of one program make count together against the bound of arrays a script
    // sizes itself, so neither one wild bound nor many declarations take memory without end.
    if (high >= low) {
        // For example, low -2 and high 2 give 2 - (-2) + 1 = 5.
        const uint64_t count = static_cast<uint64_t>(high) - static_cast<uint64_t>(low) + 1;
        // The limit is compared after subtracting what is already declared, so the sum itself is
        // never computed. FDeclaredElements can never exceed the limit, because it only grows
        // after this check passes.
        if (count > static_cast<uint64_t>(limits::ScriptMaxSizedLength) - FDeclaredElements)
            Error(u"Array too large", d.Pos);
        FDeclaredElements += count;
    }
    Variant array = Variant::Array(low, high);
    if (dim + 1 < dims.size())
        for (auto& element : array.MutableArray().Items)
            element = ArrayValue(typeIl, dim + 1, typeNode);
    return array;
}

// Compiles a typed declaration of one or more names. With `params` set, it also records each name
// as a parameter for CompileProc. The type must resolve to a Type or Class item.
void Compiler::CompileVar(const IlNode& node,
                          std::vector<TsbCustomVariable*>* made,
                          bool byRef,
                          std::vector<TsbParam>* params)
{
    const IlNode* type = Child(node, u"type");
    const bool isArray = Child(node, u"array") != nullptr;
    const String typeName = FGrammar.MapType(type->Text);
    const TsbCustomVariable* typeItem = FScope->Find(typeName);
    if (!typeItem ||
        (typeItem->ItemKind() != TsbItemKind::Type && typeItem->ItemKind() != TsbItemKind::Class))
        Error(u"Unknown type: " + typeName, type->Pos);
    // Array declarations have kind vtArray whatever the element type. Other declarations take
    // their kind from the type name.
    const K kind = isArray ? K::vtArray : KindOfTypeName(FScope, typeName);
    Variant initial = Variant::Null();
    // An array with no dimensions starts as the empty 0..-1 array. A dimensioned one gets its full
    // nested array now.
    if (isArray) initial = Child(node, u"dim") ? ArrayValue(node, 0, *type) : Variant::Array(0, -1);
    std::unique_ptr<TsbExpression> init;
    if (const IlNode* initNode = Child(node, u"init")) {
        // The initial value is checked against the declared kind and then evaluated at compile
        // time. Every name in the group starts with that same value.
        init = CompileExpression(initNode->Children.at(0));
        CheckAssignment(kind, typeName, *init, initNode->Pos);
        initial = init->Value();
    }
    std::vector<const IlNode*> names;
    for (const auto& c : node.Children)
        if (Is(c, u"name")) names.push_back(&c);
    for (size_t i = 0; i < names.size(); ++i) {
        const IlNode* name = names[i];
        CheckRedeclared(name->Text, name->Pos);
        auto item =
            std::make_unique<TsbCustomVariable>(TsbItemKind::Variable, name->Text, kind, typeName);
        item->SetValue(initial);
        item->SetPos(name->Pos);
        TsbCustomVariable& added = FScope->Add(std::move(item));
        if (made) made->push_back(&added);
        if (params) {
            TsbParam p;
            p.Name = name->Text;
            p.TypeName = typeName;
            p.Kind = kind;
            p.ByRef = byRef;
            // In "a, b: T = v" only the last name, b, gets the default.
            if (init && i + 1 == names.size()) {
                p.Default = initial;
                // A default is marked optional only when it is not Null.
                p.Optional = !initial.IsNull();
            }
            params->push_back(std::move(p));
        }
    }
}

void Compiler::CompileProc(const IlNode& node, bool isFunction)
{
    const IlNode* name = Child(node, u"name");
    CheckRedeclared(name->Text, name->Pos);
    String resultType;
    K resultKind = K::vtVariant;
    if (isFunction) {
        const IlNode* result = Child(node, u"result");
        // Languages without result types get a synthetic "Variant" result node, placed at the
        // function's name so that a type error points there. It lives only within this block,
        // where `result` is used.
        const IlNode variantResult{u"result", u"Variant", name->Pos, 0, {}};
        if (!result) result = &variantResult; // a function of a language without result types
        resultType = FGrammar.MapType(result->Text);
        const TsbCustomVariable* typeItem = FScope->Find(resultType);
        if (!typeItem || (typeItem->ItemKind() != TsbItemKind::Type &&
                          typeItem->ItemKind() != TsbItemKind::Class))
            Error(u"Unknown type: " + resultType, result->Pos);
        resultKind = KindOfTypeName(FScope, resultType);
    }
    // Ownership moves into the scope. `proc` stays a reference that remains usable after the move.
    auto owned = std::make_unique<TsbProcVariable>(name->Text, resultKind, resultType, *FScope);
    TsbProcVariable& proc = *owned;
    proc.HasResult = isFunction;
    proc.SetPos(name->Pos);
    // Declaring the procedure before its body means a recursive call finds the item. It also means
    // CheckRedeclared would reject a parameter or local with the procedure's own name only if it
    // lived in the same scope, which it does not.
    FScope->Add(std::move(owned)); // before the body, so that it can call itself

    TsbScript* outer = FScope;
    TsbProcVariable* outerProc = FProc;
    FScope = &proc.Locals();
    FProc = &proc;
    // The destructor puts the outer scope and procedure back on every exit, including an Error
    // thrown from deep inside the body. Nothing else here restores them.
    struct RestoreScope
    {
        Compiler& C;
        TsbScript* Outer;
        TsbProcVariable* OuterProc;
        ~RestoreScope()
        {
            C.FScope = Outer;
            C.FProc = OuterProc;
        }
    } restore{*this, outer, outerProc};

    if (const IlNode* params = Child(node, u"params")) {
        for (const auto& param : params->Children) {
            const IlNode& var = *Child(param, u"var");
            // By-ref is marked either on the parameter node or on its var node. Both grammar
            // shapes are accepted.
            const bool byRef = Child(param, u"byref") || Child(var, u"byref");
            // Each parameter group adds its items to ParamItems and its TsbParam entries to
            // Params, in declaration order, so argument positions match.
            CompileVar(var, &proc.ParamItems, byRef, &proc.Params);
        }
    }
    if (isFunction) {
        // Result is added after the parameters, directly through Add without a redeclaration
        // check. Return statements assign to it through FProc->ResultItem.
        auto result = std::make_unique<TsbCustomVariable>(
            TsbItemKind::Variable, u"Result", resultKind, resultType);
        proc.ResultItem = &FScope->Add(std::move(result));
    }
    // The body goes through CompileDeclarations, so nested constants, variables, procedures and
    // statements all land in the procedure's locals.
    CompileDeclarations(node, &proc.Statements);
}

// True when a function body returns a value somewhere (JScript functions have no result type:
// one that never does is a procedure, so that it can serve as an event handler).
bool ReturnsValue(const IlNode& node)
{
    // Nested C-style functions are skipped, so their returns do not count. In "function f() {
    // function g() { return 1; } }", f stays a procedure.
    for (const auto& c : node.Children) {
        if (Is(c, u"cfunction")) continue;
        if ((Is(c, u"return") && Child(c, u"expr")) || ReturnsValue(c)) return true;
    }
    return false;
}

void Compiler::CompileCFunction(const IlNode& node)
{
    // Decided in this order. An explicit `proc` marker makes a procedure. Otherwise a result type
    // makes a function unless it is "void". Otherwise a `func` marker, or any `return` with a
    // value in the body, makes a function.
    bool isFunction;
    if (Child(node, u"proc"))
        isFunction = false;
    else if (const IlNode* result = Child(node, u"result"))
        isFunction = result->Text != u"void";
    else
        isFunction = Child(node, u"func") || ReturnsValue(node);
    CompileProc(node, isFunction);
}

// Searches outward through the scopes (Find). When the grammar does not require declarations, an
// unknown name becomes a Variant variable of the whole program, not a local. The item must be a
// variable of a numeric kind.
TsbCustomVariable& Compiler::LoopVariable(const IlNode& var)
{
    TsbCustomVariable* item = FScope->Find(var.Text);
    if (!item) {
        if (FGrammar.DeclareVars()) Error(u"Undeclared identifier: '" + var.Text + u"'", var.Pos);
        item = &FProgram.AddVariable(var.Text, u"Variant", Variant::Null());
    }
    if (item->ItemKind() != TsbItemKind::Variable || !IsNumericKind(item->Kind()))
        Error(u"For loop variable must be numeric variable", var.Pos);
    return *item;
}

std::unique_ptr<TsbExpression> Compiler::ItemExpression(TsbCustomVariable& item, size_t pos)
{
    // A designator with a single Item link, carrying the item's own kind and type, so assignments
    // made with it type-check like a named variable.
    auto d = std::make_unique<TsbDesignator>(*FScope);
    TsbDesignator::Link link{LinkKind::Item};
    link.Item = &item;
    link.Pos = pos;
    link.ResultKind = item.Kind();
    link.ResultType = item.TypeName();
    d->Links().push_back(std::move(link));
    auto e = std::make_unique<TsbExpression>(*FScope);
    e->AddDesignator(std::move(d), pos);
    // Finalize reports problems as a value; the returned error is thrown as it is.
    if (auto error = e->Finalize()) throw *error;
    return e;
}

// target op (value), or target op 1 for ++ and -- (value null): the tree of "x += a + b" is
// x + (a + b), whatever the operators inside the value.
std::unique_ptr<TsbExpression>
Compiler::CompoundExpression(const IlNode& target, StringView op, const IlNode* value, size_t pos)
{
    // The target is compiled again here as the read side, separate from the assignment's target
    // expression. The parentheses keep the value grouped: "x *= a + b" becomes x * (a + b), not x
    // * a + b. Without a value, as for ++ and --, the constant 1 is the right operand.
    auto e = std::make_unique<TsbExpression>(*FScope);
    e->AddDesignator(CompileDesignator(target), target.Pos);
    e->AddOperator(op, pos);
    if (value) {
        e->AddOperator(u"(", value->Pos);
        AddExprItems(*value, *e);
        e->AddOperator(u")", value->Pos);
    } else {
        e->AddConst(Variant(int32_t(1)), pos);
    }
    if (auto error = e->Finalize()) throw *error;
    return e;
}

// The value a declaration without an initial value gives: zero of a typed number, False, the
// empty string; Null for Variant and objects (as Visual Basic and C's static storage do).
Variant ZeroOf(K kind)
{
    switch (kind) {
    case K::vtInt:
        return Variant(int32_t(0));
    case K::vtInt64:
        return Variant(int64_t(0));
    case K::vtFloat:
        return Variant(0.0);
    case K::vtBool:
        return Variant(false);
    case K::vtChar:
    case K::vtString:
        return Variant(String());
    default:
        return Variant::Null();
    }
}

// Declarations of the languages other than PascalScript are statements: each runs where it
// stands and gives its variable the initial value (or a fresh array, or the zero of its type)
// every time, so a function's locals start anew on each call. Declaring a name again in the same
// scope with the same type reuses the variable (two loops that each declare "int i"); another type
// is an error.
void Compiler::CompileVarDecl(const IlNode& node, TsbStatementList& out)
{
    // A declarator's own type takes precedence over the type shared by the whole declaration. With
    // neither, the variable is a Variant, and an unknown-type error points at the name.
    const IlNode* commonType = Child(node, u"type");
    for (const auto& d : node.Children) {
        if (!Is(d, u"declarator")) continue;
        const IlNode* name = Child(d, u"name");
        const IlNode* type = Child(d, u"type");
        if (!type) type = commonType;
        const String typeName = type ? FGrammar.MapType(type->Text) : String(u"Variant");
        const TsbCustomVariable* typeItem = FScope->Find(typeName);
        if (!typeItem || (typeItem->ItemKind() != TsbItemKind::Type &&
                          typeItem->ItemKind() != TsbItemKind::Class))
            Error(u"Unknown type: " + typeName, type ? type->Pos : name->Pos);
        // Either form of bound makes this declarator an array; ArrayValue then reads the bounds
        // from the declarator node.
        const bool isArray = Child(d, u"dim") || Child(d, u"ubound");
        const K kind = isArray ? K::vtArray : KindOfTypeName(FScope, typeName);
        const Variant initial = isArray ? ArrayValue(d, 0, *name) : ZeroOf(kind);
        // The variable is reused only when the existing item in this scope is a Variable of the
        // same kind and of the same type, compared case-insensitively. Anything else with that
        // name is a redeclaration.
        TsbCustomVariable* item = FScope->FindLocal(name->Text);
        if (item && (item->ItemKind() != TsbItemKind::Variable || item->Kind() != kind ||
                     !SameText(item->TypeName(), typeName)))
            Error(u"Identifier redeclared: " + name->Text, name->Pos);
        if (!item) {
            auto made = std::make_unique<TsbCustomVariable>(
                TsbItemKind::Variable, name->Text, kind, typeName);
            made->SetValue(initial);
            made->SetPos(name->Pos);
            item = &FScope->Add(std::move(made));
        }
        // The statement runs at the declaration's place on every execution. It stores either the
        // initial expression or the compile-time value computed above.
        auto s = std::make_unique<TsbAssignStmt>(FProgram, d.Pos);
        s->Target = ItemExpression(*item, name->Pos);
        if (const IlNode* init = Child(d, u"init")) {
            s->Source = CompileExpression(init->Children.at(0));
            CheckAssignment(kind, typeName, *s->Source, init->Pos);
        } else {
            // Without an initializer the source is the constant `initial`: an array value or the
            // type's zero.
            s->Source = std::make_unique<TsbExpression>(*FScope);
            s->Source->AddConst(initial, name->Pos);
            if (auto error = s->Source->Finalize()) throw *error;
        }
        out.push_back(std::move(s));
    }
}

// Every try shares two variables of the root scope. They are looked up first and created as empty
// Strings only when missing, so repeated trys never add duplicates.
std::unique_ptr<TsbTryStmt> Compiler::NewTry(size_t pos, bool isFinally)
{
    auto s = std::make_unique<TsbTryStmt>(FProgram, pos);
    s->IsFinally = isFinally;
    TsbScript& root = FProgram.Root();
    s->ClassNameItem = root.FindLocal(u"ExceptionClassName");
    s->MessageItem = root.FindLocal(u"ExceptionMessage");
    if (!s->ClassNameItem)
        s->ClassNameItem = &root.AddVariable(u"ExceptionClassName", u"String", Variant(u""));
    if (!s->MessageItem)
        s->MessageItem = &root.AddVariable(u"ExceptionMessage", u"String", Variant(u""));
    return s;
}

// The handler of catch (e): e receives the error's message, then the handler's statements run.
void Compiler::CompileCatch(const IlNode& node, TsbTryStmt& handler)
{
    // The catch variable lives in the current scope. An existing variable of that name is reused;
    // any other item with it is an error. Its assignment is the first handler statement, so the
    // handler's own statements already see the message.
    if (const IlNode* var = Child(node, u"catchvar")) {
        TsbCustomVariable* item = FScope->FindLocal(var->Text);
        if (item && item->ItemKind() != TsbItemKind::Variable)
            Error(u"Identifier redeclared: " + var->Text, var->Pos);
        if (!item) item = &FScope->AddVariable(var->Text, u"Variant", Variant::Null());
        auto s = std::make_unique<TsbAssignStmt>(FProgram, var->Pos);
        s->Target = ItemExpression(*item, var->Pos);
        s->Source = ItemExpression(*handler.MessageItem, var->Pos);
        handler.Handler.push_back(std::move(s));
    }
    CompileStatements(node, handler.Handler);
}

// Each child is compiled as a statement. A child whose name CompileStatement does not handle
// produces no statement and no error.
void Compiler::CompileStatements(const IlNode& parent, TsbStatementList& out)
{
    for (const auto& c : parent.Children)
        CompileStatement(c, out);
}

void Compiler::CheckAssignment(K target,
                               const String& targetType,
                               const TsbExpression& value,
                               size_t pos)
{
    const K source = value.Kind();
    // This is checked before the general rule: a float value never goes into an Int or Int64
    // target. For example, "i := 1.5" gives "Incompatible types" even if KindsCompatible would
    // allow it.
    if ((target == K::vtInt || target == K::vtInt64) && source == K::vtFloat)
        Error(u"Incompatible types", pos);
    if (!KindsCompatible(target, targetType, source, value.TypeName(), *FScope))
        Error(u"Incompatible types", pos);
}

void Compiler::CompileStatement(const IlNode& node, TsbStatementList& out)
{
    const size_t pos = node.Pos;
    if (Is(node, u"compound")) {
        auto s = std::make_unique<TsbCompoundStmt>(FProgram, pos);
        CompileStatements(node, s->Body);
        out.push_back(std::move(s));
    } else if (Is(node, u"assign")) {
        auto s = std::make_unique<TsbAssignStmt>(FProgram, pos);
        // The target is the first child and the value is the last. An optional "op" child between
        // them turns the assignment into a compound one.
        const IlNode& target = node.Children.at(0);
        s->Target = DesignatorExpression(target);
        // Target comes from DesignatorExpression, so it holds one designator. Assignable rules
        // out, for example, calls and constants on the left side.
        TsbDesignator* d = s->Target->SingleDesignator();
        if (!d->Assignable()) Error(u"Left side cannot be assigned to", target.Pos);
        const IlNode& value = node.Children.back();
        const IlNode* op = Child(node, u"op");
        s->Source =
            op ? CompoundExpression(target, op->Text, &value, op->Pos) : CompileExpression(value);
        // The check uses the designator's kind and type, which for a compound assignment are
        // compared with the combined expression `target op (value)`.
        CheckAssignment(d->Kind(), d->TypeName(), *s->Source, value.Pos);
        out.push_back(std::move(s));
    } else if (Is(node, u"callstmt")) {
        auto s = std::make_unique<TsbCallStmt>(FProgram, pos);
        s->Call = DesignatorExpression(node.Children.at(0));
        out.push_back(std::move(s));
    } else if (Is(node, u"if")) {
        auto s = std::make_unique<TsbIfStmt>(FProgram, pos);
        s->Condition = CompileExpression(*Child(node, u"expr"));
        CompileStatements(*Child(node, u"then"), s->Then);
        // ElseIf parts become ifs nested in the else-part of the one before.
        TsbIfStmt* tail = s.get();
        for (const auto& c : node.Children) {
            if (!Is(c, u"elseif")) continue;
            auto inner = std::make_unique<TsbIfStmt>(FProgram, c.Pos);
            inner->Condition = CompileExpression(*Child(c, u"expr"));
            CompileStatements(*Child(c, u"then"), inner->Then);
            TsbIfStmt* raw = inner.get();
            tail->Else.push_back(std::move(inner));
            tail = raw;
        }
        // The final else attaches to the last if of the chain. "if a … elseif b … else c" becomes
        // if a … else { if b … else c }.
        if (const IlNode* e = Child(node, u"else")) CompileStatements(*e, tail->Else);
        out.push_back(std::move(s));
    } else if (Is(node, u"case")) {
        // Each selector is a set of single values or low..high ranges, each compiled as its own
        // expression, plus the statements it guards. An optional else collects the remaining
        // statements.
        auto s = std::make_unique<TsbCaseStmt>(FProgram, pos);
        s->Value = CompileExpression(*Child(node, u"expr"));
        for (const auto& c : node.Children) {
            if (Is(c, u"selector")) {
                TsbCaseStmt::Selector selector;
                std::vector<TsbSetNode::Member> members;
                const IlNode* set = Child(c, u"set");
                for (const auto& m : set->Children) {
                    TsbSetNode::Member member;
                    if (Is(m, u"range")) {
                        member.Low = CompileExpression(m.Children.at(0));
                        member.High = CompileExpression(m.Children.at(1));
                    } else {
                        member.Low = CompileExpression(m);
                    }
                    members.push_back(std::move(member));
                }
                selector.Set = std::make_unique<TsbSetNode>(std::move(members), set->Pos);
                CompileStatements(*Child(c, u"body"), selector.Body);
                s->Selectors.push_back(std::move(selector));
            } else if (Is(c, u"else")) {
                CompileStatements(c, s->Else);
            }
        }
        out.push_back(std::move(s));
    } else if (Is(node, u"repeat")) {
        auto s = std::make_unique<TsbRepeatStmt>(FProgram, pos);
        CompileStatements(*Child(node, u"body"), s->Body);
        // The until condition is compiled after the body, so names the body declares are visible
        // in it.
        s->Until = CompileExpression(*Child(node, u"expr"));
        out.push_back(std::move(s));
    } else if (Is(node, u"while")) {
        auto s = std::make_unique<TsbWhileStmt>(FProgram, pos);
        s->Condition = CompileExpression(*Child(node, u"expr"));
        // A "negate" child inverts the test, for loops that run until the condition becomes true.
        s->Negate = Child(node, u"negate") != nullptr;
        CompileStatements(*Child(node, u"body"), s->Body);
        out.push_back(std::move(s));
    } else if (Is(node, u"for")) {
        auto s = std::make_unique<TsbForStmt>(FProgram, pos);
        s->Variable = &LoopVariable(*Child(node, u"var"));
        std::vector<const IlNode*> exprs;
        for (const auto& c : node.Children)
            if (Is(c, u"expr")) exprs.push_back(&c);
        s->From = CompileExpression(*exprs.at(0));
        s->To = CompileExpression(*exprs.at(1));
        s->Down = Child(node, u"downto") != nullptr;
        CompileStatements(*Child(node, u"body"), s->Body);
        out.push_back(std::move(s));
    } else if (Is(node, u"try")) {
        const IlNode* except = Child(node, u"except");
        const IlNode* finally = Child(node, u"finally");
        // A try without an except part is a finally form. Its handler then holds the finally
        // statements.
        auto s = NewTry(pos, except == nullptr);
        CompileStatements(*Child(node, u"body"), s->Body);
        if (except)
            CompileCatch(*except, *s);
        else
            CompileStatements(*finally, s->Handler);
        // For try/catch/finally, the catch part is built first as the inner try. The outer finally
        // then wraps it, so the finally statements run after the handler as well.
        if (except && finally) {
            // try ... catch ... finally: the handled try inside a try ... finally.
            auto outer = NewTry(pos, true);
            outer->Body.push_back(std::move(s));
            CompileStatements(*finally, outer->Handler);
            s = std::move(outer);
        }
        out.push_back(std::move(s));
    } else if (Is(node, u"break")) {
        out.push_back(std::make_unique<TsbFlowStmt>(FProgram, pos, TsbFlowStmt::Kind::Break));
    } else if (Is(node, u"continue")) {
        out.push_back(std::make_unique<TsbFlowStmt>(FProgram, pos, TsbFlowStmt::Kind::Continue));
    } else if (Is(node, u"exit")) {
        out.push_back(std::make_unique<TsbFlowStmt>(FProgram, pos, TsbFlowStmt::Kind::Exit));
    } else if (Is(node, u"vardecl")) {
        // Variable declarations emit assignment statements into `out` at their place in the block.
        CompileVarDecl(node, out);
    } else if (Is(node, u"const")) {
        // A constant in statement position only adds an item; it emits no statement.
        CompileConst(node);
    } else if (Is(node, u"incdec")) {
        auto s = std::make_unique<TsbAssignStmt>(FProgram, pos);
        const IlNode& target = *Child(node, u"designator");
        s->Target = DesignatorExpression(target);
        TsbDesignator* d = s->Target->SingleDesignator();
        if (!d->Assignable()) Error(u"Left side cannot be assigned to", target.Pos);
        // Built as "target op 1" with no value node, then type-checked like any assignment.
        s->Source = CompoundExpression(target, Child(node, u"op")->Text, nullptr, pos);
        CheckAssignment(d->Kind(), d->TypeName(), *s->Source, pos);
        out.push_back(std::move(s));
    } else if (Is(node, u"return")) {
        // With a value, Result is assigned first and an Exit follows. Without a value, only the
        // Exit is emitted, and that is allowed outside a function too.
        if (const IlNode* value = Child(node, u"expr")) {
            if (!FProc || !FProc->ResultItem)
                Error(u"Return value outside of a function", value->Pos);
            auto s = std::make_unique<TsbAssignStmt>(FProgram, pos);
            s->Target = ItemExpression(*FProc->ResultItem, pos);
            s->Source = CompileExpression(*value);
            CheckAssignment(
                FProc->ResultItem->Kind(), FProc->ResultItem->TypeName(), *s->Source, value->Pos);
            out.push_back(std::move(s));
        }
        out.push_back(std::make_unique<TsbFlowStmt>(FProgram, pos, TsbFlowStmt::Kind::Exit));
    } else if (Is(node, u"dowhile")) {
        auto s = std::make_unique<TsbRepeatStmt>(FProgram, pos);
        CompileStatements(*Child(node, u"body"), s->Body);
        s->Until = CompileExpression(*Child(node, u"expr"));
        // Unlike the plain repeat, this loop continues while the condition holds: it stops once
        // the condition is false.
        s->StopWhen = false;
        out.push_back(std::move(s));
    } else if (Is(node, u"doloop")) {
        // Pre-test forms become while loops, with "until" negated. Post-test forms become repeat
        // loops that stop on true for "until" and on false for "while". With no condition at all,
        // the loop's stop test is the constant False.
        const IlNode* cond = Child(node, u"expr");
        if (Child(node, u"prewhile") || Child(node, u"preuntil")) {
            auto s = std::make_unique<TsbWhileStmt>(FProgram, pos);
            s->Condition = CompileExpression(*cond);
            s->Negate = Child(node, u"preuntil") != nullptr;
            CompileStatements(*Child(node, u"body"), s->Body);
            out.push_back(std::move(s));
            return;
        }
        auto s = std::make_unique<TsbRepeatStmt>(FProgram, pos);
        CompileStatements(*Child(node, u"body"), s->Body);
        if (cond) {
            s->Until = CompileExpression(*cond);
            s->StopWhen = Child(node, u"postuntil") != nullptr;
        } else {
            // Do ... Loop without a condition ends only through Exit Do (or the step budget).
            s->Until = std::make_unique<TsbExpression>(*FScope);
            s->Until->AddConst(Variant(false), pos);
            (void)s->Until->Finalize();
        }
        out.push_back(std::move(s));
    } else if (Is(node, u"cfor")) {
        auto s = std::make_unique<TsbCForStmt>(FProgram, pos);
        // Init and step are statement lists, so several comma-separated parts each become their
        // own statement. A missing condition leaves Condition unset.
        CompileStatements(*Child(node, u"init"), s->Init);
        if (const IlNode* cond = Child(node, u"expr")) s->Condition = CompileExpression(*cond);
        CompileStatements(*Child(node, u"step"), s->Step);
        CompileStatements(*Child(node, u"body"), s->Body);
        out.push_back(std::move(s));
    } else if (Is(node, u"stepfor")) {
        auto s = std::make_unique<TsbStepForStmt>(FProgram, pos);
        s->Variable = &LoopVariable(*Child(node, u"var"));
        std::vector<const IlNode*> exprs;
        for (const auto& c : node.Children)
            if (Is(c, u"expr")) exprs.push_back(&c);
        s->From = CompileExpression(*exprs.at(0));
        s->To = CompileExpression(*exprs.at(1));
        // The step expression is optional and StepBy stays unset without one.
        if (const IlNode* step = Child(node, u"step"))
            s->StepBy = CompileExpression(step->Children.at(0));
        CompileStatements(*Child(node, u"body"), s->Body);
        out.push_back(std::move(s));
    } else if (Is(node, u"with")) {
        auto s = std::make_unique<TsbWithStmt>(FProgram, pos);
        // Depth before this block's entries, so the stack can be cut back to exactly it.
        const size_t withDepth = FWith.size();
        for (const auto& c : node.Children) {
            if (!Is(c, u"designator")) continue;
            auto e = DesignatorExpression(c);
            // Only class-typed objects can open a with-block, since members are found through
            // their class.
            if (e->Kind() != K::vtClass) Error(u"Class type required", c.Pos);
            s->Slots.push_back(std::make_unique<Variant>());
            // Entries are pushed in source order, so in "with a, b" the object b is innermost and
            // AddWithMember searches it first.
            FWith.push_back({e->TypeName(), s->Slots.back().get()});
            s->Objects.push_back(std::move(e));
        }
        // The with-entries must go on any failure too. Otherwise they would stay on the stack and
        // hide names from the statements compiled after them.
        try {
            CompileStatements(*Child(node, u"body"), s->Body);
        } catch (...) {
            FWith.resize(withDepth);
            throw;
        }
        FWith.resize(withDepth);
        out.push_back(std::move(s));
    }
}

std::unique_ptr<TsbExpression> Compiler::CompileExpression(const IlNode& expr)
{
    auto e = std::make_unique<TsbExpression>(*FScope);
    AddExprItems(expr, *e);
    if (auto error = e->Finalize()) throw *error;
    // Source text is recorded only when the node's span lies inside FSource. Synthetic nodes with
    // End 0, such as the inserted "Create", get none.
    if (expr.End > expr.Pos && expr.End <= FSource.size())
        e->SetSource(String(FSource.substr(expr.Pos, expr.End - expr.Pos)));
    return e;
}

void Compiler::AddExprItems(const IlNode& expr, TsbExpression& e)
{
    // Items arrive in source order and the expression orders them itself. A nested "expr" child is
    // spliced in without extra brackets, so grouping must come from operator items.
    for (const auto& item : expr.Children) {
        if (Is(item, u"number")) {
            Variant value;
            // A number token that NumberTokenValue cannot read is reported at the token's own
            // position.
            if (!NumberTokenValue(item.Text, value))
                Error(Format(u"'%s' is not a valid floating point value", {item.Text}), item.Pos);
            e.AddConst(std::move(value), item.Pos);
        } else if (Is(item, u"string")) {
            e.AddConst(Variant(item.Text), item.Pos);
        } else if (Is(item, u"operator")) {
            e.AddOperator(item.Text, item.Pos);
        } else if (Is(item, u"designator")) {
            e.AddDesignator(CompileDesignator(item), item.Pos);
        } else if (Is(item, u"set")) {
            // A set literal: each member is a single value or a low..high range, each compiled as
            // its own finalized expression.
            std::vector<TsbSetNode::Member> members;
            for (const auto& m : item.Children) {
                TsbSetNode::Member member;
                if (Is(m, u"range")) {
                    member.Low = CompileExpression(m.Children.at(0));
                    member.High = CompileExpression(m.Children.at(1));
                } else {
                    member.Low = CompileExpression(m);
                }
                members.push_back(std::move(member));
            }
            e.AddSet(std::move(members), item.Pos);
        } else if (Is(item, u"expr")) {
            AddExprItems(item, e);
        } else if (Is(item, u"new")) {
            // new C(args) is C.Create(args): the class's constructor method.
            IlNode call = item.Children.at(0);
            const IlNode& first = call.Children.at(0);
            // The first part must name a class; a type, variable or unknown name is refused.
            const TsbCustomVariable* cls = FScope->Find(first.Text);
            if (!cls || cls->ItemKind() != TsbItemKind::Class)
                Error(u"Class type required", first.Pos);
            call.Children.insert(call.Children.begin() + 1,
                                 IlNode{u"node", u"Create", first.Pos, 0, {}});
            e.AddDesignator(CompileDesignator(call), item.Pos);
        }
    }
}

std::unique_ptr<TsbExpression> Compiler::DesignatorExpression(const IlNode& node)
{
    auto e = std::make_unique<TsbExpression>(*FScope);
    e->AddDesignator(CompileDesignator(node), node.Pos);
    if (auto error = e->Finalize()) throw *error;
    return e;
}

void Compiler::ResolveCall(TsbDesignator::Link& link,
                           const std::vector<TsbParam>& params,
                           size_t required,
                           bool macro,
                           const IlNode* call,
                           size_t pos)
{
    // Only "expr" children count as arguments, so "f()" has count 0.
    size_t count = 0;
    if (call) {
        for (const auto& arg : call->Children) {
            if (!Is(arg, u"expr")) continue;
            ++count;
            // Macro arguments are kept as source text, not compiled. Trailing spaces and control
            // characters are trimmed: "a + 1  \n" is kept as "a + 1".
            if (macro) {
                String text(FSource.substr(arg.Pos, arg.End - arg.Pos));
                while (!text.empty() && text.back() <= u' ')
                    text.pop_back();
                link.ArgTexts.push_back(std::move(text));
            } else {
                auto e = CompileExpression(arg);
                // Arguments beyond the declared params are not checked here; the count check below
                // rejects them.
                if (count <= params.size() && params[count - 1].ByRef) {
                    TsbDesignator* d = e->SingleDesignator();
                    // A by-ref argument must be a single assignable designator. "f(x)" passes the
                    // check, while "f(x + 1)" does not.
                    if (!d || !d->Assignable()) Error(u"Variable required", arg.Pos);
                }
                link.Args.push_back(std::move(e));
            }
        }
    }
    // For example, with three params and one required, zero arguments fail here and four fail on
    // the next line. Without a call part the error points at the name.
    if (count < required) Error(u"Not enough actual parameters", call ? call->Pos : pos);
    if (count > params.size()) Error(u"Too many actual parameters", call ? call->Pos : pos);
}

// The class `cls` derives from; nullptr at the root (a class naming itself as its parent ends the
// chain too).
const TsbClassItem* Compiler::ParentClass(const TsbClassItem& cls) const
{
    // An empty parent name, or one equal to the class's own name (case-insensitive), ends the
    // chain.
    if (cls.ParentName().empty() || SameText(cls.ParentName(), cls.Name())) return nullptr;
    return FScope->FindClass(cls.ParentName());
}

Compiler::ClassMember Compiler::FindMember(const TsbClassItem* cls, StringView name) const
{
    // At each level a property wins over a method of the same name. The depth cap ends the loop
    // even when parent names form a cycle: if A names B and B names A, the walk stops after 64
    // steps.
    for (size_t depth = 0; cls != nullptr && depth < MaxClassDepth; ++depth) {
        if (const TsbClassProperty* prop = cls->FindProperty(name)) return {prop, nullptr};
        if (TsbMethodHelper* method = cls->FindMethod(name)) return {nullptr, method};
        cls = ParentClass(*cls);
    }
    return {};
}

const TsbClassProperty* Compiler::FindDefaultProperty(const TsbClassItem* cls) const
{
    for (size_t depth = 0; cls != nullptr && depth < MaxClassDepth; ++depth) {
        if (const TsbClassProperty* prop = cls->DefaultProperty()) return prop;
        cls = ParentClass(*cls);
    }
    return nullptr;
}

TsbDesignator::Link Compiler::MemberLink(const ClassMember& member,
                                         const std::vector<IlNode>& parts,
                                         size_t& next,
                                         size_t pos)
{
    // The link kind follows which member was found. Properties also carry their declared kind and
    // type.
    TsbDesignator::Link link{member.Property ? LinkKind::Property : LinkKind::Method};
    link.Pos = pos;
    if (const TsbClassProperty* prop = member.Property) {
        link.Property = prop;
        link.ResultKind = prop->Kind;
        link.ResultType = prop->TypeName;
        // An indexed property needs an index part straight after its name. Every child of that
        // part becomes an argument, and `next` moves past it.
        if (prop->IndexCount > 0) {
            if (next >= parts.size() || !Is(parts[next], u"index")) Error(u"Index required", pos);
            for (const auto& arg : parts[next].Children)
                link.Args.push_back(CompileExpression(arg));
            ++next;
        }
        return link;
    }
    TsbMethodHelper* method = member.Method;
    link.Item = method;
    link.ResultKind = method->Kind();
    link.ResultType = method->TypeName();
    // A method with no call part is resolved as a call with no arguments, so it fails only when it
    // has required parameters.
    const IlNode* call = next < parts.size() && Is(parts[next], u"call") ? &parts[next] : nullptr;
    ResolveCall(link, method->Params, method->RequiredCount(), method->IsMacro(), call, pos);
    // The call part is consumed only after ResolveCall has used it.
    if (call) ++next;
    return link;
}

// A type cast, Type(x): the argument's value seen as the named type.
TsbMethodHelper& TypeCastMethod()
{
    // Built once, on first use, and shared by every cast. Its single parameter makes exactly one
    // argument acceptable, and it returns that argument unchanged. ItemLink then sets the link's
    // result kind and type to the cast type.
    static const std::unique_ptr<TsbMethodHelper> cast = [] {
        auto method = std::make_unique<TsbMethodHelper>(u"__Cast", K::vtVariant, u"");
        method->Params.resize(1);
        method->Proc = [](TsbMethodCall& c) { return c.Args[0]; };
        return method;
    }();
    return *cast;
}

bool Compiler::AddWithMember(TsbDesignator& d,
                             const IlNode& name,
                             const std::vector<IlNode>& parts,
                             size_t& next)
{
    // Members of enclosing with-objects come first, innermost first.
    for (auto it = FWith.rbegin(); it != FWith.rend(); ++it) {
        // For each enclosing with-object, searches its class chain for the name.
        const ClassMember member = FindMember(FScope->FindClass(it->ClassName), name.Text);
        if (!member) continue;
        // The with link reads the object from the slot at run time. The member link that follows
        // applies to that object, just as ".member" applies after a name.
        TsbDesignator::Link with{LinkKind::WithObject};
        with.WithSlot = it->Slot;
        with.ResultKind = K::vtClass;
        with.ResultType = it->ClassName;
        d.Links().push_back(std::move(with));
        d.Links().push_back(MemberLink(member, parts, next, name.Pos));
        return true;
    }
    return false;
}

TsbDesignator::Link
Compiler::ItemLink(const IlNode& name, const std::vector<IlNode>& parts, size_t& next)
{
    // Searches outward through the scopes. When the grammar allows it, an unknown name becomes a
    // Variant variable of the whole program.
    TsbCustomVariable* item = FScope->Find(name.Text);
    if (!item) {
        if (FGrammar.DeclareVars()) Error(u"Undeclared identifier: '" + name.Text + u"'", name.Pos);
        item = &FProgram.AddVariable(name.Text, u"Variant", Variant::Null());
    }
    TsbDesignator::Link link{LinkKind::Item};
    link.Item = item;
    link.Pos = name.Pos;
    link.ResultKind = item->Kind();
    link.ResultType = item->TypeName();
    const IlNode* call = next < parts.size() && Is(parts[next], u"call") ? &parts[next] : nullptr;
    // The item's kind decides whether a following call part belongs to this link.
    switch (item->ItemKind()) {
    case TsbItemKind::Method: {
        auto& method = static_cast<TsbMethodHelper&>(*item);
        link.Kind = LinkKind::Method;
        ResolveCall(link, method.Params, method.RequiredCount(), method.IsMacro(), call, name.Pos);
        break;
    }
    case TsbItemKind::Proc: {
        auto& proc = static_cast<TsbProcVariable&>(*item);
        link.Kind = LinkKind::Proc;
        ResolveCall(link, proc.Params, proc.RequiredCount(), false, call, name.Pos);
        break;
    }
    case TsbItemKind::Type:
    case TsbItemKind::Class:
        // A type name without a call part stays a plain Item link to the type. With one, it
        // becomes a call to the shared cast method, whose result is a vtClass for classes or
        // otherwise the type's own kind.
        if (call) {
            TsbMethodHelper& cast = TypeCastMethod();
            link.Kind = LinkKind::Method;
            link.Item = &cast;
            ResolveCall(link, cast.Params, 1, false, call, name.Pos);
            link.ResultKind = item->ItemKind() == TsbItemKind::Class ? K::vtClass : item->Kind();
            link.ResultType = item->Name();
        }
        break;
    default:
        // For a plain variable, a following call part is left to the parts loop. There "x()" is
        // accepted, and for IndexCall grammars "a(i)" becomes an index.
        call = nullptr; // a variable followed by "()" leaves the empty call to the parts loop
        break;
    }
    // The call part is consumed only when this link took it.
    if (call) ++next;
    return link;
}

TsbDesignator::Link Compiler::IndexLink(const IlNode& part, K kind, const String& typeName)
{
    TsbDesignator::Link link{LinkKind::ArrayIndex};
    link.Pos = part.Pos;
    // All index expressions are compiled first, so errors inside them come before kind errors.
    for (const auto& arg : part.Children)
        link.Args.push_back(CompileExpression(arg));
    if (link.Args.empty()) Error(u"Expression expected", part.Pos);
    // Indexing a string or a char yields a Char.
    if (kind == K::vtString || kind == K::vtChar) {
        link.Kind = LinkKind::StringIndex;
        link.ResultKind = K::vtChar;
        link.ResultType = u"Char";
    } else if (kind == K::vtClass) {
        // An index on an object goes to the first default property found along its class chain.
        const TsbClassProperty* prop = FindDefaultProperty(FScope->FindClass(typeName));
        if (!prop)
            Error(Format(u"Class %s does not have a default property", {typeName}), part.Pos);
        link.Kind = LinkKind::Property;
        link.Property = prop;
        link.ResultKind = prop->Kind;
        link.ResultType = prop->TypeName;
    } else if (kind != K::vtArray && kind != K::vtVariant) {
        Error(u"Array type required", part.Pos);
    }
    return link;
}

// A designator is a name followed by parts: ".member" (node), "[index]" and "(arguments)"
// (call). The name is a member of an enclosing with-object or an item of the scope; each part
// then applies to what the links so far give.
std::unique_ptr<TsbDesignator> Compiler::CompileDesignator(const IlNode& node)
{
    auto d = std::make_unique<TsbDesignator>(*FScope);
    auto& links = d->Links();
    const auto& parts = node.Children;
    size_t i = 0;
    // Leading "addr" parts are stepped over; they add no link here.
    while (i < parts.size() && Is(parts[i], u"addr"))
        ++i;
    if (i >= parts.size()) Error(u"Identifier expected", node.Pos);
    const IlNode& name = parts[i++];
    // A with-member takes precedence over an item of the same name in scope.
    if (!AddWithMember(*d, name, parts, i)) links.push_back(ItemLink(name, parts, i));

    while (i < parts.size()) {
        const IlNode& part = parts[i++];
        // The last link's result kind and type decide how the next part applies.
        const K kind = links.back().ResultKind;
        const String typeName = links.back().ResultType;
        if (Is(part, u"node")) {
            if (kind == K::vtString || kind == K::vtChar)
                Error(u"Strings doesn't have properties or methods", part.Pos);
            // Only a class-typed value has members. A Variant or other non-class value gives
            // "Class type required".
            const TsbClassItem* cls = kind == K::vtClass ? FScope->FindClass(typeName) : nullptr;
            if (!cls) Error(u"Class type required", part.Pos);
            const ClassMember member = FindMember(cls, part.Text);
            if (!member) Error(u"Undeclared identifier: '" + part.Text + u"'", part.Pos);
            links.push_back(MemberLink(member, parts, i, part.Pos));
        } else if (Is(part, u"index")) {
            links.push_back(IndexLink(part, kind, typeName));
        } else if (Is(part, u"call")) {
            bool any = false;
            for (const auto& arg : part.Children)
                any = any || Is(arg, u"expr");
            // An empty "()" adds nothing. Arguments become an array index only for IndexCall
            // grammars on arrays or Variants; otherwise they are rejected.
            if (any && FGrammar.IndexCall() && (kind == K::vtArray || kind == K::vtVariant)) {
                // BasicScript indexes arrays with round brackets: a(i).
                TsbDesignator::Link link{LinkKind::ArrayIndex};
                link.Pos = part.Pos;
                for (const auto& arg : part.Children)
                    link.Args.push_back(CompileExpression(arg));
                links.push_back(std::move(link));
            } else if (any) {
                Error(u"Too many actual parameters", part.Pos);
            }
        }
    }
    return d;
}

} // namespace

// Returns false after setting FErrorMsg and FErrorPos. FStatements is replaced only when the whole
// compile succeeds.
bool CompileScript(TsbScript& script)
{
    const TsbGrammar* grammar = nullptr;
    try {
        // Looking up the grammar can fail in two ways, by throwing or by returning nullptr. Both
        // are reported at 1:1.
        grammar = FindGrammar(script.SyntaxType());
    } catch (const Exception& e) {
        script.FErrorMsg = e.Message();
        script.FErrorPos = u"1:1";
        return false;
    }
    if (!grammar) {
        script.FErrorMsg = Format(u"Language '%s' not found", {script.SyntaxType()});
        script.FErrorPos = u"1:1";
        return false;
    }
    const String source = script.Lines();
    TsbGrammarEngine engine(*grammar, source);
    // Offsets at which each line starts: 0, then one past each '\n'. For example, "ab\ncd" gives
    // {0, 3}.
    script.FLineStarts.assign(1, 0);
    for (size_t i = 0; i < source.size(); ++i)
        if (source[i] == u'\n') script.FLineStarts.push_back(i + 1);
    IlNode il;
    if (!engine.Parse(il)) {
        script.FErrorMsg = engine.Error();
        script.FErrorPos = engine.Parser().LinePos(engine.ErrorPos());
        return false;
    }
    // A root script gets the two exception variables before `itemsBefore` is taken, so a failed
    // compile does not remove them.
    if (!script.Parent() && !script.FindLocal(u"ExceptionMessage")) {
        script.AddVariable(u"ExceptionClassName", u"String", Variant(u""));
        script.AddVariable(u"ExceptionMessage", u"String", Variant(u""));
    }
    // Items made before a failure stay out: everything added by this compile is removed again.
    const size_t itemsBefore = script.Items().size();
    TsbStatementList main;
    try {
        Compiler compiler(script, *grammar, source);
        // The compiler lives only inside the try block; everything it built is owned by `script`
        // or by `main`.
        compiler.CompileProgram(il, main);
    } catch (const TsbCompileError& e) {
        script.FErrorMsg = e.Message;
        // e.Pos indexes this script's source, so the parser can turn it into line:column.
        script.FErrorPos = engine.Parser().LinePos(e.Pos);
        // Items are removed from the back until the list is back to its earlier size.
        while (script.Items().size() > itemsBefore)
            script.Remove(script.Items().back().get());
        return false;
    } catch (const Exception& e) {
        // Raised while evaluating constants and initial values at compile time.
        script.FErrorMsg = e.Message();
        script.FErrorPos = u"1:1";
        while (script.Items().size() > itemsBefore)
            script.Remove(script.Items().back().get());
        return false;
    }
    script.FStatements = std::move(main);
    return true;
}

} // namespace vl
