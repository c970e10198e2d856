// Reporting an allocation failure without allocating.
#include "front/out_of_memory.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <unistd.h>

namespace vl {

namespace {

std::terminate_handler PreviousHandler = nullptr;

[[noreturn]] void OnTerminate()
{
    if (std::current_exception() != nullptr) {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            WriteOutOfMemoryLine();
            // Exit at once: destructors and exit handlers could need memory again.
            ::_exit(1);
        } catch (...) { // any other exception is a fault: the previous handler reports it
        }
    }
    if (PreviousHandler != nullptr) PreviousHandler();
    std::abort();
}

} // namespace

void WriteOutOfMemoryLine() noexcept
{
    const char* at = OutOfMemoryLine.data();
    size_t left = OutOfMemoryLine.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, at, left);
        if (written <= 0) return;
        at += written;
        left -= static_cast<size_t>(written);
    }
}

void InstallOutOfMemoryHandler()
{
    PreviousHandler = std::set_terminate(OnTerminate);
}

} // namespace vl
