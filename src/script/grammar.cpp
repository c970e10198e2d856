// Reading grammar documents and walking them over source text.
#include "script/grammar.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/limits.h"
#include "platform/unicode/text_case.h"
#include "script/grammars/grammars.h"

#include <algorithm>

namespace vl {

namespace {

// Every reading and building error raises this one message, which carries no position.
[[noreturn]] void InvalidDefinition()
{
    throw Exception(u"Invalid language definition");
}

// The grammar documents are our own embedded texts, so this reader knows only what they use:
// elements, attributes in single or double quotes, the five predefined entities, comments and
// the XML declaration. Anything else is an invalid definition.
struct XmlElement
{
    String Name;
    // Assigned by key while reading, so an attribute written twice keeps its last value.
    std::map<String, String> Attrs;
    std::vector<XmlElement> Children;
    // A missing attribute reads as the empty string, which callers cannot tell apart from an
    // attribute written as empty.
    String Attr(StringView key) const
    {
        const auto it = Attrs.find(String(key));
        return it == Attrs.end() ? String() : it->second;
    }
};

// A recursive reader over a view: the text must outlive the reader, and FPos only moves forward.
class GrammarXmlReader
{
public:
    explicit GrammarXmlReader(StringView text)
        : FText(text)
    {}

    // Exactly one root element, with only blanks, comments and declarations around it; anything
    // left after the root raises.
    XmlElement ReadDocument()
    {
        SkipMisc();
        XmlElement root = ReadElement(0);
        SkipMisc();
        if (FPos != FText.size()) InvalidDefinition();
        return root;
    }

private:
    void SkipBlanks()
    {
        // Every character at or below the space code counts as blank, which includes tabs, CR and
        // LF.
        while (FPos < FText.size() && FText[FPos] <= u' ')
            ++FPos;
    }

    void SkipMisc()
    {
        for (;;) {
            SkipBlanks();
            // Comments and declarations are skipped whole; nothing inside them is checked.
            if (FText.substr(FPos, 4) == u"<!--") {
                const size_t end = FText.find(u"-->", FPos);
                if (end == StringView::npos) InvalidDefinition();
                FPos = end + 3;
            } else if (FText.substr(FPos, 2) == u"<?") {
                const size_t end = FText.find(u"?>", FPos);
                if (end == StringView::npos) InvalidDefinition();
                FPos = end + 2;
            } else {
                return;
            }
        }
    }

    // A name runs up to a blank, '=', '>' or '/'; an empty name raises.
    String ReadName()
    {
        const size_t start = FPos;
        while (FPos < FText.size() && FText[FPos] > u' ' && FText[FPos] != u'=' &&
               FText[FPos] != u'>' && FText[FPos] != u'/')
            ++FPos;
        if (start == FPos) InvalidDefinition();
        return String(FText.substr(start, FPos - start));
    }

    // Only the five named entities are known, so a numeric reference such as &#65; raises, as does
    // an '&' that no ';' follows.
    String Unescape(StringView raw)
    {
        String out;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != u'&') {
                out.push_back(raw[i]);
                continue;
            }
            const size_t semi = raw.find(u';', i);
            if (semi == StringView::npos) InvalidDefinition();
            const StringView entity = raw.substr(i + 1, semi - i - 1);
            if (entity == u"lt")
                out.push_back(u'<');
            else if (entity == u"gt")
                out.push_back(u'>');
            else if (entity == u"amp")
                out.push_back(u'&');
            else if (entity == u"quot")
                out.push_back(u'"');
            else if (entity == u"apos")
                out.push_back(u'\'');
            else
                InvalidDefinition();
            // The loop's increment then steps past the ';'.
            i = semi;
        }
        return out;
    }

