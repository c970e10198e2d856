// The state of one PDF document while it is written: the output and its object numbering, the
// page list, fonts, images, link annotations and the content of the page under construction.
// The export filter keeps its published settings and services apart from this, makes a fresh
// state at Start and drops it at the end of Finish, so nothing of one document reaches the next.
#pragma once

#include "base/stream.h"
#include "pdf/page_content.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_objects.h"
#include "pdf/security.h"
#include "pdf/text_runs.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vl {

// A link annotation recorded while a page is rendered and written by Finish.
struct TvlxPDFAnnot
{
    uint32_t Number = 0;   // reserved object number
    std::string Rect;      // "left bottom right top" in points
    std::string Hyperlink; // URI in PDF string syntax; empty for a page link
    int DestPage = 0;      // zero-based page index of a page link
    int DestY = 0;         // points from the bottom of the destination page
};

// One entry of the image table: the object written for an image and the MD5 of its bytes. Entries
// are zeroed when a page ends, so identical images are shared within one page only.
struct PdfXObject
{
    uint32_t ObjId = 0;
    std::array<uint8_t, 16> Hash{};
};

struct PdfDocumentState
{
    std::unique_ptr<Stream> OwnedFile;     // the file Start created when no stream was given
    std::unique_ptr<PdfObjectWriter> Pdf;  // writes into OwnedFile or the caller's stream
    std::unique_ptr<PdfSecurity> Security; // set when the document is protected
    bool Protection = false;
    std::string FileID; // 32 lower-case hexadecimal digits

    std::vector<uint32_t> PagesRef;                  // page object numbers, page order
    std::vector<double> PageHeights;                 // points, page order
    std::vector<std::unique_ptr<TvlxPDFFont>> Fonts; // document order; "/F{index}"
    std::vector<TvlxPDFAnnot> Annots;
    std::vector<PdfXObject> XObjects;
    uint64_t PicTotalSize = 0; // image bytes written

    // The page under construction
    bool InPage = false;
    PdfPageContent Content;
    std::string PackedContent; // the compressed content, storage kept from page to page
    double WidthPt = 0;
    std::string PageAnnots;        // "{N} 0 R" lines of the current page
    std::vector<int> UsedXObjects; // image indexes used on the current page
    PdfLineRuns LineRuns;          // the text line being written, storage kept between lines
};

} // namespace vl
