// Expression trees: building from the priority table, the type check and evaluation.
#include "script/expression.h"

#include "base/format.h"
#include "base/limits.h"
#include "platform/unicode/text_case.h"
#include "script/designator.h"

#include <array>

namespace vl {

namespace {

using K = TsbVarType;

// Pairs an operator's spelling with its type; AddOperator lowercases its input before comparing,
// so every spelling here must be lowercase.
struct OperatorWord
{
    StringView Text;
    TsbOperatorType Op;
};

// AddOperator scans all 23 entries and keeps the last match; "strcat" is not listed and is
// recognised separately.
constexpr std::array<OperatorWord, 23> OperatorWords = {{
    {u">", opGreat},         {u"<", opLess},        {u"<=", opLessEq},      {u">=", opGreatEq},
    {u"<>", opNonEq},        {u"=", opEq},          {u"+", opPlus},         {u"-", opMinus},
    {u"or", opOr},           {u"xor", opXor},       {u"*", opMul},          {u"/", opDivFloat},
    {u"div", opDivInt},      {u"mod", opMod},       {u"and", opAnd},        {u"shl", opShl},
    {u"shr", opShr},         {u"(", opLeftBracket}, {u")", opRightBracket}, {u"not", opNot},
    {u"unminus", opUnMinus}, {u"in", opIn},         {u"is", opIs},
}};

// Builds the node class for an operator, keeping the source position for error reports; any type
// without a case, such as opOperand or opNone, yields a TNoneNode.
std::unique_ptr<TsbExpressionNode> MakeOperatorNode(TsbOperatorType op, size_t pos)
{
    switch (op) {
    case opGreat:
        return std::make_unique<TGreatNode>(pos);
    case opLess:
        return std::make_unique<TLessNode>(pos);
    case opLessEq:
        return std::make_unique<TLessEqNode>(pos);
    case opGreatEq:
        return std::make_unique<TGreatEqNode>(pos);
    case opNonEq:
        return std::make_unique<TNonEqNode>(pos);
    case opEq:
        return std::make_unique<TEqNode>(pos);
    case opPlus:
        return std::make_unique<TPlusNode>(pos);
    case opMinus:
        return std::make_unique<TMinusNode>(pos);
    case opOr:
        return std::make_unique<TOrNode>(pos);
    case opXor:
        return std::make_unique<TXorNode>(pos);
    case opMul:
        return std::make_unique<TMulNode>(pos);
    case opDivFloat:
        return std::make_unique<TDivFloatNode>(pos);
    case opDivInt:
        return std::make_unique<TDivIntNode>(pos);
    case opMod:
        return std::make_unique<TModNode>(pos);
    case opAnd:
        return std::make_unique<TAndNode>(pos);
    case opShl:
        return std::make_unique<TShlNode>(pos);
    case opShr:
        return std::make_unique<TShrNode>(pos);
    case opLeftBracket:
        return std::make_unique<TLeftBracketNode>(pos);
    case opRightBracket:
        return std::make_unique<TRightBracketNode>(pos);
    case opNot:
        return std::make_unique<TNotNode>(pos);
    case opUnMinus:
        return std::make_unique<TUnMinusNode>(pos);
    case opIn:
        return std::make_unique<TInNode>(pos);
    case opIs:
        return std::make_unique<TIsNode>(pos);
    default:
        return std::make_unique<TNoneNode>(pos);
    }
}

// Treats every operator declared from opGreat through opEq as a comparison, so this depends on the
// order of TsbOperatorType.
bool IsComparison(TsbOperatorType op)
{
    return op >= opGreat && op <= opEq;
}

// Gives a constant its static kind from the Variant's run-time type: Single, Double and Currency
// all count as vtFloat, and any other type that is not a string is taken as vtInt.
TsbVarType KindOfValue(const Variant& v)
{
    switch (v.Type()) {
    case varBoolean:
        return K::vtBool;
    case varSingle:
    case varDouble:
    case varCurrency:
        return K::vtFloat;
    case varInt64:
        return K::vtInt64;
    default:
        return v.IsString() ? K::vtString : K::vtInt;
    }
}

// Walks the parent chain from cls and returns true when it meets ancestor. For example, cls
// "TButton" with parent "TControl" and ancestor "TControl" misses on step 0, moves to "TControl"
// and matches on step 1. An empty name ends the walk with false, and so do 64 steps without a
// match.
bool ClassDescends(const TsbScript& scope, StringView cls, StringView ancestor)
{
    for (size_t guard = 0; guard < 64 && !cls.empty(); ++guard) {
        if (SameText(cls, ancestor)) return true;
        const TsbClassItem* item = scope.FindClass(cls);
        if (!item) return true; // classes the script does not know are not checked
        cls = item->ParentName();
    }
    return false;
}

// The one set of format settings used by every Variant conversion and comparison in this file.
const FormatSettings& Fs()
{
    return DefaultFormatSettings();
}

bool IsNumberKind(K kind)
{
    // vtEnum is not a number kind here, so an enum never takes part in the text-and-number "+"
    // rule.
    return kind == K::vtInt || kind == K::vtInt64 || kind == K::vtFloat;
}

// "+" of a text and a number: the text is read as a number at run time ('1' + 2 gives 3), as
// the Variant rules say; the table alone would refuse it, so it is allowed here on purpose.
bool MixedTextAndNumber(TsbOperatorType op, K l, K r)
{
    // A Char is text as well as a String.
    const bool lText = l == K::vtString || l == K::vtChar;
    const bool rText = r == K::vtString || r == K::vtChar;
    return op == opPlus && ((lText && IsNumberKind(r)) || (rText && IsNumberKind(l)));
}

// "in" against an array value: a member followed by Null and a further value is a range.
bool InArray(const Variant& value, const Variant& list)
{
    // Reads the layout TsbSetNode::Eval builds, where low, Null, high is a range. For [1, Null, 5,
    // 9] with value 9: i = 0 sees the Null at 1, tests 1 <= 9 <= 5 and fails, jumps to i = 2, then
    // the loop's ++ moves to 3, where 9 equals 9. A Null in the last two places is not read as a
    // range marker and is compared by equality.
    const auto& items = list.ArrayValue().Items;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i + 2 < items.size() && items[i + 1].IsNull()) {
            if (VarCompare(items[i], value, Fs()) != VarRelation::Greater &&
                VarCompare(value, items[i + 2], Fs()) != VarRelation::Greater)
                return true;
            i += 2;
        } else if (VarEquals(value, items[i], Fs())) {
            return true;
        }
    }
    return false;
}

} // namespace

