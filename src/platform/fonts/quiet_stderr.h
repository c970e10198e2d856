// Standard error belongs to the failure line alone, but some libraries print warnings there
// themselves (fontconfig on a broken configuration, an unknown locale, or when an allocation
// fails while it parses). Their calls run inside a QuietStderr.
#pragma once

namespace vl {

// While it lives, descriptor 2 points at /dev/null; the old one comes back afterwards. The
// program is single-threaded, so nothing else writes there meanwhile. Nests.
class QuietStderr
{
public:
    QuietStderr() noexcept;
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int FSaved = -1; // the real standard error, -1 when it could not be set aside
};

} // namespace vl
