// Included first in every file of the fuzz preset. clang 14 over libstdc++ 12 has no
// std::source_location (libstdc++ needs a builtin that clang gained in 15), so this supplies
// the part the code uses from the builtins clang 14 has; taken in a default argument, they name
// the caller's place just as the standard type does. Newer compilers never see it.
#pragma once

#include <version>

#if !defined(__cpp_lib_source_location) && defined(__clang__)
namespace std {
struct source_location
{
    static constexpr source_location current(const char* file = __builtin_FILE(),
                                             const char* function = __builtin_FUNCTION(),
                                             unsigned line = __builtin_LINE()) noexcept
    {
        source_location where;
        where.FFile = file;
        where.FFunction = function;
        where.FLine = line;
        return where;
    }
    constexpr const char* file_name() const noexcept { return FFile; }
    constexpr const char* function_name() const noexcept { return FFunction; }
    constexpr unsigned line() const noexcept { return FLine; }
    constexpr unsigned column() const noexcept { return 0; }

    const char* FFile = "";
    const char* FFunction = "";
    unsigned FLine = 0;
};
} // namespace std
#endif
