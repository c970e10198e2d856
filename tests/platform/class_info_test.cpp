/*
 * Exercises class descriptions built with DescribeClass, each a function-local static ClassInfo
 * listing its properties after those of its parent. PropInfo reads and writes members of a live
 * object through the Get and Set calls, and Set refuses values outside the member's type. The
 * tests also check ComponentLink targets that go away, name uniqueness inside an owning Component,
 * StringList keeping its text and its lines in step, and ClassRegistry lookup by name. The Sample
 * class has one member for each property kind, so a single description covers every conversion
 * path.
 */
#include "platform/component/class_builder.h"
#include "platform/component/class_registry.h"
#include "platform/component/component.h"
#include "platform/component/string_list.h"
#include "support/expect_error.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace vl {
namespace {

// Ordinals are 0, 1 and 2, so the tests treat 2 as shGrey and refuse 3 and -1.
enum class Shade
{
    shLight,
    shDark,
    shGrey
};
// The order must match the enumerators, because EnumValue(u"SHGREY") is expected to give 2.
constexpr std::array<StringView, 3> ShadeNames{u"shLight", u"shDark", u"shGrey"};
constexpr std::span<const StringView> EnumNames(Shade)
{
    return ShadeNames;
}

// A sub-object type with a single described property, Width, reached through Sample's Pen
// property.
class Pen : public Persistent
{
public:
    static const ClassInfo& StaticClass();
    const ClassInfo& ClassType() const override { return StaticClass(); }
    void Assign(const Persistent& source) override
    {
        // Only another Pen has its width copied; any other source falls through to
        // Persistent::Assign.
        const auto* pen = dynamic_cast<const Pen*>(&source);
        if (pen == nullptr) return Persistent::Assign(source);
        FWidth = pen->FWidth;
    }
    double FWidth = 1;
};

const ClassInfo& Pen::StaticClass()
{
    // A function-local static, so the description is built once, on the first call.
    static const ClassInfo info =
        DescribeClass<Pen, Persistent>(u"TPen").Prop<&Pen::FWidth>(u"Width").Build();
    return info;
}

// Holds one member for each property kind the builder maps: bool, integer, enum, set, float, text,
// variant, link, sub-object and both string lists.
class Sample : public Component
{
public:
    static const ClassInfo& StaticClass();
    const ClassInfo& ClassType() const override { return StaticClass(); }

    int32_t Count() const { return FCount; }
    void SetCount(int32_t value)
    {
        // The setter's own check, which the refusal test relies on: Set with -4 must throw and
        // leave FCount at 0.
        if (value < 0) throw EConvertError(u"negative");
        FCount = value;
    }
    // Caption is left out of storage only when it equals "none".
    bool IsCaptionStored() const { return FCaption != u"none"; }

