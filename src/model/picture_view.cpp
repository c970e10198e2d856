// Picture views: loading, drawing, property data and differences.
#include "model/picture_view.h"

#include "base/exception.h"
#include "base/limits.h"
#include "base/whole_number.h"
#include "model/bracket_scan.h"
#include "model/dataset_adapter.h"
#include "model/diff_writer.h"
#include "model/prop_data.h"
#include "platform/canvas/raster_surface.h"
#include "platform/component/class_builder.h"
#include "platform/files/confined_file.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

// The class name a picture's property data carries for each format.
std::string_view GraphicClassName(PictureFormat format)
{
    // Each known format maps to the class name stored ahead of its bytes; both metafile kinds
    // share one name, and Unknown falls out of the switch to an empty name.
    switch (format) {
    case PictureFormat::Bitmap:
        return "TBitmap";
    case PictureFormat::Jpeg:
        return "TJPEGImage";
    case PictureFormat::Png:
        return "TPngImage";
    case PictureFormat::Metafile:
    case PictureFormat::EnhancedMetafile:
        return "TMetafile";
    case PictureFormat::Icon:
        return "TIcon";
    case PictureFormat::Unknown:
        break;
    }
    return {};
}

} // namespace

const ClassInfo& TvlxPictureView::StaticClass()
{
    using P = TvlxPictureView;
    // Built once, on the first call. The values after the names match the field initialisers and
    // the constructor's white Color.
    static const ClassInfo info =
        DescribeClass<P, TvlxView>(u"TvlxPictureView")
            .Prop<&P::AutoSize, &P::SetAutoSize>(u"AutoSize", false)
            .Prop<&P::Center, &P::SetCenter>(u"Center", false)
            .Prop<&P::Color, &P::SetColor>(u"Color", clWhite)
            .Prop<&P::Cursor, &P::SetCursor>(u"Cursor", 0)
            .Prop<&P::DataField, &P::SetDataField>(u"DataField")
            .Prop<&P::DataSet, &P::SetDataSet>(u"DataSet")
            .Prop<&P::DataSetName, &P::SetDataSetName>(u"DataSetName")
            .Prop<&P::FileLink, &P::SetFileLink>(u"FileLink")
            .Prop<&P::Frame, &P::SetFrame>(u"Frame")
            .Prop<&P::HightQuality, &P::SetHightQuality>(u"HightQuality", false)
            .Prop<&P::ImageIndex, &P::SetImageIndex>(u"ImageIndex")
            .NotStored()
            .Prop<&P::KeepAspectRatio, &P::SetKeepAspectRatio>(u"KeepAspectRatio", true)
            .Prop<&P::Stretched, &P::SetStretched>(u"Stretched", true)
            .Prop<&P::TagStr, &P::SetTagStr>(u"TagStr")
            .Prop<&P::Transparent, &P::SetTransparent>(u"Transparent", false)
            .Prop<&P::TransparentColor, &P::SetTransparentColor>(u"TransparentColor", clWhite)
            .Prop<&P::URL, &P::SetURL>(u"URL")
            .Build();
    return info;
}

TvlxPictureView::TvlxPictureView()
{
    // csDefaultDiff is taken out of the style; Diff below adds the picture's own entries after the
    // view part.
    TvlxComponentStyles style = vlComponentStyle();
    style.Exclude(TvlxComponentStyle::csDefaultDiff);
    SetComponentStyle(style);
    SetColor(clWhite);
}

void TvlxPictureView::SetTransparent(bool v)
{
    // Color follows the flag, so setting Transparent to false turns Color back to white whatever
    // it was set to before.
    FTransparent = v;
    SetColor(v ? clNone : clWhite);
}

// ---- Loading

void TvlxPictureView::ClearImage()
{
    // The picture and its bytes are dropped together, so WriteCustomProps has nothing to write
    // until another image loads.
    FPicture = Picture();
    FImageBytes.clear();
    ImageChanged();
}

