// Setting standard error aside around fontconfig, and ending the run cleanly on a fault inside it.
#include "platform/fonts/fontconfig_call.h"

#include <fcntl.h>
#include <unistd.h>

namespace vl {

namespace {

// Where the fault line goes: the real standard error of the innermost call.
volatile sig_atomic_t FaultLineTarget = STDERR_FILENO;

[[noreturn]] void OnFault(int)
{
    // Only async-signal-safe calls: the fault may have come with the allocator's lock held.
    const char* at = FontconfigFaultLine;
    size_t left = sizeof FontconfigFaultLine - 1;
    while (left > 0) {
        const ssize_t written = ::write(FaultLineTarget, at, left);
        if (written <= 0) break;
        at += written;
        left -= static_cast<size_t>(written);
    }
    ::_exit(1);
}

} // namespace

FontconfigCall::FontconfigCall() noexcept
    : FOuterLineTarget(FaultLineTarget)
{
    if (const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
        FSaved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (FSaved >= 0 && ::dup2(null, STDERR_FILENO) < 0) {
            ::close(FSaved);
            FSaved = -1;
        }
        ::close(null);
    }
    if (FSaved >= 0) FaultLineTarget = FSaved;
    struct sigaction action = {};
    action.sa_handler = OnFault;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGSEGV, &action, &FOldSegv);
    ::sigaction(SIGBUS, &action, &FOldBus);
}

FontconfigCall::~FontconfigCall()
{
    ::sigaction(SIGBUS, &FOldBus, nullptr);
    ::sigaction(SIGSEGV, &FOldSegv, nullptr);
    FaultLineTarget = FOuterLineTarget;
    if (FSaved < 0) return;
    ::dup2(FSaved, STDERR_FILENO);
    ::close(FSaved);
}

} // namespace vl
