// String lists published as properties.
#include "platform/component/string_list.h"

#include "base/exception.h"
#include "platform/component/class_builder.h"

#include <functional>

namespace vl {

const ClassInfo& StringList::StaticClass()
{
    static const ClassInfo info = DescribeClass<StringList, Persistent>(u"TStrings").Build();
    return info;
}

const ClassInfo& WideStringList::StaticClass()
{
    static const ClassInfo info =
        DescribeClass<WideStringList, StringList>(u"TWideStrings").Build();
    return info;
}

void StringList::Assign(const Persistent& source)
{
    const auto* list = dynamic_cast<const StringList*>(&source);
    if (list == nullptr) return Persistent::Assign(source);
    if (list == this) return;
    // Both forms as they stand: lines set whole may hold breaks that splitting would not keep.
    if (list->FLinesCurrent) FLines = list->FLines;
    if (list->FTextCurrent) FText = list->FText;
    FLinesCurrent = list->FLinesCurrent;
    FTextCurrent = list->FTextCurrent;
}

const std::vector<String>& StringList::Lines() const
{
    if (FLinesCurrent) return FLines;
    // The text ends every line with CR LF. Lines already there keep their storage.
    size_t count = 0;
    for (size_t start = 0; start < FText.size();) {
        size_t end = FText.find(u"\r\n", start);
        if (end == String::npos) end = FText.size(); // not so for any text set here; a guard
        const StringView line(FText.data() + start, end - start);
        if (count < FLines.size())
            FLines[count].assign(line);
        else
            FLines.emplace_back(line);
        ++count;
        start = end + 2;
    }
    FLines.resize(count);
    FLinesCurrent = true;
    return FLines;
}

const String& StringList::Text() const
{
    if (FTextCurrent) return FText;
    size_t size = 0;
    for (const String& line : FLines)
        size += line.size() + 2;
    // Assigned piece by piece into the kept storage: a text set again per record needs no
    // new allocation once it has been as long.
    FText.clear();
    FText.reserve(size);
    for (const String& line : FLines) {
        FText += line;
        FText += u"\r\n";
    }
    FTextCurrent = true;
    return FText;
}

void StringList::SetText(StringView text)
{
    SetTextBreaking(text, false);
}

void StringList::RestoreText(StringView joined)
{
    Expects(joined.empty() || joined.ends_with(u"\r\n"), "text in the joined form");
    FText.assign(joined);
    FTextCurrent = true;
    FLinesCurrent = false;
}

void StringList::SetTextBreaking(StringView text, bool atLineSeparator)
{
    // The list's own text, or a part of it, is copied before the text is rebuilt in place.
    if (!text.empty() && std::less_equal<>()(FText.data(), text.data()) &&
        std::less<>()(text.data(), FText.data() + FText.size()))
        return SetTextBreaking(String(text), atLineSeparator);
    // Every character is tested: one comparison for the usual ones (all above CR).
    const auto isBreak = [atLineSeparator](char16_t c) {
        return c <= u'\r' ? c == u'\r' || c == u'\n' : atLineSeparator && c == u'\u2028';
    };
    FText.clear();
    FText.reserve(text.size() + 2);
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isBreak(text[i])) continue;
        FText.append(text.substr(start, i - start));
        FText += u"\r\n";
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) {
        FText.append(text.substr(start));
        FText += u"\r\n";
    }
    FTextCurrent = true;
    FLinesCurrent = false;
}

} // namespace vl
