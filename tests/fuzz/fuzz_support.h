// What every fuzz target shares: the outcome rule and the carving of one input into parts.
#pragma once

#include "base/exception.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vl::fuzz {

// Runs `body` on one input. Bad input may end in a vl::Exception (the error line of a run); an
// internal check that fails, any other exception or a sanitizer report is a fault, and leaving
// the exception uncaught makes libFuzzer (or the replay) stop on it.
template <class Body>
void RunExpectingCleanErrors(Body&& body)
{
    try {
        body();
    } catch (const EInternalError&) {
        throw;
    } catch (const Exception&) { // the documented answer to bad input
    }
}

// An input read from both ends: small control values from the tail, the payload in front.
class InputParts
{
public:
    InputParts(const uint8_t* data, size_t size)
        : FBytes(reinterpret_cast<const char*>(data), size)
    {}

    // The last byte (0 when the input is empty), taken off the input.
    uint8_t TakeTailByte()
    {
        if (FBytes.empty()) return 0;
        const auto byte = static_cast<uint8_t>(FBytes.back());
        FBytes.remove_suffix(1);
        return byte;
    }

    // Up to `count` bytes from the end, taken off the input.
    std::string_view TakeTail(size_t count)
    {
        count = std::min(count, FBytes.size());
        const std::string_view tail = FBytes.substr(FBytes.size() - count);
        FBytes.remove_suffix(count);
        return tail;
    }

    std::string_view Rest() const { return FBytes; }

private:
    std::string_view FBytes;
};

} // namespace vl::fuzz
