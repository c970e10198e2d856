// Registered functions, classes and objects as scripts see them.
#include "script/script.h"
#include "support/expect_error.h"

#include <gtest/gtest.h>

namespace vl {

namespace {

struct Point
{
    int64_t X = 0;
    int64_t Items[3] = {10, 20, 30};
};

// The instance arrives as a const pointer, and the cast back is needed because SetX writes through
// it. Every registered instance here is a Point.
Point& PointOf(TsbMethodCall& call)
{
    return *const_cast<Point*>(static_cast<const Point*>(call.Instance));
}

Variant GetX(TsbMethodCall& call)
{
    return VarFromInt(PointOf(call).X);
}

Variant SetX(TsbMethodCall& call)
{
    PointOf(call).X = call.Args[0].ToInt64();
    return Variant();
}

Variant GetItem(TsbMethodCall& call)
{
    // Items takes one index argument. % 3 keeps non-negative indexes within the three elements.
    return VarFromInt(PointOf(call).Items[call.Args[0].ToInt64() % 3]);
}

Variant Shifted(TsbMethodCall& call)
{
    return VarFromInt(PointOf(call).X + call.Args[0].ToInt64());
}

// One callback for a group, dispatching on the upper-cased name.
Variant Group(TsbMethodCall& call)
{
    // Names arrive upper-cased. Any name not matched here, such as ADDUP, falls through to the
    // addition.
    if (call.Name == u"TWICE") return VarMul(call.Args[0], Variant(int32_t(2)));
    if (call.Name == u"SWAP") {
        // Swap declares var parameters, so swapping the argument slots changes the caller's
        // variables.
        std::swap(call.Args[0], call.Args[1]);
        return Variant::Null();
    }
    if (call.Name == u"TEXTOF") // a macro: receives the argument's source text
        return call.Args[0];
    return VarAdd(call.Args[0], call.Args[1]);
}

// "is" checks are answered by class name alone; the instance pointer is ignored.
bool IsPoint(void*, const void*, StringView className)
{
    return className == u"TPoint" || className == u"TObject";
}

class ClassesTest : public ::testing::Test
{
protected:
    // A fresh script for each program, with the registrations.
    void Register(TsbScript& script)
    {
        TsbScript& Script = script;
        TsbClassItem& base = Script.AddClass(u"TObject", u"");
        (void)base;
        TsbClassItem& cls = Script.AddClass(u"TPoint", u"TObject");
        cls.AddProperty({u"X", TsbVarType::vtInt, u"Integer", 0, GetX, SetX, nullptr});
        // The true argument makes Items the default property, so P[1] reads Items[1]. It has no
        // setter.
        cls.AddProperty({u"Items", TsbVarType::vtInt, u"Integer", 1, GetItem, nullptr, nullptr},
                        true);
        cls.AddMethod(u"function Shifted(d: Integer): Integer", Shifted, nullptr);
        // P refers to the fixture's Pt, so a script's writes to P.X show up in Pt.
        Script.AddObject(u"P", &Pt, u"TPoint");
        Script.AddMethod(u"function Twice(v: Variant): Variant", Group, nullptr, u"ctOther");
        Script.AddMethod(u"procedure Swap(var a, b: Variant)", Group, nullptr, u"ctOther");
        // A macrofunction receives its argument's source text instead of its value, so TextOf(1
        // div 0) never divides.
        Script.AddMethod(u"macrofunction TextOf(Expr: Variant): String", Group);
        // b defaults to 5, so AddUp(1) is 6 and AddUp(1, 1) is 2, which makes 8.
        Script.AddMethod(u"function AddUp(a: Variant; b: Variant = 5): Variant", Group);
        Script.SetInstanceOf(IsPoint, nullptr);
    }

    std::string Run(StringView source)
    {
        TsbScript Script;
        Register(Script);
        for (const auto& [name, object] : Extra)
            Script.AddObject(name, object, u"TPlain");
        if (!Extra.empty()) Script.AddClass(u"TPlain", u"");
        Script.SetLines(String(source));
        // Compile errors come back as the message and a row:column position. Run-time Exceptions
        // come back as their message. Otherwise the result is the text of the script variable r.
        if (!Script.Compile())
            return "error: " + ToUtf8(Script.ErrorMsg()) + " at " + ToUtf8(Script.ErrorPos());
        try {
            Script.Execute();
        } catch (const Exception& e) {
            return std::string("error: ") + e.what();
        }
        return ToUtf8(Script.Find(u"r")->Value().ToText());
    }

