// The report object tree: tree operations, names, geometry, font following and alignment.
#include "model/component.h"

#include "base/exception.h"
#include "base/fast_cast.h"
#include "base/format.h"
#include "model/dataset_adapter.h"
#include "model/diff_writer.h"
#include "model/report.h"
#include "model/resources.h"
#include "model/xml_serializer.h"
#include "platform/component/class_builder.h"
#include "platform/unicode/text_case.h"
#include "template/xml_document.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace vl {

// The class description is built once, on the first call, and only Description is published at
// this level.
const ClassInfo& TvlxComponent::StaticClass()
{
    // Subclasses publish their own choice of the geometry, font and state properties.
    static const ClassInfo info =
        DescribeClass<TvlxComponent, Component>(u"TvlxComponent")
            .Prop<&TvlxComponent::Description, &TvlxComponent::SetDescription>(u"Description")
            .Build();
    return info;
}

TvlxComponent::TvlxComponent()
{
    // Registering as the listener makes edits to the font reach FontChanged.
    FFont.SetListener(this);
}

// The listener is cleared first, so font changes during teardown do not call back into a
// half-destroyed object.
TvlxComponent::~TvlxComponent()
{
    FFont.SetListener(nullptr);
    // Inherited children are freed here as well: their parent goes.
    std::vector<std::unique_ptr<TvlxComponent>> children = std::move(FObjects);
    for (auto& child : children) {
        child->FParent = nullptr;
        child.reset();
    }
}

// A made object that is not a TvlxComponent is still owned by `made` when the exception is thrown,
// so it is freed. A report-object owner also registers the object with its report before adopting
// it as a child. Any other owner takes plain ownership.
TvlxComponent* TvlxComponent::Create(const ClassInfo& cls, Component* owner)
{
    std::unique_ptr<Persistent> made = cls.Create();
    auto* object = FastCast<TvlxComponent>(made.get());
    if (object == nullptr)
        throw Exception(Format(u"Class %s is not a report object", {cls.Name()}));
    made.release();
    std::unique_ptr<TvlxComponent> owned(object);
    if (auto* parent = FastCast<TvlxComponent>(owner)) {
        if (TvlxComponent* report = parent->Report()) report->InsertComponent(object);
        return parent->AddChild(std::move(owned));
    }
    Expects(owner != nullptr, "a created report object has a parent or an owner");
    owner->InsertOwned(std::move(owned));
    return object;
}

// ---- Tree

void TvlxComponent::SetParent(TvlxComponent* parent)
{
    // Moving to the current parent does nothing. The ancestor walk up from the new parent refuses
    // a move into the object's own subtree.
    if (parent == FParent) return;
    Expects(FParent != nullptr && parent != nullptr, "SetParent moves between two parents");
    for (const TvlxComponent* p = parent; p != nullptr; p = p->FParent)
        Expects(p != this, "an object cannot move into its own subtree");
    // TakeChild clears FParent, which AddChild's precondition requires.
    parent->AddChild(FParent->TakeChild(this));
}

TvlxComponent* TvlxComponent::AddChild(std::unique_ptr<TvlxComponent> child)
{
    return InsertChild(FObjects.size(), std::move(child));
}

TvlxComponent* TvlxComponent::InsertChild(size_t index, std::unique_ptr<TvlxComponent> child)
{
    Expects(child != nullptr && child->FParent == nullptr, "a new child has no parent");
    TvlxComponent* c = child.get();
    c->FParent = this;
    // The index is clamped, so any index past the end appends.
    FObjects.insert(FObjects.begin() + std::ptrdiff_t(std::min(index, FObjects.size())),
                    std::move(child));
    // A following font is refreshed from the new parent.
    c->SetParentFont(c->FParentFont);
    return c;
}

std::unique_ptr<TvlxComponent> TvlxComponent::TakeChild(TvlxComponent* child)
{
    auto it = std::find_if(
        FObjects.begin(), FObjects.end(), [child](const auto& p) { return p.get() == child; });
    Expects(it != FObjects.end(), "TakeChild of a child");
    std::unique_ptr<TvlxComponent> taken = std::move(*it);
    FObjects.erase(it);
    taken->FParent = nullptr;
    return taken;
}

