// Stream objects of the document: their data compressed and encrypted, their dictionary of
// lengths and filter, and page contents compressed beside the drawing of the next page.
#pragma once

#include "base/background_job.h"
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

// Page content streams on their way into the file. A page's content is compressed on the
// second thread while the next page is drawn and written when the next page ends (or at Flush),
// so where it lands in the file never depends on the thread's timing; its number is reserved
// when the page ends, so the page dictionary can point at it before it is written. The buffers
// go round from page to page, so a page's content costs no allocation once they have grown.
class PdfPageStreams
{
public:
    // Writes the content held back so far, then holds back `content`, which it leaves empty with
    // storage for the next page.
    void Add(PdfObjectWriter& pdf,
             uint32_t number,
             std::string& content,
             bool compress,
             const PdfSecurity* security);
    // Writes the content held back, if any.
    void Flush(PdfObjectWriter& pdf, const PdfSecurity* security);

private:
    uint32_t FNumber = 0; // the held-back stream's object number; 0 when none is held
    bool FCompress = false;
    std::string FPlain;  // the held-back content
    std::string FPacked; // its compressed bytes, written by the job until it has ended
    BackgroundJob FJob;  // last, so it ends before the buffers it uses go
};

} // namespace vl
