// The error line for running out of memory, which must reach standard error even when nothing
// more can be allocated to build it.
#pragma once

#include <string_view>

namespace vl {

// The whole line, fixed.
inline constexpr std::string_view OutOfMemoryLine = "EOutOfMemory: Out of memory\n";

// Writes OutOfMemoryLine to standard error with write(2) alone.
void WriteOutOfMemoryLine() noexcept;

// From now on a std::bad_alloc that escapes where it cannot be caught (a destructor or another
// noexcept function, the frames of a C library) ends the process with OutOfMemoryLine and status
// 1 instead of an abort; any other escaping exception aborts as before.
void InstallOutOfMemoryHandler();

} // namespace vl