// The index counts positions after the child is removed. With A, B, C, moving A to 2 gives B, C,
// A. The parent stays the same, so the font is not refreshed.
void TvlxComponent::MoveChild(TvlxComponent* child, size_t index)
{
    std::unique_ptr<TvlxComponent> taken = TakeChild(child);
    taken->FParent = this;
    FObjects.insert(FObjects.begin() + std::ptrdiff_t(std::min(index, FObjects.size())),
                    std::move(taken));
}

// The list excludes this object and is refilled on each call, so a reference kept from an earlier
// call changes. The order is pre-order: each object comes before its children, and siblings keep
// their order.
const std::vector<TvlxComponent*>& TvlxComponent::AllObjects()
{
    FAllObjects.clear();
    // Iterative pre-order walk: deep trees cost no stack.
    std::vector<std::pair<const TvlxComponent*, size_t>> stack{{this, 0}};
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        if (next == node->FObjects.size()) {
            stack.pop_back();
            continue;
        }
        // `next` is advanced before emplace_back, because a reallocation would invalidate the
        // `node` and `next` references.
        TvlxComponent* child = node->FObjects[next++].get();
        FAllObjects.push_back(child);
        stack.emplace_back(child, 0);
    }
    return FAllObjects;
}

// The match is case-insensitive and the first hit in pre-order wins.
TvlxComponent* TvlxComponent::FindObject(StringView name)
{
    for (TvlxComponent* c : AllObjects())
        if (SameText(c->Name(), name)) return c;
    return nullptr;
}

TvlxComponent* TvlxComponent::Page() const
{
    for (const TvlxComponent* c = this; c != nullptr; c = c->FParent)
        if (c->IsPage()) return const_cast<TvlxComponent*>(c);
    return nullptr;
}

TvlxComponent* TvlxComponent::Report() const
{
    for (const TvlxComponent* c = this; c != nullptr; c = c->FParent)
        if (c->IsReport()) return const_cast<TvlxComponent*>(c);
    return nullptr;
}

// The offsets of this object and its parents are summed, stopping after a child of a dialog page,
// so the page's own offset is not added. A view at 10 in a band at 20 on a page at 0 gives 30.
double TvlxComponent::AbsLeft() const
{
    double sum = 0;
    for (const TvlxComponent* c = this; c != nullptr; c = c->FParent) {
        sum += c->FLeft;
        if (c->FParent != nullptr && c->FParent->IsDialogPage()) break;
    }
    return sum;
}

double TvlxComponent::AbsTop() const
{
    double sum = 0;
    for (const TvlxComponent* c = this; c != nullptr; c = c->FParent) {
        sum += c->FTop;
        if (c->FParent != nullptr && c->FParent->IsDialogPage()) break;
    }
    return sum;
}

// ---- Geometry

bool TvlxComponent::CanMove() const
{
    // Restrictions bind only while designing, and the setters ignore a refused change silently.
    return !(IsDesigning && FRestrictions.Contains(TvlxRestriction::rfDontMove));
}

bool TvlxComponent::CanSize() const
{
    return !(IsDesigning && FRestrictions.Contains(TvlxRestriction::rfDontSize));
}

void TvlxComponent::SetLeft(double value)
{
    if (CanMove()) FLeft = value;
}

void TvlxComponent::SetTop(double value)
{
    if (CanMove()) FTop = value;
}

void TvlxComponent::SetWidth(double value)
{
    if (CanSize()) FWidth = value;
}

void TvlxComponent::SetHeight(double value)
{
    if (CanSize()) FHeight = value;
}

// Each pair goes through its own check, so a size-restricted object can still move.
void TvlxComponent::SetBounds(double left, double top, double width, double height)
{
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
}

// ---- Font

