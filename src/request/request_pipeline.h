// The request pipeline in its fixed order: read the request, build and register the tables, link
// them, load the template, set the variables, prepare the report and export it as PDF.
#pragma once

#include "base/stream.h"

#include <cstdint>

namespace vl {

// Runs one request read from `input` and writes the PDF document into `document`. Throws at the
// first problem; what was written by then is no document, so callers write into a spool and hand
// it out only after a normal return.
void RunRequestPipeline(Stream& input, int32_t stringFieldSize, Stream& document);

} // namespace vl