TsbExpressionNode::TsbExpressionNode(TsbOperatorType op, size_t pos)
    : FOp(op)
    , FPos(pos)
{}

// Children go with their unique_ptrs; under TsbExpression those pointers are emptied first, so
// this never recurses deeply.
TsbExpressionNode::~TsbExpressionNode() = default;

// Lower numbers bind tighter. Every operator is 4 or less while "(" is 6 and the opNone root is 7,
// so the climb in AddOperator always stops at an open bracket or at the root; ")" at 5 lets a
// closing bracket climb past every operator.
int TsbExpressionNode::Priority() const
{
    switch (FOp) {
    case opOperand:
        return 0;
    case opNot:
    case opUnMinus:
        return 1;
    case opMul:
    case opDivFloat:
    case opDivInt:
    case opMod:
    case opAnd:
    case opShl:
    case opShr:
        return 2;
    case opPlus:
    case opMinus:
    case opOr:
    case opXor:
        return 3;
    case opRightBracket:
        return 5;
    case opLeftBracket:
        return 6;
    case opNone:
        return 7;
    default:
        return 4; // comparisons, in, is
    }
}

TsbOperandNode::TsbOperandNode(Variant value, size_t pos)
    : TsbExpressionNode(opOperand, pos)
    , FValue(std::move(value))
{
    // The kind comes from the constant's value, so TypeNode has nothing left to do for this node.
    FKind = KindOfValue(FValue);
}

