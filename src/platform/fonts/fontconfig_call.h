// Every call into fontconfig runs inside a FontconfigCall, for two habits of the library that
// would break the run's contract (standard error holds the failure line alone, a failure ends in
// that line and status 1):
// - it prints warnings on standard error itself (a broken configuration, an unknown locale, an
//   allocation that fails while it parses);
// - it dereferences its own failed allocations while it loads its configuration and matches
//   fonts, so a process short of memory would die by a fault signal inside it.
#pragma once

#include <csignal>

namespace vl {

// The fixed failure line for a fault inside fontconfig.
inline constexpr char FontconfigFaultLine[] =
    "Exception: The font configuration failed while looking up a font\n";

// While it lives, descriptor 2 points at /dev/null (the old one comes back afterwards), and a
// fault signal (SIGSEGV, SIGBUS) writes FontconfigFaultLine to the real standard error and ends
// the process with status 1 at once: nothing of the document has been sent out by then, and the
// spooled output is an unlinked file. The program is single-threaded, so nothing else writes
// to standard error or faults meanwhile. Nests.
class FontconfigCall
{
public:
    FontconfigCall() noexcept;
    ~FontconfigCall();
    FontconfigCall(const FontconfigCall&) = delete;
    FontconfigCall& operator=(const FontconfigCall&) = delete;

private:
    int FSaved = -1; // the real standard error, -1 when it could not be set aside
    int FOuterLineTarget;
    struct sigaction FOldSegv;
    struct sigaction FOldBus;
};

} // namespace vl
