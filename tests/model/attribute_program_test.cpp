/*
 * Checks that an AttributeProgram built from a base attribute description sets up a view object
 * the same way TvlxXMLSerializer does when it reads the base and the extra attributes together.
 * Each case builds the reference object from one text made of the class name, the base and the
 * differences. It then applies the program to a fresh object twice and compares the attributes
 * written back and the error lists. The cases cover dotted sub-object names, enumerations,
 * repeated attributes, bad values, unknown names and malformed text. One program is also reused on
 * a class other than the one it was resolved for.
 */
#include "model/attribute_program.h"
#include "model/line_view.h"
#include "model/memo_view.h"
#include "view_fixture.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

using test::ViewTree;

struct Case
{
    const char16_t* Label;
    const char16_t* Base; // the description decoded once
    const char16_t* More; // the differences read each time
};

// Everything the serializer would apply to `obj`, written back as attribute text.
String Written(const TvlxComponent& obj)
{
    TvlxXMLSerializer writer;
    return writer.WriteComponentStr(obj);
}

// Reads the object the serializer's way and the program's way (twice, so the second use runs
// from the resolved names) and expects the same object and the same errors every time.
template <class View>
void ExpectSameAsSerializer(ViewTree& tree, AttributeProgram& program, const Case& c)
{
    SCOPED_TRACE(ToUtf8(c.Label));
    TvlxXMLSerializer reference;
    String text = String(View::StaticClass().Name()) + u" " + c.Base + u" " + c.More;
    TvlxComponent* expected = reference.ReadComponentStr(tree.Band, text, true);
    ASSERT_NE(expected, nullptr);

    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        TvlxXMLSerializer serializer;
        auto* obj = TvlxComponent::Create<View>(tree.Band);
        // The object is marked as loading while the program applies and is then told it has
        // loaded, so both paths reach the same after-load state before they are written out.
        obj->SetLoading(true);
        program.Apply(*obj, c.More, serializer);
        obj->SetLoading(false);
        obj->Loaded();
        EXPECT_EQ(ToUtf8(Written(*obj)), ToUtf8(Written(*expected)));
        // The errors must match too: each bad value or unknown name must produce the same entries
        // as the serializer reports, not more and not fewer.
        EXPECT_EQ(serializer.Errors(), reference.Errors());
    }
}

const Case MemoCases[] = {
    {u"bounds and text",
     u"l=\"10\" t=\"20\" w=\"30,5\" h=\"40\" Text=\"a&#38;b\"",
     u"t=\"25.5\" u=\"second\""},
    {u"dotted sub-objects and enumerations",
     u"Font.Name=\"Arial\" Font.Style=\"1\" Frame.Typ=\"15\" Frame.TopLine.Color=\"255\" "
     u"HAlign=\"haRight\" VAlign=\"2\"",
     u"Font.Size=\"14\" HAlign=\"haCenter\""},
    {u"later attributes win", u"GapX=\"3\" WordWrap=\"False\"", u"GapX=\"5\" WordWrap=\"True\""},
    {u"bad values cost only themselves",
     u"GapX=\"abc\" Rotation=\"x\" HAlign=\"haNowhere\" GapY=\"4\"",
     u"t=\"oops\" h=\"12\" Font.Size=\"big\""},
    {u"names that set nothing",
     u"NoSuchProp=\"1\" Font.NoSuch=\"2\" GapX.Inner=\"3\" Font.=\"4\" DataSet=\"Other\"",
     u"Unknown=\"5\" x=\"plain\""},
    {u"malformed text ends the walk", u"GapX=\"2\"", u"h=\"9\" broken GapY=\"3\""},
};

TEST(AttributeProgram, AppliesAsTheSerializerReads)
{
    ViewTree tree;
    for (const Case& c : MemoCases) {
        AttributeProgram program(c.Base);
        ExpectSameAsSerializer<TvlxMemoView>(tree, program, c);
    }
}

TEST(AttributeProgram, AnObjectOfAnotherClassTakesTheSerializerPath)
{
    ViewTree tree;
    const Case c{u"resolved on a text view, applied to a line",
                 u"l=\"5\" Frame.Width=\"2\" "
                 u"HAlign=\"haRight\" Text=\"t\"",
                 u"w=\"50\" Diagonal=\"True\""};
    AttributeProgram program(c.Base);
    ExpectSameAsSerializer<TvlxMemoView>(tree, program, c);
    ExpectSameAsSerializer<TvlxLineView>(tree, program, c);
}

} // namespace
} // namespace vl