    XmlElement ReadElement(size_t depth)
    {
        // The depth limit of 200 bounds the recursion of nested elements.
        if (depth > 200 || FPos >= FText.size() || FText[FPos] != u'<') InvalidDefinition();
        ++FPos;
        XmlElement e;
        e.Name = ReadName();
        for (;;) {
            SkipBlanks();
            if (FPos >= FText.size()) InvalidDefinition();
            if (FText.substr(FPos, 2) == u"/>") {
                FPos += 2;
                return e;
            }
            if (FText[FPos] == u'>') {
                ++FPos;
                break;
            }
            String key = ReadName();
            SkipBlanks();
            if (FPos >= FText.size() || FText[FPos] != u'=') InvalidDefinition();
            ++FPos;
            SkipBlanks();
            if (FPos >= FText.size() || (FText[FPos] != u'"' && FText[FPos] != u'\''))
                InvalidDefinition();
            // The value runs to the next quote of the same kind, so the other kind of quote may
            // appear inside it.
            const char16_t quote = FText[FPos++];
            const size_t end = FText.find(quote, FPos);
            if (end == StringView::npos) InvalidDefinition();
            e.Attrs[std::move(key)] = Unescape(FText.substr(FPos, end - FPos));
            FPos = end + 1;
        }
        // Only elements, comments and declarations may appear between tags: any other character
        // reaches ReadElement, which raises because it is not '<'.
        for (;;) {
            SkipMisc();
            if (FText.substr(FPos, 2) == u"</") {
                FPos += 2;
                // The closing tag must repeat the opening name exactly.
                if (ReadName() != e.Name) InvalidDefinition();
                SkipBlanks();
                if (FPos >= FText.size() || FText[FPos] != u'>') InvalidDefinition();
                ++FPos;
                return e;
            }
            e.Children.push_back(ReadElement(depth + 1));
        }
    }

    StringView FText;
    size_t FPos = 0;
};

using Kind = TsbGrammarElement::Kind;

// Built once on first use; a tag name that is not listed here becomes a reference to a rule of
// that name.
const std::map<String, Kind>& ElementKinds()
{
    static const std::map<String, Kind> kinds = {
        {u"char", Kind::Char},
        {u"keyword", Kind::Keyword},
        {u"ident", Kind::Ident},
        {u"anyident", Kind::AnyIdent},
        {u"number", Kind::Number},
        {u"string", Kind::StringLit},
        {u"vlstring", Kind::VlString},
        {u"eol", Kind::Eol},
        {u"eof", Kind::Eof},
        {u"sequence", Kind::Sequence},
        {u"switch", Kind::Switch},
        {u"optionalswitch", Kind::OptionalSwitch},
        {u"loop", Kind::Loop},
        {u"optionalloop", Kind::OptionalLoop},
        {u"optional", Kind::Optional},
    };
    return kinds;
}

// Rule definitions are always sequences whatever their tag; only nested elements take their kind
// from the tag. Skip stays on unless written as skip="0".
TsbGrammarElement BuildElement(const XmlElement& x, bool isRule)
{
    TsbGrammarElement e;
    e.Name = x.Name;
    const auto& kinds = ElementKinds();
    const auto it = kinds.find(x.Name);
    e.Type = isRule ? Kind::Sequence : it != kinds.end() ? it->second : Kind::RuleRef;
    e.Text = x.Attr(u"text");
    e.Add = x.Attr(u"add");
    e.AddText = x.Attr(u"addtext");
    e.Node = x.Attr(u"node");
    e.Err = x.Attr(u"err");
    e.Skip = x.Attr(u"skip") != u"0";
    if (e.Type == Kind::Char && e.Text.size() != 1) InvalidDefinition();
    for (const auto& child : x.Children)
        e.Children.push_back(BuildElement(child, false));
    return e;
}

// Binds every rule reference in the subtree to the rule of the same name; an unknown name raises.
// The pointers stay valid because the rules live in unique_ptrs that are never replaced.
void ResolveRefs(TsbGrammarElement& e,
                 const std::map<String, std::unique_ptr<TsbGrammarElement>>& rules)
{
    if (e.Type == Kind::RuleRef) {
        const auto it = rules.find(e.Name);
        if (it == rules.end()) InvalidDefinition();
        e.Rule = it->second.get();
    }
    for (auto& child : e.Children)
        ResolveRefs(child, rules);
}

// Splits at the first comma: "(*,*)" gives "(*" and "*)"; text without a comma becomes the opening
// part with an empty closing part.
std::pair<String, String> SplitPair(const String& text)
{
    const size_t comma = text.find(u',');
    if (comma == String::npos) return {text, String()};
    return {text.substr(0, comma), text.substr(comma + 1)};
}

} // namespace

