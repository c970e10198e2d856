// Stream objects of the document: their data compressed and encrypted, and their dictionary of
// lengths and filter.
#pragma once

#include "pdf/pdf_objects.h"
#include "pdf/security.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vl {

// The three kinds of stream the writer produces; they differ in the dictionary's form and in the
// line end after the data.
enum class PdfStreamKind
{
    Content,     // "<< /Filter /FlateDecode /Length {L} /Length1 {U} >>", line end after the data
    FontFile,    // "<< /Length {L}  /Filter /FlateDecode /Length1 {U} >>", empty line after
    TextMapping, // as FontFile, nothing after the data
};

// Writes stream object `number` whose dictionary is only its lengths and filter: the data is
// compressed (zlib, level 1) when `compress` is set, then encrypted with the object's key when
// `security` is given. "/Length" is the stored byte count, "/Length1" the uncompressed one.
void WritePdfStream(PdfObjectWriter& pdf,
                    uint32_t number,
                    std::string data,
                    PdfStreamKind kind,
                    bool compress,
                    const PdfSecurity* security);

// Writes a page's content stream as WritePdfStream does, through storage kept from page to page
// (a page's content costs no allocation once the buffers have grown): leaves `content` empty
// with its storage, and compresses into `packed`.
void WritePageContent(PdfObjectWriter& pdf,
                      uint32_t number,
                      std::string& content,
                      bool compress,
                      const PdfSecurity* security,
                      std::string& packed);

} // namespace vl
