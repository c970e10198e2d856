// Checking failures by what a caller sees: the exception's class name and its message, in the
// error line's form "ClassName: message". Accepting any Exception would let a test pass on the
// wrong failure.
#pragma once

#include "base/exception.h"

#include <gtest/gtest.h>
#include <source_location>
#include <string>
#include <string_view>

namespace vl {

// "ClassName: message" of the Exception `fn` throws; "" when it returns normally.
template <class Fn>
std::string ErrorLineOf(Fn&& fn)
{
    try {
        fn();
    } catch (const Exception& e) {
        return std::string(e.ClassName()) + ": " + e.what();
    }
    return "";
}

// The message alone of the Exception `fn` throws; "" when it returns normally.
template <class Fn>
std::string ErrorMessageOf(Fn&& fn)
{
    try {
        fn();
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

// Expects `fn` to throw an Exception of class `className` whose message is exactly `message`.
template <class Fn>
void ExpectError(Fn&& fn,
                 std::string_view className,
                 std::string_view message,
                 std::source_location where = std::source_location::current())
{
    const std::string expected = std::string(className) + ": " + std::string(message);
    const std::string got = ErrorLineOf(fn);
    if (got != expected)
        ADD_FAILURE_AT(where.file_name(), int(where.line()))
            << "expected the error " << expected << "\n     got "
            << (got.empty() ? std::string("no error") : got);
}

} // namespace vl
