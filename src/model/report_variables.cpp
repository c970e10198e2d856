// The variable list with its categories.
#include "model/report_variables.h"

#include "model/xml_serializer.h"
#include "platform/component/class_builder.h"
#include "platform/unicode/text_case.h"
#include "template/xml_document.h"

namespace vl {

namespace {

// Category names handed out by GetCategoriesList are cut to this many characters, counted after
// the leading blank.
constexpr size_t MaxCategoryName = 255;

// An empty name is never a header, so an unnamed variable stays inside the category before it.
bool IsHeader(const TvlxVariable& v)
{
    return !v.Name().empty() && v.Name()[0] == u' ';
}

} // namespace

TvlxVariable::TvlxVariable()
    : FValue(Variant::Null())
{}

// Used by SetValue, Assign and AdoptVariable paths; the variable has no owner until a list adopts
// it.
TvlxVariable::TvlxVariable(String name, Variant value)
    : FName(std::move(name))
    , FValue(std::move(value))
{}

const ClassInfo& TvlxVariable::StaticClass()
{
    static const ClassInfo info = DescribeClass<TvlxVariable, Persistent>(u"TvlxVariable")
                                      .Prop<&TvlxVariable::Name, &TvlxVariable::SetName>(u"Name")
                                      .Prop<&TvlxVariable::Value, &TvlxVariable::SetValue>(u"Value")
                                      .Build();
    return info;
}

const ClassInfo& TvlxVariables::StaticClass()
{
    static const ClassInfo info =
        DescribeClass<TvlxVariables, Persistent>(u"TvlxVariables").Build();
    return info;
}

// The list's name index holds positions keyed by name, so any rename through here marks it stale;
// the list rebuilds it on its next lookup.
void TvlxVariable::SetName(const String& name)
{
    FName = name;
    if (FOwner != nullptr) FOwner->Reindex();
}

// Going through SetName keeps the owning list's index in step; any other Persistent falls back to
// the base copy.
void TvlxVariable::Assign(const Persistent& source)
{
    if (const auto* other = dynamic_cast<const TvlxVariable*>(&source)) {
        SetName(other->FName);
        FValue = other->FValue;
        return;
    }
    Persistent::Assign(source);
}

// The new list starts with an invalid index and builds it on first lookup; Clear then empties the
// source and marks its index stale, so it stays usable.
TvlxVariables::TvlxVariables(TvlxVariables&& other) noexcept
    : Persistent(other)
    , FItems(std::move(other.FItems))
{
    for (auto& v : FItems)
        v->FOwner = this;
    other.Clear();
}

// The variables this list held before are destroyed when FItems is replaced, and every index
// shifts, so the name index is dropped.
TvlxVariables& TvlxVariables::operator=(TvlxVariables&& other) noexcept
{
    if (&other == this) return *this;
    FItems = std::move(other.FItems);
    for (auto& v : FItems)
        v->FOwner = this;
    Reindex();
    other.Clear();
    return *this;
}

// When the index is already stale nothing is added here; the next IndexOf rebuilds it from all
// items.
TvlxVariable& TvlxVariables::Adopt(std::unique_ptr<TvlxVariable> item)
{
    item->FOwner = this;
    FItems.push_back(std::move(item));
    // An appended variable is never the first of a name already indexed.
    if (FIndexValid) FIndex.try_emplace(FItems.back()->Name(), FItems.size() - 1);
    return *FItems.back();
}

TvlxVariable& TvlxVariables::Add()
{
    return Adopt(std::make_unique<TvlxVariable>());
}

// An index past the end appends; any other insert shifts later positions, so the name index is
// dropped rather than patched.
TvlxVariable& TvlxVariables::Insert(size_t index)
{
    if (index > FItems.size()) index = FItems.size();
    auto item = std::make_unique<TvlxVariable>();
    item->FOwner = this;
    Reindex();
    return **FItems.insert(FItems.begin() + static_cast<ptrdiff_t>(index), std::move(item));
}

// Out-of-range indices are ignored.
void TvlxVariables::Delete(size_t index)
{
    if (index >= FItems.size()) return;
    FItems.erase(FItems.begin() + static_cast<ptrdiff_t>(index));
    Reindex();
}

void TvlxVariables::Clear()
{
    FItems.clear();
    Reindex();
}

// Rebuilding in ascending order with try_emplace keeps the lowest position for duplicate names,
// which is how lookups find the first match.
int TvlxVariables::IndexOf(StringView name) const
{
    if (!FIndexValid) {
        FIndex.clear();
        FIndex.reserve(FItems.size());
        for (size_t i = 0; i < FItems.size(); ++i)
            FIndex.try_emplace(FItems[i]->Name(), i);
        FIndexValid = true;
    }
    const auto it = FIndex.find(name);
    return it == FIndex.end() ? -1 : static_cast<int>(it->second);
}

Variant TvlxVariables::Value(StringView name) const
{
    const int i = IndexOf(name);
    return i >= 0 ? FItems[i]->Value() : Variant::Null();
}

void TvlxVariables::SetValue(StringView name, const Variant& value)
{
    const int i = IndexOf(name);
    if (i >= 0) {
        FItems[i]->SetValue(value);
        return;
    }
    Adopt(std::make_unique<TvlxVariable>(String(name), value));
}

// A linear scan that bypasses the name index: it compares the text after the blank, so header "
// Totals" is found for "totals".
int TvlxVariables::CategoryIndex(StringView category) const
{
    for (size_t i = 0; i < FItems.size(); ++i) {
        const String& name = FItems[i]->Name();
        if (IsHeader(*FItems[i]) && SameText(StringView(name).substr(1), category))
            return static_cast<int>(i);
    }
    return -1;
}

// Trace with [" A", "x", " B"] and AddVariable("A", "y", 1): header 0, the scan passes "x" and
// stops at " B" (end 2), giving [" A", "x", "y", " B"].
void TvlxVariables::AddVariable(StringView category, StringView name, const Variant& value)
{
    if (const int existing = IndexOf(name); existing >= 0) {
        FItems[existing]->SetValue(value);
        return;
    }
    const int header = CategoryIndex(category);
    if (header < 0) return;
    size_t end = static_cast<size_t>(header) + 1;
    while (end < FItems.size() && !IsHeader(*FItems[end]))
        ++end;
    // Insert makes an unnamed variable; SetName then drops the index again so the new name can be
    // found.
    TvlxVariable& v = Insert(end);
    v.SetName(String(name));
    v.SetValue(value);
}

// Only the first variable of that name is removed.
void TvlxVariables::DeleteVariable(StringView name)
{
    if (const int i = IndexOf(name); i >= 0) Delete(static_cast<size_t>(i));
}

void TvlxVariables::DeleteCategory(StringView category)
{
    const int header = CategoryIndex(category);
    if (header < 0) return;
    size_t end = static_cast<size_t>(header) + 1;
    while (end < FItems.size() && !IsHeader(*FItems[end]))
        ++end;
    // Erases the header together with its variables, the half-open range [header, end).
    FItems.erase(FItems.begin() + header, FItems.begin() + static_cast<ptrdiff_t>(end));
    Reindex();
}

void TvlxVariables::GetCategoriesList(StringList& list, bool clearList) const
{
    if (clearList) list.Clear();
    for (const auto& v : FItems)
        if (IsHeader(*v)) list.Add(v->Name().substr(1, MaxCategoryName));
}

// The list is cleared first, so an unknown category leaves it empty.
void TvlxVariables::GetVariablesList(StringView category, StringList& list) const
{
    list.Clear();
    size_t i = 0;
    if (!category.empty()) {
        const int header = CategoryIndex(category);
        if (header < 0) return;
        i = static_cast<size_t>(header) + 1;
    }
    for (; i < FItems.size(); ++i) {
        const TvlxVariable& v = *FItems[i];
        if (v.Name().empty() || IsHeader(v)) break;
        list.Add(v.Name());
    }
}

// The self check matters because Clear would destroy the source's items before they are copied;
// Adopt points each copy at this list.
void TvlxVariables::Assign(const TvlxVariables& source)
{
    if (&source == this) return;
    Clear();
    for (const auto& v : source.FItems)
        Adopt(std::make_unique<TvlxVariable>(v->Name(), v->Value()));
}

// Clearing before reading means a document with another root leaves the list empty.
void TvlxVariables::LoadFromStream(Stream& stream)
{
    Clear();
    TvlxXMLDocument document;
    document.LoadFromStream(stream, false);
    if (SameText(document.Root().Name(), u"variables"))
        LoadFromXMLItem(document.Root(), document.OldVersion());
}

void TvlxVariables::LoadFromFile(const std::string& fileName)
{
    FileStream file(fileName, FileStream::Mode::OpenRead);
    LoadFromStream(file);
}

void TvlxVariables::LoadFromXMLItem(const TvlxXMLItem& item, bool oldXMLFormat)
{
    Clear();
    TvlxXMLSerializer serializer;
    serializer.SetOldFormat(oldXMLFormat);
    for (int i = 0; i < item.Count(); ++i) {
        const TvlxXMLItem& child = item[i];
        if (!SameText(child.Name(), u"item")) continue;
        // The variable is appended before its attributes are read into it, and the serializer sets
        // its name through SetName.
        serializer.XMLToObj(child.Text(), Add());
    }
}

void TvlxVariables::SaveToStream(Stream& stream) const
{
    TvlxXMLDocument document;
    document.SetAutoIndent(true);
    TvlxXMLItem& root = document.Root();
    root.SetName(u"variables");
    TvlxXMLSerializer serializer;
    for (const auto& v : FItems) {
        String text = serializer.ObjToXML(*v);
        // Value is a Variant, which the serializer writes whatever it holds.
        if (!text.empty() && text.front() == u' ') text.erase(0, 1);
        root.Add(u"item").SetText(std::move(text));
    }
    document.SaveToStream(stream);
}

void TvlxVariables::SaveToFile(const std::string& fileName) const
{
    FileStream file(fileName, FileStream::Mode::Create);
    SaveToStream(file);
}

int TvlxArray::IndexOf(const Variant& key) const
{
    // Keys become text, so keys of different types with the same text share one entry.
    return FItems.IndexOf(key.ToText());
}

Variant TvlxArray::Value(const Variant& key) const
{
    return FItems.Value(key.ToText());
}

void TvlxArray::SetValue(const Variant& key, const Variant& value)
{
    FItems.SetValue(key.ToText(), value);
}

// A function-local static: built on the first call and shared by every caller for the rest of the
// process.
TvlxVariables& GlobalVariables()
{
    static TvlxVariables variables;
    return variables;
}

} // namespace vl