// The root must be "language": "parser" holds settings and error texts, "types" maps type names,
// and every other section is a rule. Rules from the shared document are added only where the
// language defines no rule of that name.
TsbGrammar::TsbGrammar(StringView xml, StringView shared)
{
    const XmlElement root = GrammarXmlReader(xml).ReadDocument();
    if (root.Name != u"language") InvalidDefinition();
    FName = root.Attr(u"text");
    for (const auto& section : root.Children) {
        if (section.Name == u"parser") {
            for (const auto& s : section.Children) {
                const String text = s.Attr(u"text");
                if (s.Name == u"commentline1") {
                    FSettings.CommentLine1 = text;
                } else if (s.Name == u"commentline2") {
                    FSettings.CommentLine2 = text;
                } else if (s.Name == u"commentblock1") {
                    std::tie(FSettings.CommentBlock1Open, FSettings.CommentBlock1Close) =
                        SplitPair(text);
                } else if (s.Name == u"commentblock2") {
                    std::tie(FSettings.CommentBlock2Open, FSettings.CommentBlock2Close) =
                        SplitPair(text);
                } else if (s.Name == u"stringquotes") {
                    // The string quote must be exactly one character.
                    if (text.size() != 1) InvalidDefinition();
                    FSettings.StringQuote = text[0];
                } else if (s.Name == u"hexsequence") {
                    FSettings.HexSequence = text;
                } else if (s.Name == u"specstrchar") {
                    // Some flags are on only when written as "1", while declarevars and skipeol
                    // are on for any text but "0", even empty text; an element that is absent
                    // leaves the setting as it was.
                    FSettings.BackslashEscapes = text == u"1";
                } else if (s.Name == u"casesensitive") {
                    FSettings.CaseSensitive = text == u"1";
                } else if (s.Name == u"declarevars") {
                    FDeclareVars = text != u"0";
                } else if (s.Name == u"skipeol") {
                    FSettings.SkipEol = text != u"0";
                } else if (s.Name == u"indexcall") {
                    FIndexCall = text == u"1";
                } else if (s.Name == u"skipchar") {
                    // An empty skipchar stores 0.
                    FSettings.JoinChar = text.empty() ? 0 : text[0];
                } else if (s.Name == u"keywords") {
                    for (const auto& k : s.Children)
                        FSettings.Keywords.push_back(k.Name);
                } else if (s.Name == u"errors") {
                    // Each child's tag name is the error key and its text attribute the message
                    // that ErrorText returns.
                    for (const auto& err : s.Children)
                        FErrors[err.Name] = err.Attr(u"text");
                }
            }
        } else if (section.Name == u"types") {
            for (const auto& t : section.Children)
                FTypes[AsciiLowerCase(t.Name)] = t.Attr(u"text");
        } else {
            FRules[section.Name] = std::make_unique<TsbGrammarElement>(BuildElement(section, true));
        }
    }
    if (!shared.empty()) {
        const XmlElement rules = GrammarXmlReader(shared).ReadDocument();
        if (rules.Name != u"rules") InvalidDefinition();
        for (const auto& rule : rules.Children)
            if (!FRules.contains(rule.Name))
                FRules[rule.Name] = std::make_unique<TsbGrammarElement>(BuildElement(rule, true));
    }
    // Keywords are lowered before sorting, so the sorted order is that of the stored form.
    if (!FSettings.CaseSensitive)
        for (auto& k : FSettings.Keywords)
            k = AsciiLowerCase(k);
    std::sort(FSettings.Keywords.begin(), FSettings.Keywords.end());
    // Resolved only after the shared rules are in, so both forward references and references to
    // shared rules bind.
    for (auto& [name, rule] : FRules)
        ResolveRefs(*rule, FRules);
    // The start rule must be called "program"; a grammar without one raises.
    const auto start = FRules.find(u"program");
    if (start == FRules.end()) InvalidDefinition();
    FStart = start->second.get();
}

// An unknown key comes back as the message itself.
String TsbGrammar::ErrorText(StringView key) const
{
    const auto it = FErrors.find(String(key));
    return it == FErrors.end() ? String(key) : it->second;
}

// A name with no mapping is returned unchanged.
String TsbGrammar::MapType(StringView name) const
{
    const auto it = FTypes.find(AsciiLowerCase(name));
    return it == FTypes.end() ? String(name) : it->second;
}

