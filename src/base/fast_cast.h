// dynamic_cast with its answer remembered per dynamic type. The report model asks the same
// questions of the same few classes millions of times (is this object a view, can it stretch,
// which host does it report to), and the C++ runtime answers each by walking the class graph and
// comparing type names as strings: several hundred instructions a cast.
//
// The answer depends only on the object's dynamic type and on which subobject of it the
// source pointer designates, so FastCast keys a small per-thread table with exactly these two
// and keeps the offset of the target subobject (or that there is none). Looking up the key
// reads the object's virtual table twice and probes the table; the runtime cast runs once per
// key. A full table falls back to dynamic_cast, so the result is always dynamic_cast's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace vl {

namespace fast_cast_detail {

struct Answer
{
    const std::type_info* Type = nullptr; // dynamic type of the object; nullptr: free slot
    std::ptrdiff_t SourceOffset = 0;      // where the source subobject lies in the object
    std::ptrdiff_t TargetOffset = 0;      // where the target subobject lies, or NoTarget
};

inline constexpr std::ptrdiff_t NoTarget = PTRDIFF_MIN;
inline constexpr size_t TableSize = 64; // a power of two; far more than one cast meets

template <class To, class From>
struct AnswerTable
{
    Answer Slots[TableSize];
};

} // namespace fast_cast_detail

// dynamic_cast<To*>(from) for a polymorphic From; From and To keep their constness.
template <class To, class From>
To* FastCast(From* from)
{
    static_assert(std::is_polymorphic_v<From>, "FastCast needs a polymorphic source");
    static_assert(std::is_const_v<To> || !std::is_const_v<From>, "FastCast keeps const");
    using namespace fast_cast_detail;
    if (from == nullptr) return nullptr;
    const std::type_info* type = &typeid(*from);
    const char* whole = static_cast<const char*>(dynamic_cast<const void*>(from));
    const std::ptrdiff_t source = reinterpret_cast<const char*>(from) - whole;
    thread_local AnswerTable<std::remove_cv_t<To>, std::remove_cv_t<From>> table;
    size_t slot = (reinterpret_cast<uintptr_t>(type) >> 4) ^ static_cast<size_t>(source);
    for (size_t probe = 0; probe < TableSize; ++probe, ++slot) {
        Answer& answer = table.Slots[slot % TableSize];
        if (answer.Type == type && answer.SourceOffset == source) {
            if (answer.TargetOffset == NoTarget) return nullptr;
            return reinterpret_cast<To*>(const_cast<char*>(whole + answer.TargetOffset));
        }
        if (answer.Type == nullptr) {
            To* target = dynamic_cast<To*>(from);
            answer = {
                type, source, target ? reinterpret_cast<const char*>(target) - whole : NoTarget};
            return target;
        }
    }
    return dynamic_cast<To*>(from);
}

} // namespace vl
