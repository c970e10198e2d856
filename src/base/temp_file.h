// Temporary files: scratch storage that never outlives its stream, for the prepared-page store's
// unloaded pages and for the finished document before it is handed out.
#pragma once

#include "base/stream.h"

#include <memory>
#include <string>

namespace vl {

// A new temporary file in `folder` (the system's temporary folder when empty or not a folder),
// opened for reading and writing. Its name is removed as soon as it is open, so the file lives
// exactly as long as the stream, whatever ends the process. Throws EFCreateError.
std::unique_ptr<Stream> CreateTempFile(const std::string& folder);

// Copies everything from the start of `from` (a stream that can seek) to `to`, in pieces, so
// copying a large file needs no more memory than one piece.
void CopyWholeStream(Stream& from, Stream& to);

} // namespace vl