    bool FFlag = true;
    int32_t FCount = 0;
    Shade FShade = Shade::shLight;
    EnumSet<Shade> FShades;
    double FRatio = 0;
    String FCaption;
    Variant FValue;
    ComponentLink<Sample> FBuddy;
    Pen FPen;
    StringList FLines;
    WideStringList FWide;
};

const ClassInfo& Sample::StaticClass()
{
    // The order of the Prop calls fixes the property order after Component's Name and Tag.
    // StoredIf attaches to the Caption property just before it, and Count goes through the getter
    // and setter rather than the field.
    static const ClassInfo info = DescribeClass<Sample, Component>(u"TSample")
                                      .Prop<&Sample::FFlag>(u"Flag", true)
                                      .Prop<&Sample::Count, &Sample::SetCount>(u"Count", 0)
                                      .Prop<&Sample::FShade>(u"Shade", Shade::shLight)
                                      .Prop<&Sample::FShades>(u"Shades")
                                      .Prop<&Sample::FRatio>(u"Ratio")
                                      .Prop<&Sample::FCaption>(u"Caption")
                                      .StoredIf<&Sample::IsCaptionStored>()
                                      .Prop<&Sample::FValue>(u"Value")
                                      .Prop<&Sample::FBuddy>(u"Buddy")
                                      .Prop<&Sample::FPen>(u"Pen")
                                      .Prop<&Sample::FLines>(u"Lines")
                                      .Prop<&Sample::FWide>(u"Wide")
                                      .Build();
    return info;
}

class DerivedSample : public Sample
{
public:
    static const ClassInfo& StaticClass();
    const ClassInfo& ClassType() const override { return StaticClass(); }
    int32_t FExtra = 7;
};

const ClassInfo& DerivedSample::StaticClass()
{
    // Redeclare gives Count a default of 3 in this class only; the test checks that Sample still
    // reports 0.
    static const ClassInfo info = DescribeClass<DerivedSample, Sample>(u"TDerivedSample")
                                      .Prop<&DerivedSample::FExtra>(u"Extra", 7)
                                      .Redeclare(u"Count", 3)
                                      .Build();
    return info;
}

TEST(ClassInfo, BaseClassPropertiesComeFirstInDeclarationOrder)
{
    const ClassInfo& cls = DerivedSample::StaticClass();
    std::vector<String> names;
    for (const PropInfo& p : cls.Props())
        names.emplace_back(p.Name);
    // Component's Name and Tag come first, then Sample's properties in order, then Extra. Count
    // keeps its base position even though it is redeclared.
    std::vector<String> expected{u"Name",
                                 u"Tag",
                                 u"Flag",
                                 u"Count",
                                 u"Shade",
                                 u"Shades",
                                 u"Ratio",
                                 u"Caption",
                                 u"Value",
                                 u"Buddy",
                                 u"Pen",
                                 u"Lines",
                                 u"Wide",
                                 u"Extra"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(cls.Parent(), &Sample::StaticClass());
    EXPECT_TRUE(cls.InheritsFrom(Component::StaticClass()));
    EXPECT_FALSE(Sample::StaticClass().InheritsFrom(cls));
    // FindProp ignores case, so "count" and "COUNT" both find the property.
    EXPECT_EQ(cls.FindProp(u"count")->Default, 3);                   // redeclared here
    EXPECT_EQ(Sample::StaticClass().FindProp(u"COUNT")->Default, 0); // base unchanged
}

TEST(ClassInfo, KindsFollowTheMemberTypes)
{
    struct Case
    {
        StringView Name;
        PropKind Kind;
    };
    // The bool Flag is described as an Enum, and Tag, inherited from Component, as an Integer.
    const Case cases[] = {{u"Flag", PropKind::Enum},
                          {u"Count", PropKind::Integer},
                          {u"Shade", PropKind::Enum},
                          {u"Shades", PropKind::Set},
                          {u"Ratio", PropKind::Float},
                          {u"Caption", PropKind::Text},
                          {u"Value", PropKind::VariantValue},
                          {u"Buddy", PropKind::ComponentRef},
                          {u"Pen", PropKind::SubObject},
                          {u"Lines", PropKind::Strings},
                          {u"Wide", PropKind::WideStrings},
                          {u"Tag", PropKind::Integer}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Name));
        const PropInfo* p = Sample::StaticClass().FindProp(c.Name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Kind, c.Kind);
    }
    // Flag's ordinal 1 is named True. EnumValue matches without case and returns -1 for an unknown
    // name.
    EXPECT_EQ(Sample::StaticClass().FindProp(u"Flag")->EnumName(1), u"True");
    EXPECT_EQ(Sample::StaticClass().FindProp(u"Shade")->EnumValue(u"SHGREY"), 2);
    EXPECT_EQ(Sample::StaticClass().FindProp(u"Shade")->EnumValue(u"shBlue"), -1);
    EXPECT_EQ(Sample::StaticClass().FindProp(u"Missing"), nullptr);
}

