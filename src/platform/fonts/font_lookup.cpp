// Font lookup over fontconfig, with the two caches that make repeated lookups free: one by
// requested name and style, one by the file and face index fontconfig answers; and the fallback
// chains that find a face for characters a face lacks.
#include "platform/fonts/font_lookup.h"

#include "base/exception.h"
#include "platform/fonts/fontconfig_call.h"
#include "platform/unicode/text_case.h"

#include <fontconfig/fontconfig.h>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string_view>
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

struct FontSetDeleter
{
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

// Control characters and non-characters are never looked for in other faces: no face draws
// them, and asking would walk the whole chain for every one.
bool WantsFallback(char32_t cp)
{
    return cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0) && !(cp >= 0xD800 && cp <= 0xDFFF) &&
           (cp & 0xFFFE) != 0xFFFE && cp <= 0x10FFFF;
}

// What fontconfig is asked for: a scalable face of the family, weight and slant, with the
// configuration's substitutions. A failed allocation throws: a pattern that silently lacked the
// family would match some other font.
PatternPtr RequestPattern(const std::string& family, bool bold, bool italic)
{
    PatternPtr pattern(FcPatternCreate());
    if (!pattern ||
        !FcPatternAddString(
            pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str())) ||
        !FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR) ||
        !FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN) ||
        !FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue) ||
        !FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern))
        throw std::bad_alloc();
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

// The whole font file. Running out of memory while reading is that, not an unreadable file.
std::string ReadFontFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    if (size < 0) throw Exception("The font file " + path + " cannot be read");
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) throw Exception("The font file " + path + " cannot be read");
    return bytes;
}

// The faces that may stand in for one face, in fontconfig's order of preference for its family,
// weight and slant. Only TrueType-outline faces are kept: those are what the writer embeds.
struct FallbackChain
{
    FontSetPtr Set;                     // fontconfig's sorted list; owns the patterns below
    std::vector<FcPattern*> Candidates; // TrueType faces of Set, in order
    std::unordered_map<char32_t, const FontFace*> ByChar;
};

// Fontconfig from start-up to exit. It is not shut down at exit: the metafile player's text
// rendering (librsvg over pango) shares its caches and still holds them, and FcFini then aborts
// on its own consistency check. The caches that stay are named to the leak checker below.
//
// The configuration is loaded here and made the current one, not through FcInit: FcInit (like
// any call that finds no current configuration) retries the load for as long as it fails, so a
// process short of memory would spin in it for ever.
class FontconfigSession
{
public:
    FontconfigSession()
    {
        FontconfigCall call;
        FcConfig* config = FcInitLoadConfigAndFonts();
        const bool current = config != nullptr && FcConfigSetCurrent(config);
        // The current configuration holds a reference of its own.
        if (config != nullptr) FcConfigDestroy(config);
        if (!current) throw Exception("The font configuration cannot be loaded");
    }
    FontconfigSession(const FontconfigSession&) = delete;
    FontconfigSession& operator=(const FontconfigSession&) = delete;
};

// The one owner of every face and of what they rest on. Members end in reverse order: the
// fallback chains and the faces first, then the font library they were opened with, then
// fontconfig.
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

    const FontFace& Fallback(const FontFace& primary, char32_t cp)
    {
        if (!WantsFallback(cp) || primary.GlyphIndex(cp) != 0) return primary;
        FallbackChain& chain = Chain(primary);
        if (auto it = chain.ByChar.find(cp); it != chain.ByChar.end()) return *it->second;
        const FontFace* found = &primary;
        for (FcPattern* candidate : chain.Candidates) {
            FcCharSet* charset = nullptr;
            if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &charset) != FcResultMatch ||
                !FcCharSetHasChar(charset, cp))
                continue;
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch) continue;
            FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
            const FontFace* face = TryLoad(reinterpret_cast<const char*>(file), index);
            if (face && face != &primary && face->HasOutlines() && face->GlyphIndex(cp) != 0) {
                found = face;
                break;
            }
        }
        chain.ByChar.emplace(cp, found);
        return *found;
    }

private:
    FallbackChain& Chain(const FontFace& primary)
    {
        auto& slot = FChains[&primary];
        if (slot) return *slot;
        slot = std::make_unique<FallbackChain>();
        FontconfigCall call;
        const PatternPtr pattern =
            RequestPattern(ToUtf8(primary.FamilyName()), primary.IsBold(), primary.IsItalic());
        FcResult result = FcResultNoMatch;
        // Untrimmed: trimming drops faces whose coverage an earlier face already has, and that
        // earlier face may be one the writer cannot embed (CFF outlines).
        slot->Set.reset(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
        if (result == FcResultOutOfMemory) throw std::bad_alloc();
        if (!slot->Set) return *slot;
        for (int i = 0; i < slot->Set->nfont; ++i) {
            FcPattern* candidate = slot->Set->fonts[i];
            FcChar8* format = nullptr;
            if (FcPatternGetString(candidate, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
                std::string_view(reinterpret_cast<const char*>(format)) == "TrueType")
                slot->Candidates.push_back(candidate);
        }
        return *slot;
    }

    // A fallback candidate that cannot be read is passed over, not an error: the text still
    // prints with the faces that can.
    const FontFace* TryLoad(const std::string& path, int index)
    {
        auto key = std::make_pair(path, index);
        if (auto it = FByFile.find(key); it != FByFile.end()) return it->second.get();
        if (FUnreadable.count(key)) return nullptr;
        try {
            return &Load(path, index);
        } catch (const Exception&) {
            FUnreadable.insert(key);
            return nullptr;
        }
    }

    const FontFace* Match(StringView familyName, uint8_t style)
    {
        FontconfigCall call;
        const std::string family = ToUtf8(familyName);
        const PatternPtr pattern =
            RequestPattern(family, (style & fsBold) != 0, (style & fsItalic) != 0);
        FcResult result = FcResultNoMatch;
        PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
        if (result == FcResultOutOfMemory) throw std::bad_alloc();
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
        auto face = std::make_unique<FontFace>(FLibrary, ReadFontFile(path), index, path);
        return *FByFile.emplace(key, std::move(face)).first->second;
    }

    FontconfigSession FFontconfig;
    FontLibrary FLibrary;
    std::unordered_map<LookupKey, const FontFace*, LookupKeyHash> FByName;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> FByFile;
    std::set<std::pair<std::string, int>> FUnreadable;
    std::unordered_map<const FontFace*, std::unique_ptr<FallbackChain>> FChains;
};

FontRegistry& Registry()
{
    static FontRegistry registry;
    return registry;
}

} // namespace

// What the leak checker of a sanitizer build is told to leave alone: memory that third-party
// libraries keep until the process ends and the program cannot free (fontconfig's caches, which
// are not shut down, see FontconfigSession; the metafile player's librsvg, pango and libemf2svg
// buffers). Read by LeakSanitizer when the process ends, which then keeps quiet about them (the
// error line is all a run may print); unused otherwise.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:librsvg\nleak:libpango\nleak:libemf2svg\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

const FontFace& FindFontFace(StringView familyName, uint8_t style)
{
    return Registry().Find(familyName, style);
}

const FontFace& FallbackFace(const FontFace& primary, char32_t cp)
{
    return Registry().Fallback(primary, cp);
}

} // namespace vl
