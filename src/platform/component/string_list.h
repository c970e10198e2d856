// Lists of text lines published as properties (a report's script, a page's column positions, a
// text view's text). Templates carry them whole as one text attribute ("ScriptText.Text").
#pragma once

#include "platform/component/class_info.h"

#include <vector>

namespace vl {

class StringList : public Persistent
{
public:
    static const ClassInfo& StaticClass();
    const ClassInfo& ClassType() const override { return StaticClass(); }
    void Assign(const Persistent& source) override;

    size_t Count() const { return FLines.size(); }
    bool Empty() const { return FLines.empty(); }
    const String& operator[](size_t index) const { return FLines[index]; }
    const std::vector<String>& Lines() const { return FLines; }
    void Add(String line)
    {
        FLines.push_back(std::move(line));
        FTextCurrent = false;
    }
    void Clear()
    {
        FLines.clear();
        FTextCurrent = false;
    }
    void SetLines(std::vector<String> lines)
    {
        FLines = std::move(lines);
        FTextCurrent = false;
    }

    // The lines joined with CR LF after every line, the last one included. Joined once per
    // change (a memo's text is read several times per record); the reference stays valid
    // until the next call after a change.
    const String& Text() const;
    // Splits at CR LF, CR and LF, each ending one line; a final line break adds no empty line.
    virtual void SetText(StringView text);
    bool operator==(const StringList& other) const { return FLines == other.FLines; }

protected:
    // Splits `text` into lines at CR LF, CR and LF, and also at U+2028 (the line separator)
    // when `atLineSeparator`.
    void SplitLines(StringView text, bool atLineSeparator);

private:
    std::vector<String> FLines;
    mutable String FText; // the joined lines, when FTextCurrent
    mutable bool FTextCurrent = false;
};

// The wide string list of the class library; the serializer never writes it as an attribute
// (its owners write their text themselves).
class WideStringList : public StringList
{
public:
    static const ClassInfo& StaticClass();
    const ClassInfo& ClassType() const override { return StaticClass(); }
};

} // namespace vl
