// Gradient views: a rectangle filled with colour steps from a begin to an end colour in one of
// six shapes, embedded by the PDF writer as an image.
#pragma once

#include "model/view.h"

#include <array>
#include <span>

namespace vl {

class ClassRegistry;

enum class TvlxGradientStyle
{
    gsHorizontal,
    gsVertical,
    gsElliptic,
    gsRectangle,
    gsVertCenter,
    gsHorizCenter
};
inline constexpr std::array<StringView, 6> GradientStyleNames{u"gsHorizontal",
                                                              u"gsVertical",
                                                              u"gsElliptic",
                                                              u"gsRectangle",
                                                              u"gsVertCenter",
                                                              u"gsHorizCenter"};
constexpr std::span<const StringView> EnumNames(TvlxGradientStyle)
{
    return GradientStyleNames;
}

// Channel by channel: begin + MulDiv(step, end - begin, divisor), kept to 8 bits. A divisor of
// 0 gives the begin colour.
TColor GradientStepColor(TColor begin, TColor end, int step, int divisor);

class TvlxGradientView : public TvlxView
{
public:
    static const ClassInfo& StaticClass();
    const ClassInfo& ClassType() const override { return StaticClass(); }

    TColor BeginColor() const { return FBeginColor; }
    void SetBeginColor(TColor value) { FBeginColor = value; }
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor value) { FEndColor = value; }
    TvlxGradientStyle Style() const { return FStyle; }
    void SetStyle(TvlxGradientStyle value) { FStyle = value; }
    // The colour halfway (step 127 of 255) between the begin and end colours.
    TColor MiddleColor() const;

    // The fill, then the frame; there is no separate background.
    void Draw(RasterSurface& canvas,
              double scaleX,
              double scaleY,
              double offsetX,
              double offsetY) override;

private:
    TColor FBeginColor = clWhite;
    TColor FEndColor = 8421504;
    TvlxGradientStyle FStyle = TvlxGradientStyle::gsHorizontal;
};

void RegisterGradientClasses(ClassRegistry& registry);

} // namespace vl