    Point Pt;
    std::vector<std::pair<String, const void*>> Extra;
};

} // namespace

TEST_F(ClassesTest, MembersMethodsAndDefaultProperty)
{
    // P.X is 4, so 4 * 10 + (4 + 1) + Items[1] = 40 + 5 + 20 = 65.
    EXPECT_EQ(Run(u"var r: Integer; begin P.X := 4; r := P.X * 10 + P.Shifted(1) + P[1] end."),
              "65");
    EXPECT_EQ(Pt.X, 4);
}

TEST_F(ClassesTest, WithStatementFindsMembersFirst)
{
    // Inside "with P", X and Items resolve to P's members: 7 + Items[2], which is 30, gives 37.
    EXPECT_EQ(Run(u"var r: Integer; begin with P do begin X := 7; r := X + Items[2] end end."),
              "37");
}

TEST_F(ClassesTest, IsAsksTheHost)
{
    EXPECT_EQ(Run(u"var r: Boolean; begin r := P is TObject end."), "True");
    EXPECT_EQ(Run(u"var r: Variant; begin r := 1; r := r is TObject end."), "False");
}

TEST_F(ClassesTest, RegisteredFunctions)
{
    EXPECT_EQ(Run(u"var r: Variant; begin r := Twice(21) end."), "42");
    // After the swap, r is 2 and s is 1, giving 21.
    EXPECT_EQ(Run(u"var r, s: Variant; begin r := 1; s := 2; Swap(r, s); r := r * 10 + s end."),
              "21");
    EXPECT_EQ(Run(u"var r: Variant; begin r := TextOf( 1 div 0 ) end."), "1 div 0");
    EXPECT_EQ(Run(u"var r: Variant; begin r := AddUp(1) + AddUp(1, 1) end."), "8");
    // Positions point at the unknown member or at the bracket after a property that has no index.
    EXPECT_EQ(Run(u"var r: Variant; begin r := P.Nope end."),
              "error: Undeclared identifier: 'Nope' at 1:30");
    EXPECT_EQ(Run(u"var r: Variant; begin r := P.X[1] end."), "error: Array type required at 1:31");
}

TEST_F(ClassesTest, ClassesWithoutDefaultProperty)
{
    int plain = 0;
    Extra.emplace_back(u"Q", &plain);
    // TPlain has no default property and no members, so neither indexing Q nor reading Q.X
    // compiles.
    EXPECT_EQ(Run(u"var r: Variant; begin r := Q[1] end."),
              "error: Class TPlain does not have a default property at 1:29");
    EXPECT_EQ(Run(u"var r: Variant; begin r := Q.X end."),
              "error: Undeclared identifier: 'X' at 1:30");
}

TEST(MethodDeclaration, ParsesTheDeclarationForms)
{
    TsbScript script;
    const auto& m = script.AddMethod(
        u"function SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant", Group);
    EXPECT_TRUE(m.HasResult);
    EXPECT_EQ(m.Params.size(), 3u);
    // Only Expr has no default, so one argument is required.
    EXPECT_EQ(m.RequiredCount(), 1u);
    EXPECT_EQ(ToUtf8(m.UpperName), "SUM");
    const auto& p = script.AddMethod(u"procedure DecodeDate(Date: TDateTime; var Year, Month, "
                                     u"Day: Word)",
                                     Group);
    EXPECT_FALSE(p.HasResult);
    ASSERT_EQ(p.Params.size(), 4u);
    EXPECT_TRUE(p.Params[3].ByRef);
    // TDateTime maps to vtFloat. The trailing semicolon in the next declaration is accepted.
    EXPECT_EQ(p.Params[0].Kind, TsbVarType::vtFloat);
    const auto& s = script.AddMethod(u"function StrToBool(const S: string): Boolean;", Group);
    EXPECT_EQ(s.Kind(), TsbVarType::vtBool);
    // A default may be a literal or a named constant: varString becomes 256. An unknown name
    // leaves the default null and the parameter not optional.
    const auto& d = script.AddMethod(u"function F(a: Integer = -2; b: String = 'x'; c: Integer = "
                                     u"varString; e: Integer = Unknown): Integer",
                                     Group);
    EXPECT_EQ(ToUtf8(d.Params[0].Default.ToText()), "-2");
    EXPECT_EQ(ToUtf8(d.Params[1].Default.ToText()), "x");
    EXPECT_EQ(ToUtf8(d.Params[2].Default.ToText()), "256");
    EXPECT_TRUE(d.Params[3].Default.IsNull());
    EXPECT_FALSE(d.Params[3].Optional);
    ExpectError([&] { script.AddMethod(u"func F", Group); },
                "Exception",
                "Invalid method declaration: func F");
}

TEST(ScriptItems, LaterItemsWinAndOwnersClearTheirs)
{
    TsbScript parent, child;
    // child falls back to parent for names it lacks, and lookups ignore case.
    child.SetParent(&parent);
    parent.AddConst(u"Name", u"Integer", Variant(int32_t(1)));
    EXPECT_EQ(child.Find(u"name")->Value().ToInt64(), 1);
    int owner = 0;
    // An item added while an owner mark is set belongs to that owner. The later NAME hides the
    // earlier Name until ClearItems removes that owner's items.
    parent.SetOwnerMark(&owner);
    parent.AddConst(u"NAME", u"Integer", Variant(int32_t(2)));
    parent.SetOwnerMark(nullptr);
    EXPECT_EQ(child.Find(u"Name")->Value().ToInt64(), 2);
    EXPECT_EQ(child.FindLocal(u"Name"), nullptr);
    parent.ClearItems(&owner);
    EXPECT_EQ(child.Find(u"Name")->Value().ToInt64(), 1);
    // varArray is found with the value 8192 even though the test never adds it.
    EXPECT_EQ(child.Find(u"varArray")->Value().ToInt64(), 8192);
}

} // namespace vl