TEST(ClassInfo, GetAndSetThroughDescriptions)
{
    Sample s;
    const ClassInfo& cls = s.ClassType();
    cls.FindProp(u"Flag")->Set(s, int64_t(0));
    cls.FindProp(u"Count")->Set(s, int64_t(12));
    cls.FindProp(u"Shade")->Set(s, int64_t(2));
    // The set is given as a bit mask: 5 is binary 101, so bits 0 and 2 select shLight and shGrey.
    cls.FindProp(u"Shades")->Set(s, int64_t(5));
    cls.FindProp(u"Ratio")->Set(s, 2.5);
    cls.FindProp(u"Caption")->Set(s, String(u"hello"));
    cls.FindProp(u"Value")->Set(s, Variant(u"v"));
    EXPECT_FALSE(s.FFlag);
    EXPECT_EQ(s.FCount, 12);
    EXPECT_EQ(s.FShade, Shade::shGrey);
    EXPECT_TRUE(s.FShades.Contains(Shade::shLight) && s.FShades.Contains(Shade::shGrey));
    EXPECT_EQ(s.FRatio, 2.5);
    EXPECT_EQ(s.FCaption, u"hello");
    EXPECT_EQ(PropOrdinal(cls.FindProp(u"Count")->Get(s)), 12);
    EXPECT_EQ(PropString(cls.FindProp(u"Caption")->Get(s)), u"hello");
    EXPECT_EQ(PropObject(cls.FindProp(u"Pen")->Get(s)), &s.FPen);

    // Sub-objects are reached mutable through Get, so dotted paths can be walked.
    auto* pen = static_cast<Pen*>(PropObject(cls.FindProp(u"Pen")->Get(s)));
    // The pen is changed through its own ClassInfo, so the write lands in s.FPen.
    pen->ClassType().FindProp(u"Width")->Set(*pen, 3.0);
    EXPECT_EQ(s.FPen.FWidth, 3.0);
}

TEST(ClassInfo, ValuesOutsideTheTypeAreRefusedAndNothingIsStored)
{
    Sample s;
    const ClassInfo& cls = s.ClassType();
    struct Case
    {
        StringView Prop;
        PropValue Value;
    };
    // Shade 3 is past the last ordinal 2, and -1 is below the first. Flag 2 is neither 0 nor 1,
    // and Shades 8 sets bit 3 of a three-member set. Count is given text instead of a number, and
    // Pen is given a StringList, which is not a Pen.
    const Case cases[] = {{u"Shade", int64_t(3)},
                          {u"Shade", int64_t(-1)},
                          {u"Flag", int64_t(2)},
                          {u"Shades", int64_t(8)},
                          {u"Count", String(u"12")},
                          {u"Count", int64_t(-4)}, // the setter's own check
                          {u"Pen", static_cast<Persistent*>(&s.FLines)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Prop));
        EXPECT_THROW(cls.FindProp(c.Prop)->Set(s, c.Value), EConvertError);
    }
    // After every refusal, each field still holds its initial value.
    EXPECT_EQ(s.FShade, Shade::shLight);
    EXPECT_TRUE(s.FFlag);
    EXPECT_TRUE(s.FShades.Empty());
    EXPECT_EQ(s.FCount, 0);
}

TEST(ClassInfo, StoredConditionAndReadOnlyName)
{
    Sample s;
    const PropInfo* caption = s.ClassType().FindProp(u"Caption");
    EXPECT_TRUE(caption->IsStored(s));
    s.FCaption = u"none";
    EXPECT_FALSE(caption->IsStored(s));
    // Name is never stored, while Tag is.
    EXPECT_FALSE(s.ClassType().FindProp(u"Name")->IsStored(s));
    EXPECT_TRUE(s.ClassType().FindProp(u"Tag")->IsStored(s));
}

TEST(ClassInfo, FactoryCreatesTheDescribedClass)
{
    // The factory builds the most derived class, and Create on the abstract TPersistent throws.
    std::unique_ptr<Persistent> made = DerivedSample::StaticClass().Create();
    ASSERT_NE(dynamic_cast<DerivedSample*>(made.get()), nullptr);
    EXPECT_EQ(&made->ClassType(), &DerivedSample::StaticClass());
    ExpectError([] { Persistent::StaticClass().Create(); },
                "Exception",
                "Cannot create an instance of the abstract class TPersistent");
}

