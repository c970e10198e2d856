// Opening a relative path without leaving a directory: openat2 with RESOLVE_BENEATH where the
// kernel has it (Linux 5.6+), else a component-by-component walk with the same rules.
#pragma once

#include <string_view>

namespace vl {

enum class BeneathMethod
{
    Best,    // openat2, falling back to the walk when the kernel (or a filter) refuses the call
    PathWalk // the walk only
};

// Opens `relative` beneath the directory `dirFd` with `flags` (O_CLOEXEC is added). ".." that
// would climb above `dirFd`, absolute names and absolute symbolic links fail with EXDEV, more
// than 40 symbolic links with ELOOP. Returns the descriptor, or -1 with errno set.
int OpenBeneath(int dirFd, std::string_view relative, int flags, BeneathMethod method);

} // namespace vl