// The language name is matched without case, and the cache is keyed by the embedded name. A
// grammar that fails to parse throws before its slot is filled, so the next call parses it again.
// Returns nullptr for an unknown language.
const TsbGrammar* FindGrammar(StringView language)
{
    // Parsed on first use and kept for the process (the grammars are constant data).
    static std::map<String, std::unique_ptr<TsbGrammar>> parsed;
    for (const auto& embedded : EmbeddedGrammars()) {
        if (!SameText(embedded.Language, language)) continue;
        auto& slot = parsed[String(embedded.Language)];
        if (!slot) slot = std::make_unique<TsbGrammar>(embedded.Xml, embedded.Shared);
        return slot.get();
    }
    return nullptr;
}

TsbGrammarEngine::TsbGrammarEngine(const TsbGrammar& grammar, StringView text)
    : FGrammar(grammar)
    , FParser(text, grammar.Settings())
{}

// A failed match that recorded no error of its own is reported as "Statement expected" at the
// first non-blank position.
bool TsbGrammarEngine::Parse(IlNode& root)
{
    root.Name = u"program";
    if (Match(FGrammar.StartRule(), root)) return true;
    if (!FFailed) {
        FParser.SkipSpaces();
        Fail(u"Statement expected", FParser.Position());
    }
    return false;
}

// The first error wins; later calls are ignored, and once FFailed is set every Match returns false
// at once, so the whole parse unwinds.
void TsbGrammarEngine::Fail(StringView message, size_t pos)
{
    if (FFailed) return;
    FFailed = true;
    FError = String(message);
    FErrorPos = pos;
}

// Matches one element with backtracking: on failure the position is restored and any children
// added since the mark are dropped. An element with a node attribute collects its output into a
// new child that spans from Pos to End.
bool TsbGrammarEngine::Match(const TsbGrammarElement& e, IlNode& out)
{
    if (FFailed) return false;
    // Exceeding the depth limit is a hard failure, and the counter is put back before returning.
    if (++FDepth > limits::ScriptMaxGrammarDepth) {
        Fail(Format(u"Source nested too deeply (more than %d grammar levels)",
                    {static_cast<int64_t>(limits::ScriptMaxGrammarDepth)}),
             FParser.Position());
        --FDepth;
        return false;
    }
    const size_t start = FParser.Position();
    const size_t mark = out.Children.size();
    bool ok;
    if (!e.Node.empty()) {
        // Spaces are skipped before Pos is recorded, so the node's span starts at its first token
        // rather than at the blanks before it.
        if (e.Skip) FParser.SkipSpaces();
        IlNode wrap;
        wrap.Name = e.Node;
        wrap.Pos = FParser.Position();
        ok = MatchBody(e, wrap);
        wrap.End = FParser.Position();
        if (ok) out.Children.push_back(std::move(wrap));
    } else {
        ok = MatchBody(e, out);
    }
    --FDepth;
    if (ok) return true;
    FParser.SetPosition(start);
    out.Children.resize(mark);
    // An element with err turns a soft failure into a hard one, and switch, optional and loop all
    // stop trying alternatives after it. The position is taken after skipping spaces, so it points
    // at the offending token.
    if (!e.Err.empty() && !FFailed) {
        if (e.Skip) FParser.SkipSpaces();
        Fail(FGrammar.ErrorText(e.Err), FParser.Position());
    }
    return false;
}

