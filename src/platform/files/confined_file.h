// Files that a template or a script names (a picture's FileLink, a script unit in `uses`) are
// read through here, and only beneath one root folder: a value from the request's tables can
// choose such a name, so it must not reach the rest of the machine.
//
// The rule. By default names resolve beneath the working directory: relative names below it are
// read; absolute names, names that climb out with "..", and symbolic links that lead out are
// refused. The environment variable VLGEN_FILE_ROOT names another root; relative names then
// start there and absolute names inside it are read too. VLGEN_FILE_ROOT=/ lifts the confinement:
// every readable file, relative names from the working directory. Whatever the root, only regular
// files are read (never a FIFO, device or directory, which could block or never end), and no
// more than the caller's byte limit.
//
// The caller's --input and --output files are the caller's choice and never go through here.
#pragma once

#include "base/byte_buffer.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vl {

// The folder that names resolve beneath.
struct FileRoot
{
    std::string Folder;          // relative names start here
    bool AbsoluteInside = false; // absolute names inside Folder are read
    bool Unconfined = false;     // every readable file (VLGEN_FILE_ROOT=/)
};

// The root of this process: VLGEN_FILE_ROOT when it is set and not empty, else the working
// directory (absolute names refused).
FileRoot ProcessFileRoot();

// A root at `folder` that also accepts absolute names inside it (a script's unit folder).
FileRoot FileRootAt(std::string folder);

// The bytes of the regular file that `name` names beneath `root`. Throws EFOpenError when the
// name is refused (outside the root, a FIFO, device or directory, a NUL byte) or cannot be
// opened: callers treat both alike, as a missing file. Throws ELimitExceeded when the file holds
// more than `maxBytes`, EReadError when reading fails. Never blocks on the file's kind.
ByteBuffer ReadConfinedFile(const FileRoot& root, std::string_view name, size_t maxBytes);

// ReadConfinedFile beneath ProcessFileRoot().
ByteBuffer ReadNamedFile(std::string_view name, size_t maxBytes);

} // namespace vl
