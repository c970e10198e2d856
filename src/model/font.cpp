// Fonts of report objects.
#include "model/font.h"

#include "base/fast_cast.h"
#include "platform/component/class_builder.h"

namespace vl {

const ClassInfo& TvlxFont::StaticClass()
{
    // The description is built on the first call and shared after that. The defaults given here
    // (default charset, black, size 10, empty style set) match the field initialisers in the
    // header; Name gets no default.
    static const ClassInfo info =
        DescribeClass<TvlxFont, Persistent>(u"TFont")
            .Prop<&TvlxFont::Charset, &TvlxFont::SetCharset>(u"Charset", DefaultCharset)
            .Prop<&TvlxFont::Color, &TvlxFont::SetColor>(u"Color", clBlack)
            .Prop<&TvlxFont::Name, &TvlxFont::SetName>(u"Name")
            .Prop<&TvlxFont::Size, &TvlxFont::SetSize>(u"Size", 10)
            .Prop<&TvlxFont::Style, &TvlxFont::SetStyle>(u"Style", TFontStyles{})
            .Build();
    return info;
}

// Only the published values are copied. The listener stays nullptr, so a copied font starts
// detached and tells no one of its changes.
TvlxFont::TvlxFont(const TvlxFont& other)
    : Persistent(other)
    , FName(other.FName)
    , FSize(other.FSize)
    , FColor(other.FColor)
    , FStyle(other.FStyle)
    , FCharset(other.FCharset)
{}

// Going through Assign keeps this font's own listener and sends it a single change notice.
TvlxFont& TvlxFont::operator=(const TvlxFont& other)
{
    Assign(other);
    return *this;
}

void TvlxFont::Assign(const Persistent& source)
{
    const auto* font = FastCast<const TvlxFont>(&source);
    // A source of any other class is handled by the base class's Assign.
    if (font == nullptr) return Persistent::Assign(source);
    FName = font->FName;
    FSize = font->FSize;
    FColor = font->FColor;
    FStyle = font->FStyle;
    FCharset = font->FCharset;
    // One notice covers all five fields. It is sent even when every field was already equal.
    Changed();
}

bool TvlxFont::operator==(const TvlxFont& other) const
{
    return FName == other.FName && FSize == other.FSize && FColor == other.FColor &&
           FStyle == other.FStyle && FCharset == other.FCharset;
}

void TvlxFont::SetName(const String& name)
{
    // Each setter returns early on an equal value, so the listener hears only of real changes.
    if (FName == name) return;
    FName = name;
    Changed();
}

void TvlxFont::SetSize(int32_t size)
{
    if (FSize == size) return;
    FSize = size;
    Changed();
}

void TvlxFont::SetColor(TColor color)
{
    if (FColor == color) return;
    FColor = color;
    Changed();
}

void TvlxFont::SetStyle(TFontStyles style)
{
    if (FStyle == style) return;
    FStyle = style;
    Changed();
}

void TvlxFont::SetCharset(int32_t charset)
{
    if (FCharset == charset) return;
    FCharset = charset;
    Changed();
}

void TvlxFont::Changed()
{
    // With no listener set, changes pass without notice.
    if (FListener != nullptr) FListener->FontChanged(*this);
}

} // namespace vl
