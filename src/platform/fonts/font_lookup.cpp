// Font lookup over fontconfig, with the two caches that make repeated lookups free: one by
// requested name and style, one by the file and face index fontconfig answers.
#include "platform/fonts/font_lookup.h"

#include "base/exception.h"
#include "platform/fonts/quiet_stderr.h"
#include "platform/unicode/text_case.h"

#include <fontconfig/fontconfig.h>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <unordered_map>

namespace vl {

namespace {

struct LookupKey
{
    String Name; // case-folded
    uint8_t Style;
    bool operator==(const LookupKey&) const = default;
};

struct LookupKeyHash
{
    size_t operator()(const LookupKey& key) const
    {
        return std::hash<String>()(key.Name) * 31 + key.Style;
    }
};

struct PatternDeleter
{
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// Fontconfig from start-up to exit; releasing its caches at exit lets leak checkers see a clean
// process.
class FontconfigSession
{
public:
    FontconfigSession()
    {
        QuietStderr quiet;
        if (!FcInit()) throw Exception("The font configuration cannot be loaded");
    }
    ~FontconfigSession()
    {
        QuietStderr quiet;
        FcFini();
    }
    FontconfigSession(const FontconfigSession&) = delete;
    FontconfigSession& operator=(const FontconfigSession&) = delete;
};

// The one owner of every face and of what they rest on. Members end in reverse order: the faces
// first, then the font library they were opened with, then fontconfig.
class FontRegistry
{
public:
    FontRegistry() = default;
    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

    const FontFace& Find(StringView familyName, uint8_t style)
    {
        style &= fsBold | fsItalic;
        LookupKey key{LowerCase(familyName), style};
        if (auto it = FByName.find(key); it != FByName.end()) return *it->second;
        const FontFace* face = Match(familyName, style);
        if (!face->HasOutlines() && !SameText(familyName, FallbackFontName))
            face = &Find(FallbackFontName, style);
        FByName.emplace(std::move(key), face);
        return *face;
    }

private:
    const FontFace* Match(StringView familyName, uint8_t style)
    {
        QuietStderr quiet;
        PatternPtr pattern(FcPatternCreate());
        if (!pattern) throw std::bad_alloc();
        std::string family = ToUtf8(familyName);
        FcPatternAddString(
            pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(
            pattern.get(), FC_WEIGHT, (style & fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(
            pattern.get(), FC_SLANT, (style & fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
        FcChar8* file = nullptr;
        int index = 0;
        if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
            throw Exception("No font is installed for " + family);
        FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
        return &Load(reinterpret_cast<const char*>(file), index);
    }

    const FontFace& Load(const std::string& path, int index)
    {
        auto key = std::make_pair(path, index);
        if (auto it = FByFile.find(key); it != FByFile.end()) return *it->second;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in) throw Exception("The font file " + path + " cannot be read");
        auto face = std::make_unique<FontFace>(FLibrary, std::move(bytes).str(), index, path);
        return *FByFile.emplace(key, std::move(face)).first->second;
    }

    FontconfigSession FFontconfig;
    FontLibrary FLibrary;
    std::unordered_map<LookupKey, const FontFace*, LookupKeyHash> FByName;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> FByFile;
};

FontRegistry& Registry()
{
    static FontRegistry registry;
    return registry;
}

} // namespace

const FontFace& FindFontFace(StringView familyName, uint8_t style)
{
    return Registry().Find(familyName, style);
}

} // namespace vl
