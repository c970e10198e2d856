// The grammar documents compiled into the binary, one per script language.
#pragma once

#include "base/string.h"

#include <span>

namespace vl {

struct EmbeddedGrammar
{
    StringView Language; // the name a template's ScriptLanguage selects (compared without case)
    StringView Xml;      // the grammar document
    StringView Shared;   // rules the document shares with related languages, or empty
};

std::span<const EmbeddedGrammar> EmbeddedGrammars();

// The documents themselves (one file per language beside this one).
extern const StringView PascalScriptGrammar;
extern const StringView CppScriptGrammar;
extern const StringView JScriptGrammar;
extern const StringView BasicScriptGrammar;
// The rules C++Script and JScript have in common (a <rules> document).
extern const StringView CFamilyRules;

} // namespace vl
