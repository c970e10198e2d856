// The table of embedded grammars. A language without an entry reports "Language '%s' not found".
#include "script/grammars/grammars.h"

namespace vl {

std::span<const EmbeddedGrammar> EmbeddedGrammars()
{
    static const EmbeddedGrammar grammars[] = {
        {u"PascalScript", PascalScriptGrammar, {}},
        {u"C++Script", CppScriptGrammar, CFamilyRules},
        {u"JScript", JScriptGrammar, CFamilyRules},
        {u"BasicScript", BasicScriptGrammar, {}},
    };
    return grammars;
}

} // namespace vl
