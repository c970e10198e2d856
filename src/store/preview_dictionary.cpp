// The alias dictionary of the prepared-page store.
#include "store/preview_dictionary.h"

#include "platform/unicode/text_case.h"

namespace vl {

void TvlxSourceEntry::SetBaseName(String baseName)
{
    // One counter for every entry: whatever a decoded description was keyed by (a source copy
    // whose address a later copy may take), a revision is never seen twice.
    static uint64_t lastRevision = 0;
    BaseName = std::move(baseName);
    Revision = ++lastRevision;
}

size_t TvlxDictionary::NoCaseHash::operator()(const String& s) const
{
    return HashText(s);
}

bool TvlxDictionary::NoCaseEqual::operator()(const String& a, const String& b) const
{
    return SameText(a, b);
}

void TvlxDictionary::Add(const String& name, const String& sourceName, TvlxComponent* object)
{
    auto [it, added] = FNames.try_emplace(name, FSourceNames.size());
    if (!added) {
        FSourceNames[it->second] = {sourceName, object, {}};
        return;
    }
    FSourceNames.push_back({sourceName, object, {}});
    FOrder.push_back(name);
}

String
TvlxDictionary::AddUnique(const String& base, const String& sourceName, TvlxComponent* object)
{
    String name = CreateUniqueName(base);
    Add(name, sourceName, object);
    return name;
}

String TvlxDictionary::CreateUniqueName(const String& base) const
{
    auto used = [&](int64_t n) { return FNames.contains(base + IntToStr(n)); };
    int64_t n = 10000;
    while (n > 1 && !used(n))
        n /= 2;
    // Aliases are never removed (until Clear), so every number between the last count's start
    // and its result is still taken: the count resumes there. Without it a page of more than
    // 10000 objects of one kind would count up from 10000 for each of them.
    auto& last = FLastCount[base];
    const int64_t start = n;
    if (last.Start <= start && start <= last.Result) n = last.Result;
    while (used(n))
        ++n;
    last = {start, n};
    return base + IntToStr(n);
}

const TvlxSourceEntry* TvlxDictionary::Find(StringView name) const
{
    auto it = FNames.find(String(name));
    return it == FNames.end() ? nullptr : &FSourceNames[it->second];
}

TvlxSourceEntry* TvlxDictionary::Find(StringView name)
{
    auto it = FNames.find(String(name));
    return it == FNames.end() ? nullptr : &FSourceNames[it->second];
}

TvlxComponent* TvlxDictionary::GetObject(StringView name) const
{
    const TvlxSourceEntry* entry = Find(name);
    return entry != nullptr ? entry->Object : nullptr;
}

String TvlxDictionary::GetSourceName(StringView name) const
{
    const TvlxSourceEntry* entry = Find(name);
    return entry != nullptr ? entry->SourceName : String();
}

void TvlxDictionary::Clear()
{
    FNames.clear();
    FSourceNames.clear();
    FOrder.clear();
    FLastCount.clear();
}

} // namespace vl
