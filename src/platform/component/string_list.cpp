// String lists published as properties.
#include "platform/component/string_list.h"

#include "platform/component/class_builder.h"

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
    FLines = list->FLines;
    FTextCurrent = false;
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
    SplitLines(text, false);
}

void StringList::SplitLines(StringView text, bool atLineSeparator)
{
    // Every character is tested: one comparison for the usual ones (all above CR).
    const auto isBreak = [atLineSeparator](char16_t c) {
        return c <= u'\r' ? c == u'\r' || c == u'\n' : atLineSeparator && c == u'\u2028';
    };
    // A memo's text is set again for every record: the lines already there keep their storage.
    size_t count = 0;
    auto put = [&](StringView line) {
        if (count < FLines.size())
            FLines[count].assign(line);
        else
            FLines.emplace_back(line);
        ++count;
    };
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isBreak(text[i])) continue;
        put(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) put(text.substr(start));
    FLines.resize(count);
    FTextCurrent = false;
}

} // namespace vl