void TvlxComponent::SetFont(const TvlxFont& font)
{
    FFont.Assign(font);
    // An explicit font ends following, and the flag is cleared after the copy.
    FParentFont = false;
}

void TvlxComponent::SetParentFont(bool value)
{
    // Without a parent, only the flag is stored; InsertChild copies the font later. The flag is
    // set after the copy, so a FontChanged reached through the copy does not leave it false.
    if (value && FParent != nullptr) FFont.Assign(FParent->FFont);
    FParentFont = value;
}

void TvlxComponent::FontChanged(TvlxFont&)
{
    // An edit to the font makes it the object's own, and following children take the new font.
    FParentFont = false;
    RefreshFollowingChildren();
}

void TvlxComponent::RefreshFollowingChildren()
{
    for (auto& child : FObjects)
        if (child->FParentFont) child->SetParentFont(true);
}

// ---- Names

void TvlxComponent::SetName(const String& name)
{
    // A rename that differs only in case is a no-op, and the no-op is taken even for an inherited
    // object. Duplicates are checked only inside the report, and an empty name skips that check.
    if (SameText(name, Name())) return;
    if (!name.empty()) {
        if (TvlxComponent* report = Report()) {
            Component* other = report->FindComponent(name);
            if (other != nullptr && other != this) throw Exception(ResourceText(u"prDupl"));
        }
    }
    if (IsAncestor) throw Exception(Format(ResourceText(u"clCantRen"), {Name()}));
    Component::SetName(name);
}

// Names in use are gathered from the report, or from the parent when there is no report, in a
// case-insensitive set. The loop counts up from 1, so with Memo1 and Memo2 taken, "Memo" gives
// Memo3.
void TvlxComponent::CreateUniqueName()
{
    std::unordered_set<String, TextHash, TextEqual> taken;
    TvlxComponent* scope = Report();
    if (scope == nullptr) scope = FParent;
    if (scope != nullptr)
        for (TvlxComponent* c : scope->AllObjects())
            taken.insert(c->Name());
    const String& stem = BaseName();
    for (int64_t n = 1;; ++n) {
        String candidate = stem + IntToStr(n);
        if (!taken.contains(candidate)) {
            SetName(candidate);
            return;
        }
    }
}

// The stem is the class name without its first "Tvlx" and its first "View", so TvlxMemoView gives
// "Memo". It is cached in FBaseName after the first call.
const String& TvlxComponent::BaseName() const
{
    if (FBaseName.empty()) {
        FBaseName = String(ClassType().Name());
        for (StringView part : {StringView(u"Tvlx"), StringView(u"View")}) {
            size_t at = FBaseName.find(part);
            if (at != String::npos) FBaseName.erase(at, part.size());
        }
    }
    return FBaseName;
}

// ---- Operations

String TvlxComponent::GetDescription() const
{
    return String(ClassType().Name());
}

// Children that are not inherited are freed. Inherited children stay, in their order, and are
// cleared recursively.
void TvlxComponent::Clear()
{
    std::vector<std::unique_ptr<TvlxComponent>> children = std::move(FObjects);
    FObjects.clear();
    for (auto& child : children) {
        if (child->IsAncestor) {
            child->Clear();
            FObjects.push_back(std::move(child));
        } else {
            child->FParent = nullptr;
            child.reset();
        }
    }
}

void TvlxComponent::Loaded()
{
    Component::Loaded();
}

namespace {

// Sort key of a view in the alignment list: "1" + Left as "%9.2f", or "0" + |Left| for a
// negative Left. Compared as text, as the alignment rules require.
std::string AlignKey(double left)
{
    char buffer[64];
    // The value 12.5 gives "1    12.50", and -3 gives "0     3.00". As text, negatives sort before
    // positives, and negatives sort by |Left| ascending.
    std::snprintf(buffer, sizeof buffer, "%c%9.2f", left >= 0 ? '1' : '0', std::fabs(left));
    return buffer;
}

bool OverlapVertically(const TvlxComponent& a, const TvlxComponent& b)
{
    double aTop = a.AbsTop();
    double bTop = b.AbsTop();
    // Edges that meet within CoordinateTolerance count as not overlapping.
    bool below = aTop >= bTop + b.Height() - CoordinateTolerance;
    bool above = aTop + a.Height() <= bTop + CoordinateTolerance;
    return !below && !above;
}

} // namespace