TEST(ComponentLink, EmptiesWhenTheTargetIsDestroyed)
{
    auto target = std::make_unique<Sample>();
    Sample a;
    Sample b;
    a.FBuddy = target.get();
    // A link set through the property takes a Persistent pointer and must reach the same target as
    // direct assignment.
    b.ClassType().FindProp(u"Buddy")->Set(b, static_cast<Persistent*>(target.get()));
    ComponentLink<Sample> copy = a.FBuddy;
    EXPECT_EQ(b.FBuddy.Get(), target.get());
    // Destroying the target empties every link to it, including the copy and the one set through
    // the description.
    target.reset();
    EXPECT_EQ(a.FBuddy.Get(), nullptr);
    EXPECT_EQ(b.FBuddy.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(PropObject(a.ClassType().FindProp(u"Buddy")->Get(a)), nullptr);
}

TEST(ComponentLink, ALinkDestroyedFirstLeavesTheTargetConsistent)
{
    Sample target;
    {
        // The three links are destroyed before the target, which must still accept a new link
        // afterwards.
        ComponentLink<Sample> first(&target);
        ComponentLink<Sample> second(&target);
        ComponentLink<Sample> third(&target);
    }
    ComponentLink<Sample> later(&target);
    EXPECT_EQ(later.Get(), &target);
}

TEST(Component, NamesAreUniqueInTheOwnerWithoutCase)
{
    Component owner;
    // InsertOwned takes ownership and returns the inserted component as a raw pointer.
    auto* a = static_cast<Sample*>(owner.InsertOwned(std::make_unique<Sample>()));
    auto* b = static_cast<Sample*>(owner.InsertOwned(std::make_unique<Sample>()));
    a->SetName(u"Orders");
    EXPECT_EQ(owner.FindComponent(u"ORDERS"), a);
    // The clash is found without case. The failed rename leaves b with its empty name.
    ExpectError(
        [&] { b->SetName(u"orders"); }, "Exception", "A component named orders already exists");
    EXPECT_EQ(b->Name(), u"");
    // Renaming a frees "Orders", so b can then take "orders".
    a->SetName(u"Items");
    EXPECT_EQ(owner.FindComponent(u"orders"), nullptr);
    b->SetName(u"orders");
    EXPECT_EQ(owner.FindComponent(u"Orders"), b);
    EXPECT_EQ(owner.ComponentCount(), 2u);
}

TEST(Component, ScopesSurviveManyRemovalsAndKeepJoiningOrder)
{
    Component owner;
    std::vector<std::unique_ptr<Sample>> members;
    for (int i = 0; i < 100; ++i) {
        members.push_back(std::make_unique<Sample>());
        members.back()->SetName(u"C" + IntToStr(i));
        owner.InsertComponent(members.back().get());
    }
    // Destroying the even-numbered members removes them from the owner, leaving 50 in joining
    // order, from C1 to C99.
    for (int i = 0; i < 100; i += 2)
        members[size_t(i)].reset();
    std::vector<Component*> left = owner.Components();
    ASSERT_EQ(left.size(), 50u);
    EXPECT_EQ(left.front()->Name(), u"C1");
    EXPECT_EQ(left.back()->Name(), u"C99");
    EXPECT_EQ(owner.FindComponent(u"c51"), members[51].get());
    EXPECT_EQ(owner.FindComponent(u"c50"), nullptr);
}

TEST(Component, AnOwnerThatGoesFirstReleasesItsMembers)
{
    // The member outlives its owner, and the owner's destruction sets the member's Owner to null.
    auto member = std::make_unique<Sample>();
    {
        Component owner;
        owner.InsertComponent(member.get());
        EXPECT_EQ(member->Owner(), &owner);
    }
    EXPECT_EQ(member->Owner(), nullptr);
}

TEST(StringList, TextSplitsAtEveryBreakAndJoinsWithCrLf)
{
    struct Case
    {
        StringView Text;
        std::vector<String> Lines;
    };
    // CR, LF and CRLF each end a line, and a trailing break adds no empty line. "\n\r" counts as
    // two breaks, so an empty line lies between them. U+2028 and vertical tab are not breaks.
    const Case cases[] = {{u"", {}},
                          {u"a", {u"a"}},
                          {u"a\r\n", {u"a"}},
                          {u"a\r\nb\rc\nd", {u"a", u"b", u"c", u"d"}},
                          {u"\n\n", {u"", u""}},
                          {u"a\n\rb", {u"a", u"", u"b"}},
                          {u"a\u2028b\u000Bc", {u"a\u2028b\u000Bc"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Text));
        StringList list;
        list.SetText(c.Text);
        EXPECT_EQ(list.Lines(), c.Lines);
    }
    StringList list;
    list.SetText(u"x\ny");
    // Text ends every line with CRLF, the last one included.
    EXPECT_EQ(list.Text(), u"x\r\ny\r\n");
}

// The joined text is kept between reads; every kind of change must show in the next read,
// including a text set from the list's own text.
TEST(StringList, TextFollowsEveryChange)
{
    StringList list;
    list.SetText(u"x\ny");
    EXPECT_EQ(list.Text(), u"x\r\ny\r\n");
    StringList other;
    other.SetText(u"o");
    // The changes apply in order to the same list, and each expected text is what the list holds
    // after that step.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"x\r\ny\r\nz\r\n", [&] { list.Add(u"z"); }},
        {"", [&] { list.Clear(); }},
        {"p\r\nq\r\n",
         [&] {
             list.SetLines({u"p", u"q"});
         }},
        {"p\r\nq\r\n", [&] { list.SetText(list.Text()); }},
        {"o\r\n", [&] { list.Assign(other); }},
        {"o\r\no\r\n", [&] { list.SetText(list.Text() + list.Text()); }},
    };
    for (const auto& [expected, change] : changes) {
        change();
        EXPECT_EQ(ToUtf8(list.Text()), expected);
    }
}