TsbDesignatorNode::TsbDesignatorNode(std::unique_ptr<TsbDesignator> designator, size_t pos)
    : TsbExpressionNode(opOperand, pos)
    , FDesignator(std::move(designator))
{
    // Kind and type name are taken from the designator once, when the node is made.
    FKind = FDesignator->Kind();
    FTypeName = FDesignator->TypeName();
}

TsbDesignatorNode::~TsbDesignatorNode() = default;

Variant TsbDesignatorNode::Eval()
{
    // The designator is read again on each evaluation.
    return FDesignator->Value();
}

TsbSetNode::TsbSetNode(std::vector<Member> members, size_t pos)
    : TsbExpressionNode(opOperand, pos)
    , FMembers(std::move(members))
{
    // vtVariant lets a set literal pass KindsCompatible when it stands on the right.
    FKind = K::vtVariant;
}

TsbSetNode::~TsbSetNode() = default;

// Flattens the members into an array, putting Null between the bounds of a range; [1..3, 7] gives
// [1, Null, 3, 7], the layout InArray reads. Each bound is evaluated once.
Variant TsbSetNode::Eval()
{
    std::vector<Variant> items;
    for (auto& m : FMembers) {
        items.push_back(m.Low->Value());
        if (m.High) {
            items.push_back(Variant::Null());
            items.push_back(m.High->Value());
        }
    }
    return Variant::ArrayOf(items);
}

// Tests the members in order without building the array and stops at the first hit. A range's High
// is evaluated only when low is not greater than value, and a range with low above high matches
// nothing.
bool TsbSetNode::Contains(const Variant& value)
{
    for (auto& m : FMembers) {
        const Variant low = m.Low->Value();
        if (!m.High) {
            if (VarEquals(value, low, Fs())) return true;
        } else if (VarCompare(low, value, Fs()) != VarRelation::Greater &&
                   VarCompare(value, m.High->Value(), Fs()) != VarRelation::Greater) {
            return true;
        }
    }
    return false;
}

// Both sides become text before joining, so 1 strcat 2 gives "12", not 3.
Variant TStrCatNode::Eval()
{
    const Variant a = FLeft->Eval();
    const Variant b = FRight->Eval();
    return Variant(a.ToText(Fs()) + b.ToText(Fs()));
}