// Reads one token; a failure is rolled back by Match. When the element has an add attribute, it
// appends a node with that name holding the token text, or AddText when that is set.
bool TsbGrammarEngine::MatchToken(const TsbGrammarElement& e, IlNode& out)
{
    if (e.Skip) FParser.SkipSpaces();
    const size_t pos = FParser.Position();
    String text;
    bool ok = false;
    switch (e.Type) {
    case Kind::Char:
        ok = FParser.ReadChar(e.Text[0], e.Skip);
        text = e.Text;
        break;
    case Kind::Keyword:
        ok = FParser.ReadKeyword(e.Text);
        text = e.Text;
        break;
    case Kind::Ident:
        ok = FParser.ReadIdent(text);
        break;
    case Kind::AnyIdent:
        ok = FParser.ReadWord(text);
        break;
    case Kind::Number:
        ok = FParser.ReadNumber(text);
        break;
    case Kind::StringLit:
        ok = FParser.ReadString(text);
        break;
    case Kind::VlString:
        ok = FParser.ReadVlString(text);
        break;
    case Kind::Eol:
        ok = FParser.ReadEol();
        break;
    case Kind::Eof:
        ok = FParser.AtEnd();
        break;
    default:
        // The composite kinds are all handled in MatchBody, so only token kinds should arrive
        // here.
        Expects(false, "not a token element");
    }
    if (!ok || e.Add.empty()) return ok;
    // For the text abc this produces designator[node "Get", call[expr[string "abc"]]].
    if (e.Type == Kind::VlString) {
        // Written as the call Get('text'): a designator whose one node is Get with one argument.
        IlNode str{u"string", std::move(text), pos, 0, {}};
        IlNode expr{u"expr", String(), pos, 0, {}};
        expr.Children.push_back(std::move(str));
        IlNode call{u"call", String(), pos, 0, {}};
        call.Children.push_back(std::move(expr));
        IlNode designator{u"designator", String(), pos, 0, {}};
        designator.Children.push_back(IlNode{u"node", u"Get", pos, 0, {}});
        designator.Children.push_back(std::move(call));
        out.Children.push_back(std::move(designator));
        return true;
    }
    out.Children.push_back(
        IlNode{e.Add, e.AddText.empty() ? std::move(text) : e.AddText, pos, 0, {}});
    return true;
}

// A rule reference matches into the same output node. For a rule reference or a sequence, add
// appends a node after the children it produced, holding AddText and the position where the match
// began.
bool TsbGrammarEngine::MatchBody(const TsbGrammarElement& e, IlNode& out)
{
    switch (e.Type) {
    case Kind::RuleRef: {
        const size_t pos = FParser.Position();
        if (!Match(*e.Rule, out)) return false;
        if (!e.Add.empty()) out.Children.push_back(IlNode{e.Add, e.AddText, pos, 0, {}});
        return true;
    }
    case Kind::Sequence: {
        const size_t pos = FParser.Position();
        for (const auto& child : e.Children)
            if (!Match(child, out)) return false;
        if (!e.Add.empty()) out.Children.push_back(IlNode{e.Add, e.AddText, pos, 0, {}});
        return true;
    }
    // An ordered choice: the first alternative that matches wins. An optional switch succeeds
    // without consuming anything when none matches, unless a hard error was raised.
    case Kind::Switch:
    case Kind::OptionalSwitch:
        for (const auto& child : e.Children)
            if (Match(child, out)) return true;
        return e.Type == Kind::OptionalSwitch && !FFailed;
    // All children or none: a partial match is rolled back, and the element still succeeds unless
    // a hard error was raised.
    case Kind::Optional: {
        const size_t before = FParser.Position();
        const size_t mark = out.Children.size();
        for (const auto& child : e.Children) {
            if (!Match(child, out)) {
                FParser.SetPosition(before);
                out.Children.resize(mark);
                return !FFailed;
            }
        }
        return true;
    }
    // The first character of Text is a separator read between rounds. Since before is taken before
    // the separator, in "a," with the separator "," the trailing comma is left for the caller; a
    // plain Loop needs at least one round.
    case Kind::Loop:
    case Kind::OptionalLoop: {
        size_t rounds = 0;
        for (;;) {
            const size_t before = FParser.Position();
            const size_t mark = out.Children.size();
            if (rounds > 0 && !e.Text.empty() && !FParser.ReadChar(e.Text[0])) break;
            bool all = true;
            for (const auto& child : e.Children) {
                if (!Match(child, out)) {
                    all = false;
                    break;
                }
            }
            // A round after the first that consumes nothing ends the loop, which keeps an element
            // able to match empty from repeating forever.
            if (!all || (FParser.Position() == before && rounds > 0)) {
                FParser.SetPosition(before);
                out.Children.resize(mark);
                break;
            }
            ++rounds;
        }
        // A hard error in any round fails the loop, even when earlier rounds matched.
        if (FFailed) return false;
        return rounds > 0 || e.Type == Kind::OptionalLoop;
    }
    default:
        return MatchToken(e, out);
    }
}

} // namespace vl