void TvlxPictureView::ImageChanged()
{
    // Diff sees this flag and hands the image to the host's store. AutoSize resizes only for a
    // non-empty image, so clearing keeps the current size.
    FPictureChanged = true;
    if (FAutoSize && !FPicture.Image.Empty()) {
        SetWidth(FPicture.Image.Width());
        SetHeight(FPicture.Image.Height());
    }
}

bool TvlxPictureView::LoadPictureFromBytes(std::string_view bytes)
{
    // Kind gives the format and where its signature starts. With an 8-byte container header,
    // Offset is 8 and the image is read from byte 8 on.
    PictureKind kind = RecognizePicture(bytes);
    if (kind.Format == PictureFormat::Unknown) {
        ClearImage();
        return false;
    }
    std::string_view image = bytes.substr(kind.Offset);
    try {
        FPicture = DecodePicture(image, kind.Format);
    } catch (const Exception&) {
        // A broken image of a known format shows as no picture, like unrecognised data.
        ClearImage();
        return false;
    }
    // The bytes are kept only after a successful decode, so FImageBytes always matches FPicture.
    FImageBytes.assign(image);
    ImageChanged();
    return true;
}

bool TvlxPictureView::LoadPictureFromStream(Stream& stream, bool resetStreamPos)
{
    // Reading stops at limits::PictureMaxBytes.
    if (resetStreamPos) stream.Seek(0, SeekOrigin::Begin);
    ByteBuffer bytes = stream.ReadAll(limits::PictureMaxBytes);
    return LoadPictureFromBytes(bytes.View());
}

void TvlxPictureView::LoadPictureFromFile(const std::string& fileName)
{
    ByteBuffer bytes;
    try {
        bytes = ReadNamedFile(fileName, limits::PictureMaxBytes);
    } catch (const EStreamError&) {
        // An absent or unreadable file gives an empty picture, without error; so does a name
        // the file root refuses, so a report still renders.
        ClearImage();
        return;
    }
    // The extension picks the decoder. RecognizePicture is used only for the offset, so the stored
    // bytes start at the signature, as in LoadPictureFromBytes.
    PictureFormat format = PictureFormatFromFileName(fileName);
    try {
        FPicture = DecodePicture(bytes.View(), format);
        PictureKind kind = RecognizePicture(bytes.View());
        FImageBytes.assign(bytes.View().substr(kind.Offset));
    } catch (const Exception&) {
        ClearImage();
        return;
    }
    ImageChanged();
}

// ---- Engine hooks

void TvlxPictureView::GetData()
{
    TvlxView::GetData();
    if (FFileLink.empty()) {
        TvlxViewHost* host = Host();
        std::string bytes;
        // With no data field or no host, the view keeps the image it already has.
        if (!IsDataField() || host == nullptr) return;
        // Each record shows its own image; an empty field shows none.
        if (host->ReadBlobField(*this, bytes))
            LoadPictureFromBytes(bytes);
        else
            ClearImage();
        return;
    }
    String name = FFileLink;
    // Brackets are expanded only when a host can evaluate them. For example, "img[ID].png" with ID
    // evaluating to 7 becomes "img7.png": the text before '[' is appended, then the value, then
    // the scan resumes at span.End.
    if (TvlxViewHost* host = Host(); host != nullptr && name.find(u'[') != String::npos) {
        String expanded;
        size_t at = 0;
        BracketSpan span;
        while (FindBracketed(name, at, u"[", u"]", span)) {
            expanded.append(name, at, span.Start - at);
            expanded += host->CalcExpression(span.Expression).ToText();
            at = span.End;
        }
        // The text after the last bracket, or all of it when no bracket was found.
        expanded.append(name, at, String::npos);
        name = std::move(expanded);
    }
    LoadPictureFromFile(ToUtf8(name));
}

// ---- Drawing