template <TsbOperatorType TOp>
Variant TOperatorNode<TOp>::Eval()
{
    if constexpr (TOp == opNot) {
        return VarNot(FLeft->Eval(), Fs());
    } else if constexpr (TOp == opUnMinus) {
        return VarNeg(FLeft->Eval(), Fs());
    } else if constexpr (TOp == opNone || TOp == opLeftBracket || TOp == opRightBracket) {
        // Root and bracket nodes pass their left child's value through; with no child they give an
        // empty Variant.
        return FLeft ? FLeft->Eval() : Variant();
    } else if constexpr (TOp == opIn) {
        const Variant value = FLeft->Eval();
        // A set literal on the right is asked directly; an array value goes through InArray, and
        // any other value is compared by equality.
        if (auto* set = dynamic_cast<TsbSetNode*>(FRight.get()))
            return Variant(set->Contains(value));
        const Variant list = FRight->Eval();
        if (list.IsArray()) return Variant(InArray(value, list));
        return Variant(VarEquals(value, list, Fs()));
    } else if constexpr (TOp == opIs) {
        const Variant value = FLeft->Eval();
        // A value that is not an object, or a node that has no script, is never an instance.
        if (!value.IsObject() || !FScript) return Variant(false);
        // TypeNode refuses "is" unless the right side is a designator node, which makes this cast
        // hold.
        auto* right = static_cast<TsbDesignatorNode*>(FRight.get());
        const TsbCustomVariable* cls = right->Designator().SingleItem();
        return Variant(cls && FScript->InstanceOf(value.ObjectValue(), cls->Name()));
    } else {
        Variant a = FLeft->Eval();
        if constexpr (TOp == opAnd || TOp == opOr) {
            // TypeNode sets FShortCircuit only when both sides are typed Boolean; the run-time
            // IsBoolean test still falls back to full evaluation.
            if (FShortCircuit) {
                // Both sides are Boolean: the right one is evaluated only when it decides.
                if (a.IsBoolean() && a.BoolValue() == (TOp == opOr)) return a;
                if (a.IsBoolean()) return FRight->Eval();
            }
        }
        // Every other binary operator evaluates the left side first, then the right.
        const Variant b = FRight->Eval();
        // The final else is opLessEq; ">=" is written as not Less and "<=" as not Greater.
        if constexpr (TOp == opPlus)
            return VarAdd(a, b, Fs());
        else if constexpr (TOp == opMinus)
            return VarSub(a, b, Fs());
        else if constexpr (TOp == opMul)
            return VarMul(a, b, Fs());
        else if constexpr (TOp == opDivFloat)
            return VarDivFloat(a, b, Fs());
        else if constexpr (TOp == opDivInt)
            return VarDivInt(a, b, Fs());
        else if constexpr (TOp == opMod)
            return VarMod(a, b, Fs());
        else if constexpr (TOp == opAnd)
            return VarAnd(a, b, Fs());
        else if constexpr (TOp == opOr)
            return VarOr(a, b, Fs());
        else if constexpr (TOp == opXor)
            return VarXor(a, b, Fs());
        else if constexpr (TOp == opShl)
            return VarShl(a, b, Fs());
        else if constexpr (TOp == opShr)
            return VarShr(a, b, Fs());
        else if constexpr (TOp == opEq)
            return Variant(VarEquals(a, b, Fs()));
        else if constexpr (TOp == opNonEq)
            return Variant(!VarEquals(a, b, Fs()));
        else if constexpr (TOp == opGreat)
            return Variant(VarCompare(a, b, Fs()) == VarRelation::Greater);
        else if constexpr (TOp == opLess)
            return Variant(VarCompare(a, b, Fs()) == VarRelation::Less);
        else if constexpr (TOp == opGreatEq)
            return Variant(VarCompare(a, b, Fs()) != VarRelation::Less);
        else
            return Variant(VarCompare(a, b, Fs()) != VarRelation::Greater);
    }
}

// The root starts as an opNone placeholder of priority 7 and is current, so the first operand
// becomes its left child; Finalize later removes it.
TsbExpression::TsbExpression(TsbScript& script)
    : FScript(script)
    , FRoot(std::make_unique<TNoneNode>(0))
    , FCurrent(FRoot.get())
{}

TsbExpression::~TsbExpression()
{
    // Taken apart without recursion: a refused tree may be far deeper than the stack allows.
    std::vector<std::unique_ptr<TsbExpressionNode>> pending;
    pending.push_back(std::move(FRoot));
    while (!pending.empty()) {
        std::unique_ptr<TsbExpressionNode> node = std::move(pending.back());
        pending.pop_back();
        if (!node) continue;
        // Moving both children out before node is freed leaves its pointers empty, so freeing it
        // never descends.
        pending.push_back(std::move(node->FLeft));
        pending.push_back(std::move(node->FRight));
    }
}

// Attaches a node as the next child of the current node and makes it current.
void TsbExpression::Attach(std::unique_ptr<TsbExpressionNode> node)
{
    // The raw pointer is kept because node is moved into its parent below.
    TsbExpressionNode* raw = node.get();
    raw->FParent = FCurrent;
    // Children fill left before right; a third, as in "1 2" or "1 2 3", means two operands in a
    // row and is refused.
    if (!FCurrent->FLeft)
        FCurrent->FLeft = std::move(node);
    else if (!FCurrent->FRight)
        FCurrent->FRight = std::move(node);
    else
        throw TsbCompileError{u"Expression expected", raw->Pos()};
    FCurrent = raw;
}

