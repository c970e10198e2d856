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

    size_t Count() const { return Lines().size(); }
    bool Empty() const { return FTextCurrent ? FText.empty() : FLines.empty(); }
    const String& operator[](size_t index) const { return Lines()[index]; }
    // Split from the text on first use after SetText.
    const std::vector<String>& Lines() const;
    void Add(String line)
    {
        Lines();
        FLines.push_back(std::move(line));
        FTextCurrent = false;
    }
    void Clear() { SetLines({}); }
    void SetLines(std::vector<String> lines)
    {
        FLines = std::move(lines);
        FLinesCurrent = true;
        FTextCurrent = false;
    }

    // The lines joined with CR LF after every line, the last one included. The reference stays
    // valid until the next call after a change.
    const String& Text() const;
    // Splits at CR LF, CR and LF, each ending one line; a final line break adds no empty line.
    virtual void SetText(StringView text);
    // Sets text this list's Text() gave before (lines each ending with CR LF), without looking
    // for line breaks again: a view restores its text so after every record.
    void RestoreText(StringView joined);
    bool operator==(const StringList& other) const { return Lines() == other.Lines(); }

protected:
    // SetText that also breaks lines at U+2028 (the line separator) when `atLineSeparator`.
    void SetTextBreaking(StringView text, bool atLineSeparator);

private:
    // A text view's text is set, read whole and restored for every record, and its lines are
    // seldom asked for: the list keeps whichever form it was given and makes the other on
    // demand. At least one of the two is current.
    mutable std::vector<String> FLines;
    mutable String FText; // the lines joined, each ending with CR LF
    mutable bool FLinesCurrent = true;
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