void TvlxPictureView::Draw(
    RasterSurface& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    CalcDrawRect(scaleX, scaleY, offsetX, offsetY);
    DrawBackground(canvas);
    const Bitmap& image = FPicture.Image;
    if (!image.Empty()) {
        const IntRect& r = FDrawRect;
        // Unstretched, the image keeps its own size times the scale. Stretched, it fills
        // FDrawRect; with KeepAspectRatio the smaller ratio wins, so a 200x100 image in a 100x100
        // rectangle gets k = 0.5 and is drawn 100x50.
        double w = image.Width() * scaleX, h = image.Height() * scaleY;
        if (FStretched) {
            w = r.Width();
            h = r.Height();
            if (FKeepAspectRatio) {
                double k = std::min(w / image.Width(), h / image.Height());
                w = image.Width() * k;
                h = image.Height() * k;
            }
        }
        double x = r.Left, y = r.Top;
        // Centring splits the spare room evenly: a 100x50 image in a 100x100 rectangle moves down
        // by 25.
        if (FCenter) {
            x += (r.Width() - w) / 2;
            y += (r.Height() - h) / 2;
        }
        // Saturating keeps very large scaled sizes from overflowing int.
        IntRect dest{RoundToInt<int>(x, OutOfRange::Saturate),
                     RoundToInt<int>(y, OutOfRange::Saturate),
                     RoundToInt<int>(x + w, OutOfRange::Saturate),
                     RoundToInt<int>(y + h, OutOfRange::Saturate)};
        canvas.DrawBitmap(image, dest, FHightQuality, r);
    }
    // The frame is drawn last, so it lies over the image.
    DrawFrame(canvas);
}

// ---- Differences

String TvlxPictureView::Diff(TvlxComponent& other)
{
    // The image goes to the host's store only when it has changed. Without a host, the flag is
    // still cleared and FImageIndex keeps its previous value.
    if (FPictureChanged) {
        if (TvlxViewHost* host = Host()) FImageIndex = host->StorePicture(*this);
        FPictureChanged = false;
    }
    String out = TvlxView::Diff(other);
    DiffWriter d(out);
    // ImageIndex is always written; the transparency entries only when they differ from their
    // defaults.
    d.WriteInt(u"ImageIndex", FImageIndex);
    if (FTransparent) d.WriteInt(u"Transparent", 1);
    if (FTransparentColor != clWhite) d.WriteInt(u"TransparentColor", FTransparentColor);
    return out;
}

// ---- Property data

bool TvlxPictureView::ReadCustomProp(StringView name, PropDataReader& reader, TvlxXMLSerializer&)
{
    // Returning false for other names leaves them to the caller.
    if (name != u"Picture.Data") return false;
    std::string data = reader.ReadBinary();
    std::string_view bytes = data;
    // A short class name leads the data; the image is recognised by its own signature.
    if (!bytes.empty() && size_t(uint8_t(bytes[0])) < bytes.size())
        bytes.remove_prefix(1 + size_t(uint8_t(bytes[0])));
    // Bitmaps carry their size in front of the file bytes.
    if (bytes.size() >= 4) {
        // Little-endian length. The prefix is removed only when it equals exactly the bytes that
        // follow, e.g. 54 0 0 0 in front of 54 bytes.
        uint32_t size = uint32_t(uint8_t(bytes[0])) | uint32_t(uint8_t(bytes[1])) << 8 |
                        uint32_t(uint8_t(bytes[2])) << 16 | uint32_t(uint8_t(bytes[3])) << 24;
        if (size == bytes.size() - 4) bytes.remove_prefix(4);
    }
    // The property counts as read even when the image is not recognised; the picture is then
    // empty.
    LoadPictureFromBytes(bytes);
    return true;
}

void TvlxPictureView::WriteCustomProps(PropDataWriter& writer) const
{
    // Nothing is written for a view without an image.
    if (!HasImage() || FImageBytes.empty()) return;
    std::string_view className = GraphicClassName(FPicture.Format);
    std::string data;
    // One length byte, then the name, the shape ReadCustomProp skips.
    data += char(className.size());
    data += className;
    // Only bitmaps get the 4-byte little-endian size, which ReadCustomProp strips again.
    if (FPicture.Format == PictureFormat::Bitmap) {
        uint32_t size = uint32_t(FImageBytes.size());
        for (int shift = 0; shift < 32; shift += 8)
            data += char((size >> shift) & 0xFF);
    }
    data += FImageBytes;
    writer.WriteName(u"Picture.Data");
    writer.WriteBinary(data);
}

} // namespace vl
