// Check box views: a mark for a Boolean value taken from a table field or an expression. The PDF
// writer embeds the drawing as an image, or writes its own vector check mark when asked to.
#pragma once

#include "model/view.h"

#include <array>
#include <span>

namespace vl {

class ClassRegistry;

enum class TvlxCheckStyle
{
    csCross,
    csCheck,
    csLineCross,
    csPlus
};
inline constexpr std::array<StringView, 4> CheckStyleNames{
    u"csCross", u"csCheck", u"csLineCross", u"csPlus"};
constexpr std::span<const StringView> EnumNames(TvlxCheckStyle)
{
    return CheckStyleNames;
}

enum class TvlxUncheckStyle
{
    usEmpty,
    usCross,
    usLineCross,
    usMinus
};
inline constexpr std::array<StringView, 4> UncheckStyleNames{
    u"usEmpty", u"usCross", u"usLineCross", u"usMinus"};
constexpr std::span<const StringView> EnumNames(TvlxUncheckStyle)
{
    return UncheckStyleNames;
}

class TvlxCheckBoxView : public TvlxView
{
public:
    // 5 millimetres square.
    TvlxCheckBoxView();

    static const ClassInfo& StaticClass();
    const ClassInfo& ClassType() const override { return StaticClass(); }

    bool Checked() const { return FChecked; }
    void SetChecked(bool value) { FChecked = value; }
    TvlxCheckStyle CheckStyle() const { return FCheckStyle; }
    void SetCheckStyle(TvlxCheckStyle value) { FCheckStyle = value; }
    TvlxUncheckStyle UncheckStyle() const { return FUncheckStyle; }
    void SetUncheckStyle(TvlxUncheckStyle value) { FUncheckStyle = value; }
    TColor CheckColor() const { return FCheckColor; }
    void SetCheckColor(TColor value) { FCheckColor = value; }
    const String& Expression() const { return FExpression; }
    void SetExpression(const String& value) { FExpression = value; }

    // The state from the data field (null is unchecked), else from the expression.
    void GetData() override;
    // Background, mark, frame.
    void Draw(RasterSurface& canvas,
              double scaleX,
              double scaleY,
              double offsetX,
              double offsetY) override;

private:
    bool FChecked = true;
    TvlxCheckStyle FCheckStyle = TvlxCheckStyle::csCross;
    TvlxUncheckStyle FUncheckStyle = TvlxUncheckStyle::usEmpty;
    TColor FCheckColor = clBlack;
    String FExpression;
};

void RegisterCheckBoxClasses(ClassRegistry& registry);

} // namespace vl