// A list keeps the form it was given (text or lines) and makes the other on demand: reads of
// either form must agree after every kind of change.
TEST(StringList, LinesFollowTheTextAndTheTextTheLines)
{
    StringList list;
    list.SetText(u"a\r\nb");
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list[1], u"b");
    list.Add(u"c");
    EXPECT_EQ(list.Text(), u"a\r\nb\r\nc\r\n");
    // substr(3) drops "a\r\n", leaving "b\r\nc\r\n".
    list.SetText(StringView(list.Text()).substr(3)); // a part of its own text
    EXPECT_EQ(list.Lines(), (std::vector<String>{u"b", u"c"}));
    StringList copy;
    copy.Assign(list);
    list.SetText(u"");
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(copy.Lines(), (std::vector<String>{u"b", u"c"}));
    StringList fromLines;
    fromLines.SetLines({u"b", u"c"});
    // Equality compares lines, whether a list was given text or lines.
    EXPECT_TRUE(copy == fromLines);
    EXPECT_FALSE(list == fromLines);
    const String saved = copy.Text();
    copy.SetText(u"x");
    // RestoreText brings back the saved text, and the lines follow it.
    copy.RestoreText(saved);
    EXPECT_EQ(copy.Lines(), (std::vector<String>{u"b", u"c"}));
    // Lines set whole keep a break inside them through a copy, whether or not the text was read.
    fromLines.SetLines({u"a\r\nb"});
    (void)fromLines.Text();
    copy.Assign(fromLines);
    EXPECT_EQ(copy.Lines(), (std::vector<String>{u"a\r\nb"}));
}

TEST(ClassRegistry, FindsByNameWithoutCase)
{
    ClassRegistry registry;
    // A second registration of the same class adds no entry, so Classes ends with two.
    registry.Register(Sample::StaticClass());
    registry.Register(Sample::StaticClass());
    registry.Register(DerivedSample::StaticClass());
    EXPECT_EQ(registry.Find(u"tsample"), &Sample::StaticClass());
    EXPECT_EQ(registry.Find(u"TDERIVEDSAMPLE"), &DerivedSample::StaticClass());
    EXPECT_EQ(registry.Find(u"NotAClass"), nullptr);
    EXPECT_EQ(registry.Classes().size(), 2u);
}

} // namespace
} // namespace vl
