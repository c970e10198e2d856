// Gradient views: properties and the six fills.
#include "objects/gradient_view.h"

#include "base/whole_number.h"
#include "platform/canvas/raster_surface.h"
#include "platform/component/class_builder.h"
#include "platform/component/class_registry.h"
#include "platform/images/bitmap.h"

#include <cstdlib>

namespace vl {

namespace {

// a x b / c rounded to the nearest, halves away from zero.
int MulDiv(int a, int b, int c)
{
    // The product is taken in 64 bits so a * b cannot overflow. Rounding works on magnitudes,
    // (2|p| + |c|) / 2|c| being |p| / |c| plus one half, truncated, and the sign is restored
    // after. Example: 1 x 3 / 2 gives q = (6 + 2) / 4 = 2; with a = -1 the result is -2.
    const int64_t p = int64_t(a) * b;
    const int64_t q = (std::llabs(p) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
    return int((p < 0) != (c < 0) ? -q : q);
}

// A pixel coordinate truncated toward zero; the ellipse and rectangle steps stay within a
// quarter of the view's size beyond it, so saturation only guards against a wild size.
int Pixel(double coordinate)
{
    return CheckedToInt<int>(coordinate, OutOfRange::Saturate);
}

int Channel(TColor color, int shift)
{
    return (color >> shift) & 0xFF;
}

} // namespace

TColor GradientStepColor(TColor begin, TColor end, int step, int divisor)
{
    // Needed by the centre styles: a view 1 pixel high or wide gives n = 0 there.
    if (divisor == 0) return begin & 0xFFFFFF;
    TColor out = 0;
    for (int shift : {0, 8, 16}) {
        const int b = Channel(begin, shift);
        const int e = Channel(end, shift);
        // Each of the three low bytes is blended on its own and OR-ed back at its shift, so the
        // top byte of the result is 0. Per channel, begin 0 and end 255 at step 127 of 255 give
        // MulDiv(127, 255, 255) = 127.
        out |= ((b + MulDiv(step, e - b, divisor)) & 0xFF) << shift;
    }
    return out;
}

const ClassInfo& TvlxGradientView::StaticClass()
{
    using G = TvlxGradientView;
    // Color reads MiddleColor and is not stored, so a saved report keeps only the begin and end
    // colours.
    static const ClassInfo info =
        DescribeClass<G, TvlxView>(u"TvlxGradientView")
            .Prop<&G::BeginColor, &G::SetBeginColor>(u"BeginColor", clWhite)
            .Prop<&G::MiddleColor, &G::SetColor>(u"Color")
            .NotStored()
            .Prop<&G::EndColor, &G::SetEndColor>(u"EndColor", 8421504)
            .Prop<&G::Frame, &G::SetFrame>(u"Frame")
            .Prop<&G::Style, &G::SetStyle>(u"Style", TvlxGradientStyle::gsHorizontal)
            .Build();
    return info;
}

TColor TvlxGradientView::MiddleColor() const
{
    return GradientStepColor(FBeginColor, FEndColor, 127, 255);
}

void TvlxGradientView::Draw(
    RasterSurface& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    // Every style reads FDrawRect after CalcDrawRect for these scales and offsets, and fills
    // nothing when the rectangle is empty.
    CalcDrawRect(scaleX, scaleY, offsetX, offsetY);
    const IntRect& r = FDrawRect;
    const int x0 = r.Left, y0 = r.Top;
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    auto step = [&](int i, int divisor) {
        return uint32_t(GradientStepColor(FBeginColor, FEndColor, i, divisor));
    };
    if (w > 0 && h > 0) {
        switch (FStyle) {
        case TvlxGradientStyle::gsHorizontal:
            // Strip i runs from MulDiv(i, w, 256) to MulDiv(i + 1, w, 256), so the last strip ends
            // exactly at w. Below 256 pixels some strips are empty: with w = 100, strip 0 runs
            // from 0 to 0.
            for (int i = 0; i < 256; ++i)
                canvas.FillRect({x0 + MulDiv(i, w, 256), y0, x0 + MulDiv(i + 1, w, 256), y0 + h},
                                step(i, 255));
            break;
        case TvlxGradientStyle::gsVertical:
            for (int i = 0; i < 256; ++i)
                canvas.FillRect({x0, y0 + MulDiv(i, h, 256), x0 + w, y0 + MulDiv(i + 1, h, 256)},
                                step(i, 255));
            break;
        case TvlxGradientStyle::gsElliptic: {
            // Drawn on a bitmap of the view's size, so the outer ellipses stay inside it.
            RasterSurface ellipses(w, h);
            const RasterPen none{NoColor, 0, 0};
            // Ellipse 0 overhangs each side by a quarter of the size, and each step moves every
            // edge inward by dx (dy), so ellipse 155 collapses to the centre. The break stops at
            // the first empty box.
            const double dx = (w / 4.0 + w / 2.0) / 155;
            const double dy = (h / 4.0 + h / 2.0) / 155;
            for (int i = 0; i < 156; ++i) {
                const IntRect box{Pixel(-w / 4.0 + i * dx),
                                  Pixel(-h / 4.0 + i * dy),
                                  Pixel(w + w / 4.0 - i * dx),
                                  Pixel(h + h / 4.0 - i * dy)};
                if (box.Right <= box.Left || box.Bottom <= box.Top) break;
                ellipses.Ellipse(box, step(i, 155), none);
            }
            // The surface is copied pixel by pixel into a bitmap, low, middle and high bytes
            // passed in that order, and drawn over the view's rectangle.
            Bitmap pixels(w, h);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const uint32_t c = ellipses.PixelColor(x, y);
                    pixels.Data()[size_t(y) * size_t(w) + size_t(x)] =
                        PremultipliedArgb(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
                }
            }
            canvas.DrawBitmap(pixels, r, false, r);
            break;
        }
        case TvlxGradientStyle::gsRectangle:
            for (int i = 0; i < 256; ++i) {
                // Rectangle i is inset by (i + 1) / 255 of half the size. The loop ends once an
                // inset reaches half the width or height.
                const int ix = Pixel((i + 1) * (w / 2.0) / 255);
                const int iy = Pixel((i + 1) * (h / 2.0) / 255);
                if (2 * ix >= w || 2 * iy >= h) break;
                canvas.FillRect({x0 + ix, y0 + iy, x0 + w - ix, y0 + h - iy}, step(i, 255));
            }
            break;
        case TvlxGradientStyle::gsVertCenter: {
            // Rows k and h - 1 - k take step k of n = h / 2, so the edges are the begin colour and
            // the middle the end colour. With h = 5 the pairs are rows 0 and 4, 1 and 3, then row
            // 2 twice.
            const int n = h / 2;
            for (int k = 0; k <= n; ++k) {
                const uint32_t c = step(k, n);
                canvas.FillRect({x0, y0 + k, x0 + w, y0 + k + 1}, c);
                canvas.FillRect({x0, y0 + h - 1 - k, x0 + w, y0 + h - k}, c);
            }
            break;
        }
        case TvlxGradientStyle::gsHorizCenter: {
            const int n = w / 2;
            for (int k = 0; k <= n; ++k) {
                const uint32_t c = step(k, n);
                canvas.FillRect({x0 + k, y0, x0 + k + 1, y0 + h}, c);
                canvas.FillRect({x0 + w - 1 - k, y0, x0 + w - k, y0 + h}, c);
            }
            break;
        }
        }
    }
    DrawFrame(canvas);
}

void RegisterGradientClasses(ClassRegistry& registry)
{
    registry.Register(TvlxGradientView::StaticClass());
}

} // namespace vl
