/*
 * Writes stream objects. WritePdfStream takes its data by value and compresses it into a new
 * string, while WritePageContent compresses into a buffer the caller keeps from page to page. Both
 * then hand the stored bytes and the uncompressed length to EmitPdfStream. EmitPdfStream encrypts
 * the bytes in place under the object's number, writes the dictionary for the stream kind, then
 * the data, the kind's line end and the closing lines.
 */
#include "pdf/pdf_streams.h"

#include "platform/compression/zlib_stream.h"

#include <utility>

namespace vl {

namespace {

// Writes the object of a stream whose (compressed) bytes are ready; encrypts them in place.
void EmitPdfStream(PdfObjectWriter& pdf,
                   uint32_t number,
                   std::string& data,
                   size_t plainLength,
                   bool compress,
                   PdfStreamKind kind,
                   const PdfSecurity* security)
{
    const std::string plainLengthText = IntText(int64_t(plainLength));
    // Encryption comes before the length is taken, so "/Length" counts the bytes actually written
    // after "stream".
    if (security) security->Crypt(number, data);
    const std::string length = IntText(int64_t(data.size()));

    // Records this object's offset for the cross-reference table and writes "{N} 0 obj".
    pdf.BeginObject(number);
    // Only the content form opens the dictionary on the same line as the rest and leaves out
    // "/Length1" when uncompressed.
    if (kind == PdfStreamKind::Content) {
        pdf.EmitRaw("<< ");
        if (compress)
            pdf.EmitLine("/Filter /FlateDecode /Length " + length + " /Length1 " + plainLengthText +
                         " >>");
        else
            pdf.EmitLine("/Length " + length + " >>");
    } else if (compress) {
        pdf.EmitLine("<< /Length " + length + "  /Filter /FlateDecode /Length1 " + plainLengthText +
                     " >>");
    } else {
        pdf.EmitLine("<< /Length " + length + " /Length1 " + plainLengthText + " >>");
    }
    pdf.EmitLine("stream");
    pdf.EmitRaw(data);
    switch (kind) {
    case PdfStreamKind::Content:
        // Uncompressed content already ends with its last operator's line end.
        if (compress) pdf.EmitLine("");
        break;
    case PdfStreamKind::FontFile:
        pdf.EmitLine("");
        break;
    case PdfStreamKind::TextMapping:
        break;
    }
    pdf.EmitLine("endstream");
    pdf.EmitLine("endobj");
}

} // namespace

void WritePdfStream(PdfObjectWriter& pdf,
                    uint32_t number,
                    std::string data,
                    PdfStreamKind kind,
                    bool compress,
                    const PdfSecurity* security)
{
    const size_t plainLength = data.size();
    // Level 1 compression; `plainLength` was taken first, since `data` is replaced here.
    if (compress) data = DeflateZlib(data, 1);
    EmitPdfStream(pdf, number, data, plainLength, compress, kind, security);
}

void WritePageContent(PdfObjectWriter& pdf,
                      uint32_t number,
                      std::string& content,
                      bool compress,
                      const PdfSecurity* security,
                      std::string& packed)
{
    const size_t plainLength = content.size();
    // Compresses into `packed`, reusing its storage instead of allocating a new string.
    if (compress) DeflateZlibInto(content, 1, packed);
    // Whichever buffer is passed is encrypted in place, so after this call `content` or `packed`
    // may hold encrypted bytes.
    EmitPdfStream(pdf,
                  number,
                  compress ? packed : content,
                  plainLength,
                  compress,
                  PdfStreamKind::Content,
                  security);
    // Emptied but keeps its capacity, so the next page's content reuses it.
    content.clear();
}

} // namespace vl