// The keys are computed once, before either pass. A moved view keeps its old place in the list.
void TvlxComponent::AlignChildren()
{
    // Equal keys keep the later child first: a sorted insert places a new entry before the
    // equal ones already listed.
    std::vector<std::pair<std::string, TvlxComponent*>> list;
    for (auto it = FObjects.rbegin(); it != FObjects.rend(); ++it)
        if ((*it)->IsView()) list.emplace_back(AlignKey((*it)->Left()), it->get());
    std::stable_sort(
        list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // Left pass.
    for (size_t i = 0; i < list.size(); ++i) {
        TvlxComponent& e = *list[i].second;
        TvlxAlign align = e.Align();
        if (align != TvlxAlign::baLeft && align != TvlxAlign::baWidth) continue;
        TvlxComponent* neighbour = nullptr;
        for (size_t j = i; j-- > 0;) {
            TvlxComponent& v = *list[j].second;
            if (!OverlapVertically(v, e)) continue;
            if (align == TvlxAlign::baWidth && v.Left() > e.Left()) continue;
            neighbour = &v;
            break;
        }
        e.SetLeft(neighbour != nullptr ? neighbour->Left() + neighbour->Width() : 0);
    }

    // Right pass.
    for (size_t i = list.size(); i-- > 0;) {
        TvlxComponent& e = *list[i].second;
        TvlxAlign align = e.Align();
        if (align != TvlxAlign::baRight && align != TvlxAlign::baWidth) continue;
        TvlxComponent* neighbour = nullptr;
        for (size_t j = i + 1; j < list.size(); ++j) {
            TvlxComponent& v = *list[j].second;
            if (!OverlapVertically(v, e)) continue;
            if (align == TvlxAlign::baWidth && v.Left() + v.Width() < e.Left() + e.Width())
                continue;
            neighbour = &v;
            break;
        }
        // With no neighbour, a parent width of 200 and a baRight view of width 50, Left becomes
        // 150.
        double right = neighbour != nullptr ? neighbour->Left() : FWidth;
        if (align == TvlxAlign::baRight)
            e.SetLeft(right - e.Width());
        else
            e.SetWidth(right - e.Left());
    }

    // Center, bottom and client alignment use only the parent's size and run after both passes, in
    // child order.
    for (auto& child : FObjects) {
        if (!child->IsView()) continue;
        switch (child->Align()) {
        case TvlxAlign::baCenter:
            child->SetLeft((FWidth - child->Width()) / 2);
            break;
        case TvlxAlign::baBottom:
            child->SetTop(FHeight - child->Height());
            break;
        case TvlxAlign::baClient:
            child->SetBounds(0, 0, FWidth, FHeight);
            break;
        default:
            break;
        }
    }
}

// ---- Copies and differences

namespace {

// Copies `source` (with its children when `children`) into `target` through an XML item, the
// way templates are written and read.
void CopyThroughXML(TvlxComponent& target,
                    const TvlxComponent& source,
                    bool children,
                    bool streaming)
{
    TvlxXMLDocument document;
    {
        TvlxXMLSerializer writer;
        // Writing default values puts every published property in the item, so the read overwrites
        // each one in the target.
        writer.SetSerializeDefaultValues(true);
        // Writing does not change the source; the writer's interface is not const.
        writer.WriteRootComponent(
            const_cast<TvlxComponent&>(source), children, &document.Root(), streaming);
    }
    // The target is cleared before reading, so only its inherited children remain for the read to
    // meet.
    target.Clear();
    TvlxComponent* report = target.Report();
    TvlxXMLSerializer reader;
    // Read errors are added to the report's list only when the owning report is a TvlxReport.
    reader.SetOwner(report != nullptr ? report : &target);
    reader.ReadRootComponent(target, &document.Root());
    if (auto* r = FastCast<TvlxReport>(report))
        for (const String& error : reader.Errors())
            r->Errors().Add(error);
}

// While the hook is null, FindDataSet searches by user name within the report.
TvlxFindDataSetFn FindDataSetHook = nullptr;

} // namespace

void TvlxComponent::Assign(const Persistent& source)
{
    const auto* component = FastCast<const TvlxComponent>(&source);
    // Copying from itself returns early, because Clear would otherwise free the source's own
    // children before they were written.
    if (component == nullptr) return Persistent::Assign(source);
    if (component == this) return;
    CopyThroughXML(*this, *component, false, false);
}

void TvlxComponent::AssignAll(const TvlxComponent& source, bool streaming)
{
    if (&source == this) return;
    CopyThroughXML(*this, source, true, streaming);
}

String TvlxComponent::Diff(TvlxComponent& other)
{
    // The names l, t, w and h are the ones AttributeProgram resolves as bounds. A band's t goes
    // through WriteFloat with no comparison value.
    DiffWriter d;
    d.Float(u"l", FLeft, other.FLeft);
    if (IsBand())
        d.WriteFloat(u"t", FTop);
    else
        d.Float(u"t", FTop, other.FTop);
    if (!IsAutoWidth()) d.Float(u"w", FWidth, other.FWidth);
    d.Float(u"h", FHeight, other.FHeight);
    d.Bool(u"Visible", FVisible, other.FVisible);
    // The font is described only when it is the object's own; a following font comes from the
    // parent.
    if (!FParentFont) {
        const TvlxFont& f = FFont;
        const TvlxFont& o = other.FFont;
        d.Text(u"Font.Name", f.Name(), o.Name());
        d.Int(u"Font.Size", f.Size(), o.Size());
        d.Int(u"Font.Color", f.Color(), o.Color());
        d.Int(u"Font.Style", f.Style().Mask(), o.Style().Mask());
        d.Int(u"Font.Charset", f.Charset(), o.Charset());
    }
    d.Bool(u"ParentFont", FParentFont, other.FParentFont);
    d.Int(u"Tag", Tag(), other.Tag());
    return d.Take();
}

// The result is the full attribute text, then a blank and the differences from `other`, so later
// attributes override earlier ones when applied.
String TvlxComponent::AllDiff(TvlxComponent* other)
{
    TvlxXMLSerializer writer;
    String text = writer.ObjToXML(*this);
    if (other != nullptr) {
        text += u' ';
        text += Diff(*other);
    }
    return text;
}

void SetFindDataSetHook(TvlxFindDataSetFn fn)
{
    FindDataSetHook = fn;
}

TvlxDataSet* FindDataSet(const TvlxComponent& context, StringView name)
{
    // An empty name finds nothing, even when a hook is set.
    if (name.empty()) return nullptr;
    if (FindDataSetHook != nullptr) return FindDataSetHook(context, name);
    return FindDataSetByUserName(name, context.Report(), nullptr);
}

// ---- Report components

const ClassInfo& TvlxReportComponent::StaticClass()
{
    static const ClassInfo info =
        DescribeClass<TvlxReportComponent, TvlxComponent>(u"TvlxReportComponent").Build();
    return info;
}

void TvlxReportComponent::BeforePrint()
{
    // The saved bounds are restored after printing.
    FOriginalRect = Bounds();
}

void TvlxReportComponent::AfterPrint()
{
    // The restore goes through the setters, so design restrictions apply to it too.
    SetBounds(FOriginalRect.Left, FOriginalRect.Top, FOriginalRect.Width, FOriginalRect.Height);
}

TvlxRect TvlxReportComponent::GetRealBounds() const
{
    // The position comes from AbsLeft and AbsTop, which stop at a dialog page.
    double left = AbsLeft();
    double top = AbsTop();
    return {left, top, left + Width(), top + Height()};
}

} // namespace vl
