// Attribute text decoded once and applied many times: the prepared-page store rebuilds every
// stored object from its source copy's description plus a few stored differences, so the
// description is parsed, its names resolved and its values converted only once per source copy.
//
// Contract:
// - Apply has the effect of TvlxXMLSerializer::XMLToObj on the same text, attribute by attribute
//   and in the same order, with one exception: object references (ComponentRef properties) are
//   not set, as the store's rebuilt copies never keep them. Errors go to the serializer's list.
// - A name resolves against the object it is first applied to: the property found, the path of
//   owned sub-objects walked ("Font.Name") and the class met at each step. Every later use checks
//   those classes by pointer and falls back to the serializer's own lookup when one differs, so a
//   resolution is never applied to an object of another shape.
#pragma once

#include "base/string.h"
#include "model/xml_serializer.h"
#include "platform/component/class_info.h"

#include <cstdint>
#include <vector>

namespace vl {

// Calls fn(name, value) for each name="value" of an attribute text, as XMLToObj reads it: blanks
// and line breaks between attributes skipped, a missing closing quote ends the value at the end
// of the text, the first malformed attribute ends the walk.
template <class Fn>
void ForEachXMLAttribute(StringView s, Fn&& fn)
{
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        while (i < n && s[i] <= u' ')
            ++i;
        const size_t eq = s.find(u'=', i);
        if (eq == StringView::npos || eq + 1 >= n) return;
        StringView name = s.substr(i, eq - i);
        while (!name.empty() && name.back() == u' ')
            name.remove_suffix(1);
        if (name.empty()) return;
        const size_t open = s.find(u'"', eq);
        if (open == StringView::npos) return;
        size_t close = s.find(u'"', open + 1);
        if (close == StringView::npos) close = n;
        fn(name, s.substr(open + 1, close - open - 1));
        i = close + 1;
    }
}

class AttributeProgram
{
public:
    // `attributes`: the description applied first to every object (may be empty).
    explicit AttributeProgram(String attributes);
    // Decoded steps point into the text: a program stays where it was made.
    AttributeProgram(const AttributeProgram&) = delete;
    AttributeProgram& operator=(const AttributeProgram&) = delete;

    const String& Attributes() const { return FAttributes; }

    // Applies the description, then `more` (attribute text read afresh each time, names resolved
    // through the same cache), to `obj`.
    void Apply(Persistent& obj, StringView more, TvlxXMLSerializer& serializer);

private:
    enum class TargetKind : uint8_t
    {
        Generic, // the serializer's own lookup (whatever is not one of the kinds below)
        NoOp,    // a name that sets nothing (unknown, read-only, a reference, a dead path)
        Bound,   // l, t, w, h of a component
        Text,    // x, u, Text of a text object
        Prop     // a published property of an ordinal, float, text or variant kind
    };
    struct PathStep
    {
        const PropInfo* Prop;   // the owned sub-object property
        const ClassInfo* Class; // class of the sub-object it gave when resolved
    };
    struct Target
    {
        String Name;
        TargetKind Kind = TargetKind::Generic;
        const ClassInfo* RootClass = nullptr; // class of the object resolved against
        std::vector<PathStep> Path;
        const PropInfo* Prop = nullptr; // Prop kind
        char16_t Bound = 0;             // Bound kind: l, t, w or h
    };
    struct Step
    {
        uint32_t Target;
        StringView Raw;  // the value as written, inside FAttributes
        PropValue Value; // converted once; unused when Error is set
        String Error;    // the conversion's message, reported at each use
    };

    uint32_t Resolve(StringView name, Persistent& obj);
    // The sub-object that `target`'s path leads to from `obj`; nullptr when the path ends in an
    // empty sub-object; `shapeDiffers` when a class met on the way is not the one resolved.
    Persistent* Walk(const Target& target, Persistent& obj, bool& shapeDiffers) const;
    // Converts `raw` for `target`; false with `error` set when the value does not convert.
    static bool Convert(const Target& target, StringView raw, PropValue& value, String& error);
    void Run(const Target& target,
             Persistent& obj,
             StringView raw,
             const PropValue* converted,
             const String* error,
             TvlxXMLSerializer& serializer) const;

    String FAttributes;
    std::vector<Target> FTargets; // resolved names, in the order first met
    std::vector<Step> FSteps;     // the description, decoded on first Apply
    bool FCompiled = false;
};

} // namespace vl