void TsbExpression::AddConst(Variant value, size_t pos)
{
    // Operands and the other Add calls all go through Attach, so they become the current node's
    // next free child.
    Attach(std::make_unique<TsbOperandNode>(std::move(value), pos));
}

void TsbExpression::AddDesignator(std::unique_ptr<TsbDesignator> designator, size_t pos)
{
    Attach(std::make_unique<TsbDesignatorNode>(std::move(designator), pos));
}

void TsbExpression::AddSet(std::vector<TsbSetNode::Member> members, size_t pos)
{
    Attach(std::make_unique<TsbSetNode>(std::move(members), pos));
}

void TsbExpression::AddOperator(StringView text, size_t pos)
{
    // Spellings are matched without regard to case, so "AND" and "and" give the same operator.
    const String lower = AsciiLowerCase(text);
    TsbOperatorType op = opNone;
    for (const auto& w : OperatorWords)
        if (w.Text == lower) op = w.Op;
    const bool strCat = lower == u"strcat";
    // "strcat" takes "+"'s priority but still builds a TStrCatNode below.
    if (strCat) op = opPlus;
    if (op == opNone) throw TsbCompileError{u"Expression expected", pos};

    // Prefix operators and "(" attach like an operand and become current, so the next operand
    // becomes their left child.
    if (op == opLeftBracket || op == opNot || op == opUnMinus) {
        Attach(MakeOperatorNode(op, pos));
        return;
    }
    if (op == opRightBracket) {
        TsbExpressionNode* reached = FCurrent;
        // Climbs past operands, operators and ")" (priority 5 or less) and stops at the first "("
        // (6) or at the root (7).
        while (reached && 5 >= reached->Priority())
            reached = reached->FParent;
        // Reaching the root means this ")" has no matching "(".
        if (!reached || reached->Op() != opLeftBracket) throw TsbCompileError{u"')' expected", pos};
        TsbExpressionNode* parent = reached->FParent;
        std::unique_ptr<TsbExpressionNode> inner = std::move(reached->FLeft);
        // "()" with nothing inside is refused.
        if (!inner) throw TsbCompileError{u"Expression expected", pos};
        inner->FParent = parent;
        TsbExpressionNode* innerRaw = inner.get();
        // The bracket node is replaced in its parent by its content, which frees the bracket node;
        // the content becomes current so the next operator takes it whole as its left operand.
        if (parent->FLeft.get() == reached)
            parent->FLeft = std::move(inner);
        else
            parent->FRight = std::move(inner);
        FCurrent = innerRaw;
        return;
    }
    std::unique_ptr<TsbExpressionNode> node =
        strCat ? std::make_unique<TStrCatNode>(pos) : MakeOperatorNode(op, pos);
    // The "is" node needs the script at evaluation time to test instances.
    node->FScript = &FScript;
    const int priority = node->Priority();
    // A binary operator needs an operand before it.
    if (!FRoot->FLeft) throw TsbCompileError{u"Expression expected", pos};
    TsbExpressionNode* candidate = nullptr;
    TsbExpressionNode* reached = FCurrent;
    // After a fresh "(" there is no operand yet, so candidate stays null and the check below
    // refuses the operator.
    if (FCurrent->Op() != opLeftBracket) {
        candidate = FCurrent;
        reached = FCurrent->FParent;
    }
    // Climbs while the new operator binds no tighter than the node above. In "2*3+1" the "+" (3)
    // climbs past "*" (2) and takes the product as its left operand; in "1+2*3" the "*" stops
    // under "+" and takes 2. Equal priorities climb too, so "1-2-3" groups as (1-2)-3.
    while (reached && priority >= reached->Priority()) {
        candidate = reached;
        reached = reached->FParent;
    }
    if (!candidate || !reached) throw TsbCompileError{u"Expression expected", pos};
    // slot is the owning pointer in reached that holds candidate; the new node takes candidate as
    // its left child and the next Attach fills its right.
    std::unique_ptr<TsbExpressionNode>& slot =
        reached->FLeft.get() == candidate ? reached->FLeft : reached->FRight;
    std::unique_ptr<TsbExpressionNode> detached = std::move(slot);
    TsbExpressionNode* raw = node.get();
    node->FParent = reached;
    detached->FParent = raw;
    node->FLeft = std::move(detached);
    slot = std::move(node);
    FCurrent = raw;
}

