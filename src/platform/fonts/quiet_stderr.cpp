// Setting standard error aside around chatty library calls.
#include "platform/fonts/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

namespace vl {

QuietStderr::QuietStderr() noexcept
{
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    // Keeps the real standard error at the lowest free descriptor of 3 or above, close-on-exec, so
    // the destructor can put it back.
    FSaved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (FSaved >= 0 && ::dup2(null, STDERR_FILENO) < 0) {
        ::close(FSaved);
        // The redirect failed, so -1 tells the destructor there is nothing to restore.
        FSaved = -1;
    }
    ::close(null);
}

QuietStderr::~QuietStderr()
{
    if (FSaved < 0) return;
    ::dup2(FSaved, STDERR_FILENO);
    ::close(FSaved);
}

} // namespace vl