// Errors are returned, not thrown, so the caller can report them without unwinding.
std::optional<TsbCompileError> TsbExpression::Finalize()
{
    // Removes the opNone placeholder and makes its single child the root; an empty expression is
    // an error here.
    if (FRoot->Op() == opNone) {
        if (!FRoot->FLeft) return TsbCompileError{u"Expression expected", FRoot->Pos()};
        std::unique_ptr<TsbExpressionNode> top = std::move(FRoot->FLeft);
        top->FParent = nullptr;
        FRoot = std::move(top);
    }
    // Depth first, without recursion, so that typing and evaluation may recurse safely.
    std::vector<std::pair<TsbExpressionNode*, size_t>> stack{{FRoot.get(), 1}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (depth > limits::ExpressionMaxDepth)
            return TsbCompileError{Format(u"Expression too complex (more than %d levels)",
                                          {static_cast<int64_t>(limits::ExpressionMaxDepth)}),
                                   node->Pos()};
        // A "(" still in the tree was never closed.
        if (node->Op() == opLeftBracket) return TsbCompileError{u"')' expected", node->Pos()};
        for (auto* child : {node->FLeft.get(), node->FRight.get()})
            if (child) stack.emplace_back(child, depth + 1);
    }
    try {
        TypeNode(*FRoot);
    } catch (const TsbCompileError& e) {
        return e;
    }
    return std::nullopt;
}

// The check is one-sided, left to right. vtInt accepts vtFloat, vtInt64 and vtEnum on the right,
// but vtFloat refuses vtEnum. A vtVariant on the right passes unless the left is vtConstructor,
// and vtClass requires the right's class to descend from the left's.
bool KindsCompatible(TsbVarType left,
                     const String& leftType,
                     TsbVarType right,
                     const String& rightType,
                     const TsbScript& scope)
{
    if (right == K::vtVariant && left != K::vtConstructor) return true;
    switch (left) {
    case K::vtInt:
    case K::vtInt64:
        return right == K::vtInt || right == K::vtFloat || right == K::vtEnum ||
               right == K::vtInt64;
    case K::vtBool:
        return right == K::vtBool;
    case K::vtFloat:
        return right == K::vtInt || right == K::vtFloat || right == K::vtInt64;
    case K::vtChar:
    case K::vtString:
        return right == K::vtChar || right == K::vtString;
    case K::vtClass:
        return right == K::vtClass && ClassDescends(scope, rightType, leftType);
    case K::vtArray:
        return right == K::vtArray;
    case K::vtVariant:
        return true;
    case K::vtEnum:
        return right == K::vtInt || right == K::vtInt64 ||
               (right == K::vtEnum && SameText(leftType, rightType));
    default:
        return false;
    }
}

// Types the children first, post-order; Finalize has already bounded the recursion depth.
void TsbExpression::TypeNode(TsbExpressionNode& node)
{
    if (node.Op() == opOperand) return; // kinds were set when the operand was made
    if (node.FLeft) TypeNode(*node.FLeft);
    if (node.FRight) TypeNode(*node.FRight);
    const TsbOperatorType op = node.Op();
    // Every operator needs a left operand; only "not" and unary minus may lack a right one.
    if (!node.FLeft || (op != opNot && op != opUnMinus && !node.FRight))
        throw TsbCompileError{u"Expression expected", node.Pos()};
    const TsbVarType l = node.FLeft->Kind();
    const String& lType = node.FLeft->KindTypeName();
    bool ok = true;
    if (dynamic_cast<const TStrCatNode*>(&node)) {
        // Every kind that has a text form joins; objects and arrays have none.
        for (const TsbVarType k : {l, node.FRight->Kind()})
            if (k == K::vtClass || k == K::vtArray || k == K::vtConstructor)
                throw TsbCompileError{u"Incompatible types", node.Pos()};
        node.FKind = K::vtString;
        node.FTypeName.clear();
        return;
    }
    // "is" needs a designator of class or variant kind on the right; "in" accepts any right side;
    // every other pair must pass KindsCompatible or be text "+" number.
    if (node.FRight) {
        const TsbVarType r = node.FRight->Kind();
        if (op == opIs)
            ok = (r == K::vtClass || r == K::vtVariant) &&
                 dynamic_cast<TsbDesignatorNode*>(node.FRight.get()) != nullptr;
        else if (op == opIn)
            ok = true; // membership compares values one by one
        else
            ok = KindsCompatible(l, lType, r, node.FRight->KindTypeName(), FScript) ||
                 MixedTextAndNumber(op, l, r);
    }
    // The left kind limits the operators: Booleans take only logic, equality and "in" (no unary
    // minus); text takes comparisons, "+" and "in"; objects and arrays take only "=", "<>" and
    // "in".
    if (ok && op != opIs) {
        switch (l) {
        case K::vtBool:
            ok = op == opEq || op == opNonEq || op == opOr || op == opXor || op == opAnd ||
                 op == opNot || op == opIn;
            break;
        case K::vtChar:
        case K::vtString:
            ok = IsComparison(op) || op == opPlus || op == opIn;
            break;
        case K::vtClass:
        case K::vtArray:
            ok = op == opEq || op == opNonEq || op == opIn;
            break;
        default:
            break;
        }
    }
    if (!ok) throw TsbCompileError{u"Incompatible types", node.Pos()};
    // The result kind is the left side's, adjusted below: '1' + 2 becomes vtVariant since its kind
    // is known only at run time, and 1 / 2 becomes vtFloat.
    node.FKind = l;
    node.FTypeName = lType;
    if (MixedTextAndNumber(op, l, node.FRight ? node.FRight->Kind() : l)) node.FKind = K::vtVariant;
    if ((l == K::vtInt || l == K::vtInt64) && op == opDivFloat) node.FKind = K::vtFloat;
    // Comparisons, "in" and "is" yield Boolean and carry no type name.
    if (IsComparison(op) || op == opIn || op == opIs) {
        node.FKind = K::vtBool;
        node.FTypeName.clear();
    }
    // Both sides typed Boolean allow Eval to skip the right side of "and" and "or".
    if ((op == opAnd || op == opOr) && l == K::vtBool && node.FRight->Kind() == K::vtBool)
        node.FShortCircuit = true;
}

TsbCustomVariable* TsbExpression::SingleItem() const
{
    // Non-null only when the whole expression is one designator.
    const TsbDesignator* d = SingleDesignator();
    return d ? d->SingleItem() : nullptr;
}

TsbDesignator* TsbExpression::SingleDesignator() const
{
    const TsbExpressionNode* node = FRoot.get();
    // Looks through the opNone placeholder, so this works before and after Finalize.
    if (node && node->Op() == opNone) node = node->FLeft.get();
    if (auto* d = dynamic_cast<const TsbDesignatorNode*>(node))
        return &const_cast<TsbDesignatorNode*>(d)->Designator();
    return nullptr;
}

void TsbExpression::Assign(const Variant& value)
{
    TsbDesignator* d = SingleDesignator();
    // Only a lone, assignable designator can take a value; this is a run-time Exception, not a
    // compile error.
    if (!d || !d->Assignable()) throw Exception(u"Left side cannot be assigned to");
    d->Assign(value);
}

const String& TsbExpression::TypeName() const
{
    // The static empty string is what is returned when there is no root.
    static const String none;
    return FRoot ? FRoot->KindTypeName() : none;
}

} // namespace vl
